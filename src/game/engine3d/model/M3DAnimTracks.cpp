// The animation tracks of the M3D node records: per-frame tables turned into
// the keys of each node's AnimNodo, made parent-relative once the hierarchy
// is ordered, and joined to the model they animate.
#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/anim/AnimVert.h"
#include "game/engine3d/model/AnimGrupo.h"
#include "game/engine3d/model/M3DContext.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"

#include <cmath>
#include <cstdio>

extern GVarInt gvUseWSM;

namespace {

// How far a scale factor may stray from 1 in a relative transform: 1.000005 passes as rounding,
// 1.0001 is rejected as real scaling.
constexpr float kUnitScale = 0.00001f;

// One value per frame in each list: position, sign, rotation axis and angle, stretch axis and
// angle, and scale factors. ReadTrackSet has already swapped Y and Z.
struct TrackSet {
  std::vector<float> x, y, z, sgn, qx, qy, qz, qa, ux, uy, uz, ua, ex, ey, ez;
};

// Rejects infinities and NaN at the source, so the matrix and key code further down can count on
// finite input.
void FloatTable(M3DContext& c, const char* name, std::vector<float>& out) {
  c.tok.TableFloat(name, c.frameCount, out);
  for (float v : out)
    if (!std::isfinite(v)) c.Invalid("Valor no v\xE1lido en la tabla %s", name);
}

// One transform track set; the file's Y goes to Z.
void ReadTrackSet(M3DContext& c, TrackSet& s) {
  FloatTable(c, "PosX", s.x);
  FloatTable(c, "PosY", s.z);
  FloatTable(c, "PosZ", s.y);
  FloatTable(c, "Sgn", s.sgn);
  FloatTable(c, "QRotX", s.qx);
  FloatTable(c, "QRotY", s.qz);
  FloatTable(c, "QRotZ", s.qy);
  FloatTable(c, "QRotA", s.qa);
  FloatTable(c, "URotX", s.ux);
  FloatTable(c, "URotY", s.uz);
  FloatTable(c, "URotZ", s.uy);
  FloatTable(c, "URotA", s.ua);
  FloatTable(c, "EscX", s.ex);
  FloatTable(c, "EscY", s.ez);
  FloatTable(c, "EscZ", s.ey);
}

// The rotation of an axis and angle as the reader's transforms take it.
Quaternion AxisAngle(float x, float y, float z, float angle) {
  // The negated axis gives the conjugate of the usual axis-angle quaternion, and PoseOf undoes
  // this with its conjugating matrix conversion; the two must change together. An angle of 0 gives
  // the identity (0, 0, 0, 1).
  const float s = std::sin(angle * 0.5f);
  return {-x * s, -y * s, -z * s, std::cos(angle * 0.5f)};
}

Matrix4 PoseOf(const Vector3& p, const Quaternion& q) {
  Matrix4 m;
  quat_to_matrix_conj(m, q);
  // The translation sits in the last row, so matrices apply to row vectors and a child's matrix
  // stands to the left of its parent's.
  m.m[3][0] = p.x;
  m.m[3][1] = p.y;
  m.m[3][2] = p.z;
  return m;
}

// Despite the name, returns true when some value differs from the first, so 1, 1, 0 gives true and
// 1, 1, 1 gives false. ChooseTracks relies on this sense. An empty list gives false.
bool IsConstant(const std::vector<float>& v) {
  for (float x : v)
    if (x != v[0]) return true;
  return false;
}

// Decides which tracks the node gets, before anything is allocated for them; 0 means none.
// Position and rotation are candidates for every node, the others depend on the kind of node and
// on its visibility.
unsigned ChooseTracks(M3DContext& c, M3DNodeRecord& r, const std::vector<float>& vis) {
  Nodo3D* n = r.node;
  unsigned bits = ANIM_POS | ANIM_ROT;
  if (r.camera) bits |= ANIM_FOV;
  if (r.light) bits |= ANIM_COLOR | ANIM_INTENS;
  // Visibility needs a track only if it changes or is not fully on from the start; a steady 1 is
  // left out.
  if (IsConstant(vis) || vis[0] != 1.0f) bits |= ANIM_VISIBLE;
  if (!r.exported) {
    CEngineLog::Debug2("Animation node hidden: %s (node animation discarded)", n->Name());
    return 0;
  }
  if (!c.IsAnimFile()) return bits;
  const Nodo3D* s = m3d_find_node_nocase(c.estatica, n->Name());
  if (!s) {
    CEngineLog::Debug2("Animation node not found in Model: %s (node animation discarded)", n->Name());
    if (bits & ANIM_VISIBLE) LogWarning("Visibility animation discarded: %s\n", n->Name());
    return 0;
  }
  // The model's node can block single tracks through animMask: with rotation masked, a node with
  // position and rotation keeps only its position.
  const unsigned kept = bits & ~s->animMask;
  if (kept != bits) CEngineLog::Debug2("Animation node masked: %s (node animation discarded)", n->Name());
  return kept;
}

// The largest source vertex number the static node's mesh uses, + 1.
int SourceVertexCount(const Nodo3D* s) {
  if (s->clase_obj3D() == CLASE_OBJ3D_MALLATRI) return static_cast<const MallaTri*>(s->obj3D)->nVert;
  if (s->clase_obj3D() != CLASE_OBJ3D_MALLAD3D) return 0;
  const MallaD3D* first = static_cast<const MallaD3D*>(s->obj3D);
  int n = 0;
  for (const MallaD3D* m = first; m; m = m->sig) {
    // Without source numbers the mesh cannot be matched to the file's vertices; the 0 makes the
    // caller reject the animation, as it requires a positive count. Otherwise the highest number
    // across all linked meshes counts: 7 gives 8 vertices.
    if (!m->vert_orig) return 0;
    for (int i = 0; i < m->numVert(); ++i) n = std::max(n, m->vert_orig[i] + 1);
  }
  return n;
}

void ReadVertexAnimation(M3DContext& c, M3DNodeRecord& r, AnimNodo* a, const TrackSet& set) {
  Nodo3D* n = r.node;
  if (!r.exported) c.Invalid("DefMalla en nodo no exportado: %s", n->Name());
  CEngineLog::Debug2("Animation node for EVA mesh: %s (node animation discarded)", n->Name());
  if (!match_wildcard_nocase("*morph*", c.path)) LogWarning("WARN: Animation with morphing: %s\n", c.path);
  const Nodo3D* s = c.estatica ? m3d_find_node_nocase(c.estatica, n->Name()) : nullptr;
  if (!s) c.Invalid("Nodo de DefMalla sin modelo: %s", n->Name());
  Matrix4 local;
  local.SetIdentity();
  if (c.version >= 10) {
    const AffineParts parts = c.tok.Transform("local_a_pivote");
    // The transform is read in either case to move past it in the file, but under this setting it
    // is not applied and local stays the identity.
    if (!(c.version >= 11 && gvUseWSM.value)) affine_compose(parts, local);
  }
  const int count = c.tok.Int("NumVerts:");
  // The renderer looks entries up by the static mesh's source vertices.
  if (count <= 0 || count > c.tok.Remaining() || count != SourceVertexCount(s))
    c.Invalid("NumVerts no v\xE1lido: %d (%s)", count, n->Name());
  // Starts the node again with no transform tracks, dropping those the caller had just set up: the
  // movement is carried by the vertices alone.
  a->Init(c.frameCount, c.firstFrame, 0);
  a->CreateEVA(count);
  // Only the stretch of the first frame is used, without translation or rotation, and it is
  // combined with the pivot transform into one matrix for all frames.
  AffineParts stretch{{0, 0, 0}, {0, 0, 0, 1}, AxisAngle(set.ux[0], set.uy[0], set.uz[0], set.ua[0]),
                      {set.ex[0], set.ey[0], set.ez[0]}, set.sgn[0] < 0 ? -1.0f : 1.0f};
  Matrix4 stretchM, vertexM;
  affine_stretch_matrix(stretch, stretchM);
  matrix_multiply(vertexM, local, stretchM);
  std::vector<float> x, y, z;
  for (int j = 0; j < count; ++j) {
    // Vertices must come numbered 0, 1, 2 and so on, because j is also the index of the entry
    // being filled.
    if (c.tok.Int("Vertice:") != j) c.Invalid("V\xE9rtice fuera de secuencia: %d (%s)", j, n->Name());
    FloatTable(c, "EVA_X", x);
    FloatTable(c, "EVA_Y", z);
    FloatTable(c, "EVA_Z", y);
    AnimVertEntry* e = a->GetVertexAnim(j);
    e->AllocFrames(c.frameCount);
    for (int f = 0; f < c.frameCount; ++f) {
      const Vector3 p{x[f], y[f], z[f]};
      Vector3 out;
      transform_coord(out, p, vertexM);
      e->Frame(f) = out;
    }
  }
  const unsigned before = a->EVA->Size();
  a->FinishEVA();
  // FinishEVA may leave no vertex data at all, which counts as size 0.
  const unsigned after = a->EVA ? a->EVA->Size() : 0;
  CEngineLog::Debug2("\noptimizar EVA: '%s'  %u -> %u  (%.2f %%)", n->Name(), before, after, after * 100.0 / before);
}

} // namespace

