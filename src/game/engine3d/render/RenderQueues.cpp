/*
 * Collects meshes, particle systems and flares in four fixed tables and draws each table in sorted
 * order when it is flushed. Queuing copies the world matrix into the entry, except for opaque
 * floor meshes, which need none, so later matrix changes do not affect what is queued. A flush
 * computes the keys that depend on the view, sorts the pointers, draws and then empties the table.
 * Distances are measured at the flush, so the view matrix current at that moment decides the
 * order. Queuing into a full table flushes it first, which can change the renderer's world matrix.
 */
#include "game/engine3d/render/RenderQueues.h"

#include "game/engine3d/fx/Flare.h"
#include "game/engine3d/fx/SistPart.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"

#include <algorithm>
#include <cstdint>

GVarInt gvR_MeshCache("R_MeshCache", 0, 1, "Use mesh cache for non-transparent nodes (0/1, 10=info)");
GVarInt gvR_ShowTranspBox("R_ShowTranspBox", 0, 0, "Show transparent nodes (0/1)");
GVarFloat gvR_TranspZBias("R_TranspZBias", 0, 200.0f, "Transp. sort z-bias (def. 200.0)");

namespace {

struct OpaqueEntry {
  MallaD3D* mesh;
  Matrix4 world;
  intptr_t textureKey;
  // Serial of the queue_mesh_chain call that made the entry; entries with the same serial have the
  // same world matrix.
  int batch;
  NodoR* nodoR;
};
struct TransparentEntry {
  MallaD3D* mesh;
  Matrix4 world;
  // Equal numbers stand for equal matrices, so the flush can compare these instead of whole
  // matrices; 0 stands for kIdentityMatrix.
  int worldId;
  NodoR* nodoR;
  // Squared distance from the view point, filled in at the flush; the larger key is drawn first.
  float key;
};
struct FloorEntry {
  MallaD3D* mesh;
  intptr_t textureKey;
  // View-space z of the centre of the mesh's box, filled in at the flush.
  float depth;
};
struct ObjectEntry {
  Obj3D* object;
  Matrix4 world;
  NodoR* parameter;
  float key;
};

// A table of entries that never move and the pointers that are sorted.
template <typename Entry, int N>
struct Queue {
  Entry entries[N];
  Entry* order[N];
  int used = 0;
  bool Full() const { return used >= N; }
  // The table must not be Full. A reused entry still holds the values of its last use, so the
  // caller has to set every field.
  Entry& Append() {
    Entry& e = entries[used];
    order[used] = &e;
    ++used;
    return e;
  }
  void CheckState() const { ENG_CHECK(used <= N); }
};

// The tables live from their first use to the end of the program.
struct Queues {
  Queue<OpaqueEntry, kOpaqueQueueSize> opaque;
  Queue<TransparentEntry, kTransparentQueueSize> transparent;
  Queue<FloorEntry, kFloorQueueSize> floor;
  Queue<ObjectEntry, kObjectQueueSize> objects;
  // The batch of each queuing call: a serial, so that the meshes of calls
  // on either side of an early flush never share one.
  int batchSerial = 0;
  // Number of the latest matrix given to a transparent mesh. A flush puts it back to 1, so the
  // next new matrix gets 2 and the one after it 3; 0 is never handed out, being kept for the
  // identity.
  int worldSerial = 1;
};
Queues& Q() {
  static Queues queues;
  return queues;
}

// The device texture of the material's diffuse map, as a non-negative key.
intptr_t TextureKey(const MallaD3D* mesh) {
  const CMaterial* m = mesh->Material;
  CMapaMat* map = m ? m->obt_mapa(MAPA_TEXTURA) : nullptr;
  Direct3DTexture8* texture = map ? map->GetTexture(false) : nullptr;
  // The shift clears the sign bit, and the bit it drops is zero in an aligned pointer, so
  // different textures keep different keys. A mesh without a texture gets 0 and sorts first.
  return static_cast<intptr_t>(reinterpret_cast<uintptr_t>(texture) >> 1);
}

Vector3 ViewPoint(const Vector3& p) {
  Vector3 v;
  transform_coord(v, p, RenderGetView());
  return v;
}

const char* NodeName(const MallaD3D* mesh) { return mesh->nodo ? mesh->nodo->Name() : ""; }

// Reads the first entry without a test, so the queue must not be empty. Each row shows its own
// batch and the one drawn before it, which makes visible where sorting has split a chain.
void LogOpaqueOrder() {
  const Queue<OpaqueEntry, kOpaqueQueueSize>& q = Q().opaque;
  const MallaD3D* first = q.order[0]->mesh;
  CEngineLog::Warning("%s", first->nodo && first->nodo->escena ? first->nodo->escena->Name() : "");
  int previous = -1;
  for (int i = 0; i < q.used; ++i) {
    const OpaqueEntry& e = *q.order[i];
    CEngineLog::Info(" %s  [%d (%d)] skin:%d [%s]", NodeName(e.mesh), e.batch, previous, e.mesh->pSkin ? 1 : 0,
                     e.mesh->Material ? e.mesh->Material->Nombre.Str() : "");
    previous = e.batch;
  }
}

} // namespace

