// The floor object: its node grid, and the collision meshes that map sectors
// and models add to its quads.
#include "game/engine3d/collision/Suelo.h"

#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderQueues.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/AppTimer.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"

#include <algorithm>
#include <cmath>

// Holds the floor's grid nodes and manages the collision meshes entered into its quads. Drawing
// and device calls are passed on to the objects of the nodes. AddMesh checks a triangle mesh,
// copies it into an empty collision mesh and enters that into `alturas`; RemoveMesh and
// EnableMeshCollision later take it out or switch it. All three invalidate the shared collision
// cache before they change anything, because remembered triangles may no longer hold afterwards.
extern GVarFloat gvMapCollisionBalance;

Suelo::Suelo() : Obj3D(kClase) {
  CollisionResetCache();
  CollisionInvalidate();
  CEngineLog::Info("CollisionEpsilon: %f", CollisionEpsilon);
  CEngineLog::Info("CollisionBalance: %f", gvMapCollisionBalance.value);
  CEngineLog::Info("CollisionCacheSize: %d", CACHE_SIZE);
}

Suelo::~Suelo() {
  alturas.Release();
  DeleteNodes();
}

// The world matrix is set to identity, so the vertices of the node meshes are taken as world
// positions. Nodes without an object are skipped.
void Suelo::Render(Direct3DDevice8*, NodoR*) {
  RenderSetWorldIdentity();
  for (int i = 0; i < nodos.n; ++i) {
    Nodo3D* n = nodos.p[i];
    if (n->obj3D) queue_mesh_chain(obj3D_cast<MallaD3D>(n->obj3D), nullptr);
  }
}

// Reports success whatever the single objects return.
HRESULT Suelo::CreateDeviceObjects(Direct3DDevice8* device) {
  for (int i = 0; i < nodos.n; ++i)
    if (nodos.p[i]->obj3D) nodos.p[i]->obj3D->CreateDeviceObjects(device);
  return 0;
}

void Suelo::ReleaseDeviceObjects(Direct3DDevice8* device) {
  for (int i = 0; i < nodos.n; ++i)
    if (nodos.p[i]->obj3D) nodos.p[i]->obj3D->ReleaseDeviceObjects(device);
}

// Gives back the floor's reference to each node and empties the array, so a second call, as from
// the destructor, does nothing.
void Suelo::DeleteNodes() {
  for (int i = 0; i < nodos.n; ++i) Nodo3D::Release(nodos.p[i]);
  CollisionArrayResize(nodos, 0);
}

void Suelo::ConvertToD3D(unsigned flags) {
  for (int i = 0; i < nodos.n; ++i) nodos.p[i]->ConvertToD3D(flags);
}

void Suelo::InvalidateCollision() { CollisionInvalidate(); }

void Suelo::BeginQuery() { CollisionBeginQuery(); }