void m3d_read_node_animation(M3DContext& c, M3DNodeRecord& r) {
  if (c.frameCount > 0xFFFF || c.firstFrame < 0 || c.firstFrame > 0xFFFF)
    c.Invalid("Frames no v\xE1lidos: %d..%d", c.firstFrame, c.lastFrame);
  Nodo3D* n = r.node;
  AnimNodo* a = c.scene->animM3D->obtAnimNodo(n->iObjeto);
  TrackSet sets[2];
  // The file holds two sets one after the other and only sets[0] is used afterwards. With the
  // switch on, the first one read goes to sets[1], so the second becomes the one in use. Both are
  // read either way to keep the place in the file.
  const bool swapSets = c.version >= 11 && gvUseWSM.value;
  ReadTrackSet(c, sets[swapSets ? 1 : 0]);
  ReadTrackSet(c, sets[swapSets ? 0 : 1]);
  const TrackSet& s = sets[0];
  std::vector<float> vis, fov, intens;
  std::vector<int> red, green, blue;
  FloatTable(c, "NodoVis", vis);
  // These tables are read only for exported nodes. ChooseTracks gives other nodes no tracks, so
  // the key loop below never indexes an empty table.
  if (r.exported && r.camera) FloatTable(c, "FOV", fov);
  if (r.exported && r.light) {
    c.tok.TableInt("LuzR", c.frameCount, red);
    c.tok.TableInt("LuzG", c.frameCount, green);
    c.tok.TableInt("LuzB", c.frameCount, blue);
    FloatTable(c, "LuzI", intens);
  }
  const unsigned bits = ChooseTracks(c, r, vis);
  a->Init(c.frameCount, c.firstFrame, bits);
  if (c.version >= 9 && c.tok.Bool("DefMalla:")) ReadVertexAnimation(c, r, a, s);
  const int frames = c.frameCount;
  // The world poses are kept even for a node without tracks, before the early return, because
  // m3d_relative_animation needs them for its children.
  r.animPos.resize(static_cast<size_t>(frames));
  r.animRot.resize(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    r.animPos[i] = {s.x[i], s.y[i], s.z[i]};
    r.animRot[i] = AxisAngle(s.qx[i], s.qy[i], s.qz[i], s.qa[i]);
  }
  if (!a->obtFlags()) return;
  for (int i = 0; i < frames; ++i) {
    const int f = c.firstFrame + i;
    if (a->Pos) a->Pos.keys[a->KeyIndex(f, a->Pos.keys, ANIM_POS)] = r.animPos[i];
    if (a->Rot) a->Rot.keys[a->KeyIndex(f, a->Rot.keys, ANIM_ROT)] = r.animRot[i];
    if (a->Visible) {
      // Clamped before the cast, so that a key far outside 0..1 fits; NaN
      // counts as hidden.
      const float raw = vis[i] * 255.0f + 0.5f;
      const float v = raw >= 0.0f ? (raw <= 255.0f ? raw : 255.0f) : 0.0f;
      a->Visible.keys[a->KeyIndex(f, a->Visible.keys, ANIM_VISIBLE)] = static_cast<unsigned char>(v);
    }
    if (a->Color)
      a->Color.keys[a->KeyIndex(f, a->Color.keys, ANIM_COLOR)] = {static_cast<unsigned char>(red[i]), static_cast<unsigned char>(green[i]),
                                                                  static_cast<unsigned char>(blue[i]), 0};
    if (a->Intens) a->Intens.keys[a->KeyIndex(f, a->Intens.keys, ANIM_INTENS)] = intens[i];
    if (a->FOV) a->FOV.keys[a->KeyIndex(f, a->FOV.keys, ANIM_FOV)] = fov[i];
  }
}