bool mesh_is_transparent(const MallaD3D* mesh) { return mesh->Material && material_is_blended(*mesh->Material); }

HRESULT queue_mesh_chain(MallaD3D* mesh, NodoR* nodoR) {
  if (!_pd3dDevice) return E_FAIL;
  Queues& q = Q();
  Matrix4 world;
  RenderGetWorld(&world);
  const int batch = q.batchSerial++;
  // The first transparent mesh of the chain takes a new world number and the later ones reuse it,
  // so neighbours in the sorted order can share one matrix change.
  bool sameWorld = false;
  for (MallaD3D* m = mesh; m; m = m->sig) {
    if (m->numVert() == 0) break;
    if (q.opaque.Full()) render_opaque_meshes();
    if (mesh_is_transparent(m)) {
      queue_transparent_mesh(m, world, sameWorld, nodoR);
      sameWorld = true;
    } else if (gvR_MeshCache.value != 0) {
      OpaqueEntry& e = q.opaque.Append();
      e = {m, world, TextureKey(m), batch, nodoR};
    } else {
      // With gvR_MeshCache at 0 the mesh is drawn at once. The saved matrix is set again each
      // time, because a flush earlier in this loop may have left another one current.
      RenderSetWorld(world, false);
      RenderMesh(m, nodoR);
    }
  }
  return 0;
}

HRESULT queue_transparent_mesh(MallaD3D* mesh, const Matrix4& world, bool sameWorld, NodoR* nodoR) {
  if (!_pd3dDevice) return E_FAIL;
  Queues& q = Q();
  // This comes before the flush below; if that flush resets the serial to 1, the number is still
  // unused in the emptied table.
  if (!sameWorld) ++q.worldSerial;
  if (!mesh || mesh->numVert() == 0) return 0;
  if (q.transparent.Full()) render_transparent_meshes();
  TransparentEntry& e = q.transparent.Append();
  // The identity is recognised by address, not by content: a caller must pass kIdentityMatrix
  // itself to get number 0, while an equal copy gets an ordinary number.
  e = {mesh, world, &world == &kIdentityMatrix ? 0 : q.worldSerial, nodoR, 0.0f};
  return 0;
}

void suelo_queue_meshes(MallaD3D* mesh) {
  Queues& q = Q();
  for (MallaD3D* m = mesh; m; m = m->sig) {
    if (m->numVert() == 0) break;
    if (q.floor.Full()) render_suelo_meshes();
    if (mesh_is_transparent(m)) {
      queue_transparent_mesh(m, kIdentityMatrix, false, nullptr);
    } else {
      FloorEntry& e = q.floor.Append();
      e = {m, TextureKey(m), 0.0f};
    }
  }
}

HRESULT queue_obj_base3d(Obj3D* object, NodoR* parameter) {
  if (!_pd3dDevice) return E_FAIL;
  if (!object) return 0;
  Queues& q = Q();
  if (q.objects.Full()) render_obj_base3d_queue();
  ObjectEntry& e = q.objects.Append();
  e.object = object;
  RenderGetWorld(&e.world);
  e.parameter = parameter;
  e.key = 0.0f;
  return 0;
}

HRESULT render_opaque_meshes() {
  if (!_pd3dDevice) return E_FAIL;
  auto& q = Q().opaque;
  if (q.used == 0) return 0;
  RenderInvalidateWorld();
  q.CheckState();
  // Equal textures and materials end up side by side, and within such a group the meshes without a
  // skin come before the skinned ones.
  std::sort(q.order, q.order + q.used, [](const OpaqueEntry* a, const OpaqueEntry* b) {
    if (a->textureKey != b->textureKey) return a->textureKey < b->textureKey;
    if (a->mesh->Material != b->mesh->Material) return a->mesh->Material < b->mesh->Material;
    return !a->mesh->pSkin && b->mesh->pSkin;
  });
  if (gvR_MeshCache.value == 10) LogOpaqueOrder();
  int previous = -1;
  for (int i = 0; i < q.used; ++i) {
    OpaqueEntry& e = *q.order[i];
    if (!e.mesh->pSkin && (i == 0 || e.batch != previous)) RenderSetWorld(e.world, false);
    previous = e.batch;
    RenderMesh(e.mesh, e.nodoR);
  }
  q.used = 0;
  return 0;
}