// Refusals all come before anything is allocated or numbered, so a refused mesh stays empty and
// uses up no id.
bool Suelo::AddMesh(CCollideMesh* mesh, const MallaTri* tri, int* outId, int* outFirstTri) {
  if (!alturas.cuads.n) CheckFailed("alturas.cuads.n", __FILE__, __TIMESTAMP__, __LINE__);
  if (!(tri && tri->nTri > 0 && tri->nVert > 0))
    CheckFailed("TriMesh && (TriMesh->nTri > 0) && (TriMesh->nVert > 0)", __FILE__, __TIMESTAMP__, __LINE__);
  InvalidateCollision();
  if (mesh->Tri.p) CheckFailed("Mesh->Tri.p == NULL", __FILE__, __TIMESTAMP__, __LINE__);
  // Indices into the mesh are 16-bit: refuse what they cannot reach.
  if (tri->nVert > CNDX_MAX + 1 || tri->nTri > CNDX_MAX + 1) {
    // `Sector` holds the sector number plus one, so 0 is logged as -1, no sector.
    CEngineLog::Error("ERROR: CollisionMeshAdd: Too many vertexes in a sector (%d vertices, %d triangles) [sector: %d]",
                      tri->nVert, tri->nTri, mesh->Sector - 1);
    return false;
  }
  BoundingBox box = EmptyCollisionBox();
  for (int i = 0; i < tri->nVert; ++i)
    if (IsFinite(tri->pVert[i])) GrowBox(box, tri->pVert[i]);
  // Vertices that are not finite are left out of the box. If none is usable the box never becomes
  // valid, and the negated test also refuses NaN.
  if (!(box.min.x <= box.max.x)) {
    CEngineLog::Error("ERROR: CollisionMeshAdd: no vertex with a place in space [sector: %d]", mesh->Sector - 1);
    return false;
  }
  for (int i = 0; i < tri->nTri; ++i)
    for (int k = 0; k < 3; ++k)
      if (static_cast<unsigned>(tri->pTri[i].v[k]) >= static_cast<unsigned>(tri->nVert)) {
        CEngineLog::Error("ERROR: CollisionMeshAdd: triangle %d has no vertex %d [sector: %d]", i, tri->pTri[i].v[k],
                          mesh->Sector - 1);
        return false;
      }
  const double start = app_timer(TIMER_GETABSOLUTETIME);
  const int bytesBefore = g_MemStats.bytes;
  if (outId) {
    ++alturas.MeshID;
    // The mesh keeps just the low 16 bits of the id, and 0 is not accepted as an id by
    // EnableMeshCollision; a counter of 65536 would end up as 0.
    if (static_cast<uint16_t>(alturas.MeshID) == 0)
      CheckFailed("(word)alturas.MeshID != 0", __FILE__, __TIMESTAMP__, __LINE__);
    *outId = alturas.MeshID;
    // Read before the triangles are allocated, so it is 0 for the empty mesh.
    if (outFirstTri) *outFirstTri = mesh->Tri.n;
    mesh->Flags |= COLLIDE_MESH_OF_MODEL;
    mesh->MeshID = static_cast<uint16_t>(alturas.MeshID);
  }
  mesh->AllocVert(tri->nVert);
  mesh->AllocTri(tri->nTri);
  std::copy(tri->pVert, tri->pVert + tri->nVert, mesh->Vert.p);
  int degenerate = 0, invalid = 0;
  for (int i = 0; i < tri->nTri; ++i) {
    const TriMalla& source = tri->pTri[i];
    TriColision& t = mesh->Tri.p[i];
    t.index = kTriNotCached;
    for (int k = 0; k < 3; ++k) t.v[k] = static_cast<uint16_t>(source.v[k]);
    // The flags as they came in are kept apart from `t.flags`, so the checks below judge the
    // source and not the marks added here.
    const uint16_t given = static_cast<uint16_t>(source.flags);
    t.flags = given;
    if (source.material && (source.material->params.atrib & MAT_NO_COLLIDE) && !(given & TRI_ALT_NO_COLISIONES))
      CheckFailed("tri2->flags & TRI_ALT_NO_COLISIONES", __FILE__, __TIMESTAMP__, __LINE__);
    if ((given & (TRI_ALT_NO_COLISIONES | TRI_NOT_DRAWN)) == (TRI_ALT_NO_COLISIONES | TRI_NOT_DRAWN)) ++invalid;
    // A triangle without area, or without a place in space, neither collides
    // nor is drawn.
    const Plane plane = mesh->CalcTriPlane(i);
    const bool zeroNormal = plane.a == 0 && plane.b == 0 && plane.c == 0;
    // One infinite or NaN term makes the whole sum non-finite, so a single test covers all four.
    if (zeroNormal || !std::isfinite(plane.a + plane.b + plane.c + plane.d)) {
      t.flags |= TRI_ALT_NO_COLISIONES | TRI_NOT_DRAWN;
      ++degenerate;
    }
    if (outId) {
      // A model's triangles must arrive collidable; one switched off just above for having no area
      // still passes, because `given` is tested.
      if (given & TRI_ALT_NO_COLISIONES)
        CheckFailed("(tri2->flags & TRI_ALT_NO_COLISIONES) == 0", __FILE__, __TIMESTAMP__, __LINE__);
      t.flags |= TRI_OF_MODEL;
    }
  }
  if (degenerate || invalid)
    CEngineLog::Warning("ERROR: CollisionMeshAdd: %d caras degeneradas, %d caras no validas  [sector: %d]", degenerate,
                        invalid, mesh->Sector - 1);
  mesh->Extens = box;
  // Entered into the quads last, when vertices, flags and box are complete.
  alturas.QuadAddMesh(mesh, 0);
  CEngineLog::Debug2("QuadAddMesh: %d Kb  [%d tri, %d vtx]  [sector: %d]  [%.2f sec.]",
                     (g_MemStats.bytes - bytesBefore) / 1024, mesh->Tri.n, mesh->Vert.n, mesh->Sector - 1,
                     app_timer(TIMER_GETABSOLUTETIME) - start);
  return true;
}

void Suelo::RemoveMesh(CCollideMesh* mesh) {
  InvalidateCollision();
  alturas.RemoveMesh(mesh);
}

// Sets or clears a flag on the whole mesh and leaves its triangles and its place in the quads
// alone. Calls must alternate: enabling a mesh that already collides, or disabling one that does
// not, fails the check.
void Suelo::EnableMeshCollision(CCollideMesh* mesh, bool enable, int meshId, int iniTri) {
  if (iniTri) CheckFailed("!IniTri", __FILE__, __TIMESTAMP__, __LINE__);
  if (!meshId) CheckFailed("MeshID", __FILE__, __TIMESTAMP__, __LINE__);
  InvalidateCollision();
  if (enable) {
    if (!(mesh->Flags & TRI_ALT_NO_COLISIONES))
      CheckFailed("Mesh->Flags & TRI_ALT_NO_COLISIONES", __FILE__, __TIMESTAMP__, __LINE__);
    mesh->Flags &= ~TRI_ALT_NO_COLISIONES;
  } else {
    if (mesh->Flags & TRI_ALT_NO_COLISIONES)
      CheckFailed("!(Mesh->Flags & TRI_ALT_NO_COLISIONES)", __FILE__, __TIMESTAMP__, __LINE__);
    mesh->Flags |= TRI_ALT_NO_COLISIONES;
  }
}