// Turns the world-space keys into keys relative to the parent, using the poses saved in the
// records rather than the keys, so the order of nodes does not matter. Roots are skipped and keep
// their world-space keys. Must run once every record has been read and the parents are set.
void m3d_relative_animation(M3DContext& c) {
  AnimM3D* set = c.scene->animM3D;
  const int frames = c.frameCount;
  for (Nodo3D* n = c.scene->primero; n; n = n->sig) {
    if (n->iObjeto < 0 || !n->padre) continue;
    AnimNodo* a = set->obtAnimNodo(n->iObjeto);
    if (!a || !(a->obtFlags() & (ANIM_POS | ANIM_ROT))) continue;
    const M3DNodeRecord& r = c.records[static_cast<size_t>(n->iObjeto)];
    // A parent without an object number has no record; its fixed world matrix then serves for all
    // frames.
    const M3DNodeRecord* parent = n->padre->iObjeto >= 0 ? &c.records[static_cast<size_t>(n->padre->iObjeto)] : nullptr;
    for (int i = 0; i < frames; ++i) {
      const Matrix4 world = PoseOf(r.animPos[i], r.animRot[i]);
      const Matrix4 parentWorld = parent ? PoseOf(parent->animPos[i], parent->animRot[i]) : n->padre->world;
      Matrix4 inverse, relative;
      if (MatrixInvert(inverse, parentWorld) != kMatrixInverted) c.Invalid("Matriz no invertible: %s", n->padre->Name());
      // World pose times inverse parent pose: with no rotation, a child at x = 5 under a parent at
      // x = 3 gets x = 2.
      matrix_multiply(relative, world, inverse);
      AffineParts parts;
      decompose_affine(relative, parts);
      // The keys hold only translation and rotation, so a relative transform that scales or
      // mirrors cannot be stored and is refused.
      if (std::fabs(parts.k.x - 1) > kUnitScale || std::fabs(parts.k.y - 1) > kUnitScale ||
          std::fabs(parts.k.z - 1) > kUnitScale || parts.f != 1.0f)
        c.Invalid("Animaci\xF3n con escala: '%s' (frame %d)", n->Name(), c.firstFrame + i);
      if (a->Pos) a->Pos.keys[i] = parts.t;
      if (a->Rot) a->Rot.keys[i] = parts.q;
    }
  }
}