HRESULT render_transparent_meshes() {
  if (!_pd3dDevice) return E_FAIL;
  Queues& all = Q();
  auto& q = all.transparent;
  if (q.used == 0) {
    all.worldSerial = 1;
    return 0;
  }
  RenderInvalidateWorld();
  q.CheckState();
  const float bias = gvR_TranspZBias.value;
  for (int i = 0; i < q.used; ++i) {
    TransparentEntry& e = q.entries[i];
    Vector3 c = e.mesh->Centro;
    // With number 0 the centre is already in world space and needs no transform.
    if (e.worldId != 0) transform_coord(c, c, e.world);
    c = ViewPoint(c);
    e.key = c.LengthSq();
    // The bias is added to the distance before squaring, so it stays in world units. With a bias
    // of 200, a mesh at distance 300 gets 500 * 500 = 250000 and is drawn before an unbiased one
    // at 400, whose key is 160000.
    if (e.mesh->Material && (e.mesh->Material->params.atrib & MAT_SORT_ZBIAS)) {
      const float biased = c.Length() + bias;
      e.key = biased * biased;
    }
  }
  std::sort(q.order, q.order + q.used, [](const TransparentEntry* a, const TransparentEntry* b) { return a->key > b->key; });
  int previous = -1;
  for (int i = 0; i < q.used; ++i) {
    TransparentEntry& e = *q.order[i];
    // World numbers are never negative, so the starting value of -1 makes the first entry set its
    // matrix.
    if (e.worldId != previous) RenderSetWorld(e.world, false);
    previous = e.worldId;
    RenderMesh(e.mesh, e.nodoR);
  }
  q.used = 0;
  all.worldSerial = 1;
  return 0;
}

void render_suelo_meshes() {
  auto& q = Q().floor;
  if (q.used == 0) return;
  RenderSetWorld(kIdentityMatrix, false);
  q.CheckState();
  for (int i = 0; i < q.used; ++i) {
    FloorEntry& e = q.entries[i];
    Vector3 c;
    c.Add(e.mesh->CajaTotal.min, e.mesh->CajaTotal.max);
    c.Scale(c, 0.5f);
    e.depth = ViewPoint(c).z;
  }
  // Depth decides only between meshes of the same texture and material; a near mesh can still be
  // drawn after a far one of another texture.
  std::sort(q.order, q.order + q.used, [](const FloorEntry* a, const FloorEntry* b) {
    if (a->textureKey != b->textureKey) return a->textureKey < b->textureKey;
    if (a->mesh->Material != b->mesh->Material) return a->mesh->Material < b->mesh->Material;
    return a->depth < b->depth;
  });
  for (int i = 0; i < q.used; ++i) RenderMesh(q.order[i]->mesh, nullptr);
  q.used = 0;
}

HRESULT render_obj_base3d_queue() {
  if (!_pd3dDevice) return E_FAIL;
  auto& q = Q().objects;
  if (q.used == 0) return 0;
  RenderInvalidateWorld();
  q.CheckState();
  for (int i = 0; i < q.used; ++i) {
    ObjectEntry& e = q.entries[i];
    // Row 3 of the world matrix is its translation, so an object is sorted by its origin and not
    // by its extent.
    e.key = ViewPoint({e.world.m[3][0], e.world.m[3][1], e.world.m[3][2]}).LengthSq();
  }
  std::sort(q.order, q.order + q.used, [](const ObjectEntry* a, const ObjectEntry* b) { return a->key > b->key; });
  for (int i = 0; i < q.used; ++i) {
    ObjectEntry& e = *q.order[i];
    switch (e.object->obtClase()) {
    case CLASE_OBJ3D_SISTPART: SistPart::RenderQueued(static_cast<SistPart*>(e.object), e.parameter); break;
    case CLASE_OBJ3D_FLARE: Flare::RenderQueued(static_cast<Flare*>(e.object)); break;
    default: eng_assert_fail("0", __FILE__, __LINE__);
    }
  }
  q.used = 0;
  return 0;
}

// Opaque meshes go first so that blended ones mix with what is already behind them. The floor
// queue is not flushed here and needs its own call to render_suelo_meshes.
void render_queues_flush() {
  render_opaque_meshes();
  render_transparent_meshes();
  render_obj_base3d_queue();
}

RenderQueueCounts render_queue_counts() {
  const Queues& q = Q();
  return {q.opaque.used, q.transparent.used, q.floor.used, q.objects.used};
}