void m3d_join_animation(M3DContext& c) {
  CEscena* scene = c.scene;
  if (!c.IsAnimFile()) {
    CEngineLog::Warning("INFO: Model with embedded animation: %s", c.path);
    // An embedded animation already shares its nodes and numbering with the model, so the scene is
    // bound to itself, with no packing or root shift.
    if (!anim_bind_scene(scene, scene)) c.Invalid("Animaci\xF3n no v\xE1lida: %s", c.path);
    return;
  }
  // The animation scene keeps only its animation: no nodes, INI or materials.
  delete scene->FileINI;
  scene->FileINI = nullptr;
  // A file in which no node moves has no animation to keep.
  const AnimM3D* set = scene->animM3D;
  bool moves = false;
  for (int i = 0; set && i < set->numNodos() && !moves; ++i) moves = set->obtAnimNodo(i)->obtFlags() != 0;
  if (!moves) c.Invalid("Animaci\xF3n sin nodos animados: %s", c.path);
  // Packing comes first because binding stores the node numbers, and trimming the empty slots
  // helps to keep them within the table's byte range.
  anim_compact_scene(scene);
  if (!anim_align_root(c.estatica, scene, c.estatica->rootNodeName.Get()) || !anim_bind_scene(c.estatica, scene))
    c.Invalid("Animaci\xF3n no v\xE1lida para el modelo: %s", c.path);
  // Only possible now: aligning and binding look the nodes up by name. Afterwards the object table
  // alone links model and animation, and the scene meets the no-nodes check that Write makes for
  // animation files.
  scene->DeleteAllNodes();
}
