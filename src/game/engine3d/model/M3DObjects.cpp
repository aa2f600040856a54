// Object records of an M3D file: meshes with their skin, cameras, lights and
// portals; and the links between nodes once the hierarchy is settled.
#include "game/engine3d/collision/Portal.h"
#include "game/engine3d/model/M3DContext.h"
#include "game/engine3d/model/M3DReader.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/ErrorReporter.h"
#include "game/global/GVar.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Bone weights below this are dropped from a vertex and shared among its other bones.
constexpr float kMinSkinWeight = 0.01f;
constexpr float kMaxTextureCoord = 16.0f;
constexpr float kMaxClipRatio = 1000000.0f;

// A count of lines the file must still hold.
int ReadCount(M3DContext& c, const char* label) {
  // The bound is checked before the caller allocates anything, so a damaged count cannot ask for
  // more elements than the file has left to supply.
  const int n = c.tok.Int(label);
  if (n < 0 || n > c.tok.Remaining()) c.Invalid("%s %d no v\xE1lido", label, n);
  return n;
}

// The vertex index of a face line, which must name a vertex of the mesh.
int VertexIndex(M3DContext& c, int count) {
  const int v = c.tok.Int(nullptr);
  if (v < 0 || v >= count) c.Invalid("\xCDndice de v\xE9rtice no v\xE1lido: %d (%d)", v, count);
  return v;
}

// A zero vector comes back unchanged, which avoids a division by its zero length.
Vector3 Normalized(const Vector3& v) {
  Vector3 n = v;
  if (n.LengthSq() > 0) n.Normalize(v);
  return n;
}

// The mesh-colour material: one per mesh, shared through the engine's list.
CMaterial* MeshColorMaterial(const Vector3& color) {
  CMaterial m;
  m.params.ambient = {m3d_color_byte(0.285f * color.x), m3d_color_byte(0.285f * color.y), m3d_color_byte(0.285f * color.z), 0};
  m.params.diffuse = {m3d_color_byte(color.x), m3d_color_byte(color.y), m3d_color_byte(color.z), 0};
  m.params.specular = {255, 255, 255, 0};
  m.params.Shine = m.params.ShineStrength = 0.2f;
  m.Nombre.Format("color_malla [%d,%d,%d]", m.params.diffuse.r, m.params.diffuse.g, m.params.diffuse.b);
  // The local material serves as a search key. Meshes with an equal colour share one entry of
  // ListaMat, and a heap copy is appended only when none matches. The list keeps the pointer, so a
  // mesh must not treat the material as its own.
  if (CMaterial* found = ListaMat.FindEqual(m)) return found;
  CMaterial* made = new CMaterial;
  made->CopyFrom(m);
  ListaMat.Append(made);
  return made;
}

// Bones are stored as positions in r.bones, the node's list of distinct bone names, and not as
// node indices. The function returns at once if the file says there is no skin, leaving r.skin as
// it was.
void ReadSkin(M3DContext& c, M3DNodeRecord& r, int nv) {
  M3DTokens& t = c.tok;
  if (!t.Bool("Physique:")) return;
  if (t.Int("Version:") != 0) c.Invalid("Physique: versi\xF3n no v\xE1lida");
  // The value is not used, but it has to be read to bring the tokens to the next label.
  t.Int("PhyVersion:");
  if (t.Int("NumVert:") != nv) c.Invalid("Physique: NumVert != %d", nv);
  r.skin.assign(static_cast<size_t>(nv), M3DSkinVertex{});
  const char* nodeName = r.node->Name();
  int dropped = 0, pairs = 0;
  for (int i = 0; i < nv; ++i) {
    t.Index(i);
    const int k = t.Int(nullptr);
    if (k <= 0 || k > t.Remaining()) c.Invalid("Physique: %d pesos en el v\xE9rtice %d", k, i);
    M3DSkinVertex& v = r.skin[static_cast<size_t>(i)];
    for (int j = 0; j < k; ++j) {
      char bone[256];
      t.String("Bone:", bone, sizeof bone, true);
      m3d_check_name(bone);
      const float weight = t.Float(nullptr);
      // The linear search gives a bone the same position for all vertices of the mesh; a name seen
      // for the first time is appended and takes the next position.
      int b = 0;
      while (b < static_cast<int>(r.bones.size()) && r.bones[static_cast<size_t>(b)] != bone) ++b;
      if (b == static_cast<int>(r.bones.size())) r.bones.emplace_back(bone);
      int pair = 0;
      while (pair < v.count && v.bone[pair] != b) ++pair;
      // A bone listed twice for one vertex is merged: weights 0.3 and 0.2 become a single 0.5. It
      // therefore does not count twice towards SKIN_MAX_BONES.
      if (pair < v.count) {
        v.weight[pair] += weight;
        continue;
      }
      if (v.count == SKIN_MAX_BONES) {
        c.Warn("  physique:  objeto: '%s'  vertice: %d  pesos: %d  peso: %f", nodeName, i, v.count + 1, weight);
        c.Invalid("Physique: m\xE1s de %d huesos en el v\xE9rtice %d", SKIN_MAX_BONES, i);
      }
      v.bone[v.count] = b;
      v.weight[v.count++] = weight;
    }
    pairs += v.count;
    // Weak influences are removed without changing the sum. With 0.005, 0.595 and 0.4, the first
    // is dropped and each of the others gains 0.0025, giving 0.5975 and 0.4025. The index stays
    // put after a removal, because the last pair has moved into that slot and must be tested too.
    for (int pair = 0; pair < v.count;) {
      if (v.weight[pair] >= kMinSkinWeight) {
        ++pair;
        continue;
      }
      // A sole weight has no other bone to take its share, and count - 1 would be a division by
      // zero.
      if (v.count == 1) c.Invalid("Physique: peso \xFAnico %f en el v\xE9rtice %d", v.weight[pair], i);
      const float share = v.weight[pair] / static_cast<float>(v.count - 1);
      for (int q = 0; q < v.count; ++q) v.weight[q] += share;
      --v.count;
      v.bone[pair] = v.bone[v.count];
      v.weight[pair] = v.weight[v.count];
      ++dropped;
    }
  }
  CEngineLog::Debug2("  INFO: Physique:  vertices: %4d  pesos borrados: %4d / %-4d  objeto: '%s'", nv, dropped, pairs,
                     nodeName);
}

// Only the name is kept. The node is looked up in m3d_link_targets, which needs the scene's nodes
// to be in place.
void ReadTarget(M3DContext& c, M3DNodeRecord& r) {
  if (!c.tok.Bool("TieneObjetivo:")) return;
  char target[256];
  c.tok.String("NombreObjetivo:", target, sizeof target, true);
  m3d_check_name(target);
  r.link1 = target;
}

} // namespace

void m3d_read_geometry(M3DContext& c, M3DNodeRecord& r) {
  M3DTokens& t = c.tok;
  char kind[256];
  // Geometry of another kind leaves the node without an object, and nothing after the type is
  // read.
  if (std::strcmp(t.String("TipoGeom:", kind, sizeof kind, false), "Malla") != 0) return;
  Nodo3D* n = r.node;
  MallaTri* mesh = new MallaTri;
  n->SetObj3D(mesh);
  const int nv = ReadCount(c, "NumVerts:");
  const int nt = ReadCount(c, "NumTVerts:");
  const int nf = ReadCount(c, "NumCaras:");
  t.Bool("DefMalla:");
  const AffineParts local = t.Transform("local_a_pivote");
  affine_compose(local, r.localToPivot);
  const int materialNumber = t.Int("Material:");
  const Vector3 color = t.Vector("ColorMalla:", false);
  // Arrays are allocated only for counts above zero. The loops below use the same counts, so they
  // do not touch an array that was not made.
  if (nv) mesh->AllocVert(nv, false);
  if (nt) mesh->AllocTVert(nt, false);
  if (nf) mesh->AllocTri(nf, false);
  if (nv == 0 || nf == 0) c.Warn("  objeto: '%s'  caras: %d  nVert: %d  nTVert: %d", n->Name(), nf, nv, nt);
  // Faces can refer to at most three texture vertices each, so more than 3 * nf means some are
  // unused. With 1000 faces, 6000 texture vertices give the warning; small meshes up to 5000 are
  // let through.
  if (nt > 3 * nf && nt > 5000)
    c.Warn("  objeto: '%s'  caras: %d  nTVert: %d  (3*caras: %d)", n->Name(), nf, nt, 3 * nf);

  Matrix4 vertexMatrix;
  // This matrix is applied to positions and normals alike, so both end up in the same space. Files
  // from version 11 on, with the setting enabled, need only the stretch; otherwise the
  // local-to-pivot transform is combined with it.
  if (c.version >= 11 && gvUseWSM.value)
    vertexMatrix = r.stretch;
  else
    matrix_multiply(vertexMatrix, r.localToPivot, r.stretch);
  for (int i = 0; i < nv; ++i) {
    t.Index(i);
    Vector3 p;
    transform_coord(p, t.Vector(nullptr, true), vertexMatrix);
    mesh->pVert[i] = p;
  }
  // The skin block lies between the vertices and the faces in the file, so it has to be read at
  // this point.
  if (c.version >= 13) ReadSkin(c, r, nv);

  int degenerate = 0;
  int lastNumber = -1, lastSub = -1;
  CMaterial* last = nullptr;
  CMaterial* colorMaterial = nullptr;
  for (int i = 0; i < nf; ++i) {
    t.Index(i);
    const int a = VertexIndex(c, nv), b = VertexIndex(c, nv), d = VertexIndex(c, nv);
    const int sub = t.Int(nullptr);
    if (sub < 0) c.Invalid("Submaterial negativo: %d", sub);
    // The last two corners are swapped, which reverses the winding. Texture corners and normals
    // further down must follow the same order, or they would land on the wrong vertices.
    mesh->SetTriVerts(i, a, d, b);
    // Runs of faces with the same submaterial reuse the last lookup, even when it returned null.
    // As sub is never negative here, the starting value of -1 forces a lookup for the first face.
    if (materialNumber != lastNumber || sub != lastSub) {
      last = m3d_find_material(c, materialNumber, sub);
      lastNumber = materialNumber;
      lastSub = sub;
    }
    CMaterial* m = last;
    // The mesh-colour material is the fallback for a face without one, and it is fetched at most
    // once per mesh.
    if (!m) {
      if (!colorMaterial) colorMaterial = MeshColorMaterial(color);
      m = colorMaterial;
    }
    mesh->SetTriMaterial(i, m);
    // The cross product of two edges is zero when the corners lie on one line, which catches flat
    // triangles with three different indices. Such faces are counted for the warning but stay in
    // the mesh.
    Vector3 e1, e2, cross;
    e1.Sub(mesh->pVert[b], mesh->pVert[a]);
    e2.Sub(mesh->pVert[d], mesh->pVert[a]);
    cross.Cross(e1, e2);
    if (a == b || b == d || a == d || cross.LengthSq() == 0.0f) ++degenerate;
  }
  float maxU = 0, maxV = 0;
  for (int i = 0; i < nt; ++i) {
    t.Index(i);
    const Vector2 uv = t.Vector2D(nullptr);
    // V is flipped before scaling: v = 0.25 with a scale of 2 becomes 1.5.
    const TexCoord tc{uv.x * c.preScaleU, (1.0f - uv.y) * c.preScaleV};
    mesh->pTVert[i] = tc;
    maxU = std::fmax(maxU, std::fabs(tc.u));
    maxV = std::fmax(maxV, std::fabs(tc.v));
  }
  // Texture faces are read only when there are texture vertices; reading them regardless would
  // consume lines that belong to the normals.
  if (nt > 0) {
    for (int i = 0; i < nf; ++i) {
      t.Index(i);
      const int a = VertexIndex(c, nt), b = VertexIndex(c, nt), d = VertexIndex(c, nt);
      mesh->SetTriTVerts(i, a, d, b);
    }
  }
  for (int i = 0; i < nf; ++i) {
    const TriMalla& tri = mesh->pTri[i];
    Vector3 normal[3];
    // The file gives the corners a, b, c; the face is stored as a, c, b.
    for (int corner : {0, 2, 1}) {
      // The expected index is that of the stored vertex, so a normal listed for another vertex
      // does not match. The result goes into the slot of the stored corner, which puts the three
      // normals back in the mesh's order.
      t.Index(tri.v[corner]);
      Vector3 v;
      transform_normal(v, t.Vector(nullptr, true), vertexMatrix);
      normal[corner] = Normalized(v);
    }
    mesh->SetTriNormals(i, normal[0], normal[1], normal[2]);
  }
  if (degenerate > 0) c.Warn("  caras degeneradas: %d  caras: %d  objeto: '%s'", degenerate, nf, n->Name());
  if ((maxU > kMaxTextureCoord || maxV > kMaxTextureCoord) && !n->HasFlag(NODO_NO_RENDER))
    c.Warn("  WARN: coord. de textura: %f %f  objeto: '%s'", maxU, maxV, n->Name());
}

void m3d_read_camera(M3DContext& c, M3DNodeRecord& r) {
  M3DTokens& t = c.tok;
  Nodo3D* n = r.node;
  Camara* camera = new Camara;
  n->SetObj3D(camera);
  camera->SetNode(n);
  camera->position = n->pos;
  Matrix4 rotation;
  quat_to_matrix_conj(rotation, n->rot);
  // Until a target is linked, the camera looks at a point one unit along the node's own negative Y
  // axis. m3d_link_targets replaces it when the file names a target.
  Vector3 down;
  transform_normal(down, {0, -1, 0}, rotation);
  camera->target.Add(camera->position, down);
  ReadTarget(c, r);
  camera->fov = t.Float("FOV:");
  if (t.Bool("InfoRecorte:")) {
    camera->nearClip = t.Float("RecorteCercano:");
    camera->farClip = t.Float("RecorteLejano:");
  }
  camera->nearRange = t.Float("RangoCerca:");
  camera->farRange = t.Float("RangoLejos:");
  t.Float("DistObjetivo:");
  // A near plane of 0 is handled apart to avoid dividing by it: the ratio is infinite if the far
  // plane is positive, else 0. Near 0.01 with far 20000 gives 2000000, above the limit, so both
  // planes are replaced by 1 and 100000.
  const float ratio = camera->nearClip == 0.0f ? (camera->farClip > 0.0f ? INFINITY : 0.0f)
                                               : camera->farClip / camera->nearClip;
  if (ratio > kMaxClipRatio) {
    CEngineLog::Warning("WARN: Invalid camera clipping range: %s", n->Name());
    camera->nearClip = 1.0f;
    camera->farClip = 100000.0f;
  }
}

void m3d_read_light(M3DContext& c, M3DNodeRecord& r) {
  M3DTokens& t = c.tok;
  Nodo3D* n = r.node;
  Luz* light = new Luz;
  n->SetObj3D(light);
  light->SetNode(n);
  light->position = n->pos;
  // The direction set by the Luz constructor is the input, and the node's stretch turns it in
  // place.
  transform_normal(light->direction, light->direction, r.stretch);
  char text[256];
  t.String("TipoLuz:", text, sizeof text, false);
  // Five type names map to three kinds; the free and targeted variants differ only in whether
  // ReadTarget finds a target. An unknown name ends the reading with an error.
  if (!std::strcmp(text, "omni"))
    light->kind = LUZ_OMNI;
  else if (!std::strcmp(text, "tspot") || !std::strcmp(text, "fspot"))
    light->kind = LUZ_FOCO;
  else if (!std::strcmp(text, "dir") || !std::strcmp(text, "tdir"))
    light->kind = LUZ_DIREC;
  else
    lee_datos_throw(kErrPlainText, "Tipo de luz no v\xE1lido: '%s'", text);
  ReadTarget(c, r);
  light->shadow = std::strcmp(t.String("Sombra:", text, sizeof text, false), "Off") != 0;
  light->SetActive(t.Bool("Activa:"));
  t.Bool("Rebasar:");
  const Vector3 color = t.Vector("Color:", false);
  light->color[0] = m3d_color_byte(color.x);
  light->color[1] = m3d_color_byte(color.y);
  light->color[2] = m3d_color_byte(color.z);
  light->color[3] = 0;
  light->intensity = t.Float("Intens:");
  // Omni lights have no cone values in the file, so asking for them would put the tokens out of
  // step.
  if (light->kind != LUZ_OMNI) {
    light->hotspot = t.Float("Hotspot:");
    light->falloff = t.Float("Falloff:");
  }
  if (t.Bool("Atenuacion:")) {
    const Vector3& k = r.transformA.k;
    // The attenuation distances are single numbers, so the three scale factors are averaged.
    // Scales 1, 2 and 3 average 2, and a start of 10 becomes 20.
    const float mean = (k.x + k.y + k.z) / 3.0f;
    light->attenStart = t.Float("AtenIni:") * mean;
    light->attenEnd = t.Float("AtenFin:") * mean;
  }
  int value = 0;
  // Both name parameters are percentages: "(mult=150)" gives a multiplier of 1.5. If one is
  // missing, the light keeps the value it had.
  if (m3d_name_parameter(n->Name(), "mult", &value)) light->multiplier = static_cast<float>(value) * 0.01f;
  if (m3d_name_parameter(n->Name(), "radcoef", &value)) light->radiosityCoef = static_cast<float>(value) * 0.01f;
  // The negated comparison also catches NaN. Directional lights are exempt, and the light is kept
  // either way.
  if (light->kind != LUZ_DIREC && !(light->attenEnd > 0.0f))
    CEngineLog::Warning("  WARN: No End value in Far Attenuation [Light: %s]\n", n->Name());
}

void m3d_read_portal(M3DContext& c, M3DNodeRecord& r) {
  M3DTokens& t = c.tok;
  Nodo3D* n = r.node;
  Portal* portal = new Portal;
  n->SetObj3D(portal);
  portal->SetNode(n);
  if (t.Int("Version:") != 1) c.Invalid("Portal: versi\xF3n no v\xE1lida");
  const float w = t.Float("Ancho:"), h = t.Float("Alto:");
  char side[256];
  t.String("Lado1:", side, sizeof side, true);
  m3d_check_name(side);
  r.link1 = side;
  t.String("Lado2:", side, sizeof side, true);
  m3d_check_name(side);
  r.link2 = side;
  Vector3 width, height;
  // Width lies along X and height along Z. Taking the lengths after the stretch includes its
  // scale, so a width of 3 under a doubling of X becomes 6.
  transform_normal(width, {w, 0, 0}, r.stretch);
  transform_normal(height, {0, 0, h}, r.stretch);
  portal->Ancho = width.Length();
  portal->Alto = height.Length();
  // A portal without area is reported but stays on its node.
  if (!(portal->Ancho > 0.0f) || !(portal->Alto > 0.0f)) {
    c.Banner();
    CEngineLog::Error("  WARN: Portal: '%s'  Width: %f  Height: %f", n->Name(), portal->Ancho, portal->Alto);
  }
}

// This must run while iObjeto still indexes c.records, hence before m3d_lod_setup overwrites it.
// Nodes with a negative index have no record and are skipped.
void m3d_link_targets(M3DContext& c) {
  CEscena* scene = c.scene;
  for (Nodo3D* n = scene->primero; n; n = n->sig) {
    if (n->iObjeto < 0) continue;
    const M3DNodeRecord& r = c.records[static_cast<size_t>(n->iObjeto)];
    if (n->clase_obj3D() == CLASE_OBJ3D_PORTAL) {
      Portal* portal = static_cast<Portal*>(n->obj3D);
      // A side with an empty name gets a null node. Unlike the target of a camera or light, a side
      // that is not found does not stop the loading.
      portal->SetSideNode(0, r.link1.empty() ? nullptr : m3d_find_node_nocase(scene, r.link1.c_str()));
      portal->SetSideNode(1, r.link2.empty() ? nullptr : m3d_find_node_nocase(scene, r.link2.c_str()));
      continue;
    }
    if (r.link1.empty()) continue;
    Nodo3D* target = m3d_find_node_nocase(scene, r.link1.c_str());
    if (!target) c.Invalid("Objetivo no encontrado: '%s' (nodo '%s')", r.link1.c_str(), n->Name());
    // The search goes on behind the found node only to report a second one of the same name; the
    // one found first stays the target.
    for (Nodo3D* other = target->sig; other; other = other->sig)
      if (other->Nombre.Get() && !strcasecmp(other->Nombre.Get(), r.link1.c_str())) {
        CEngineLog::Error("ERROR: Duplicated target node: %s", r.link1.c_str());
        break;
      }
    if (n->clase_obj3D() == CLASE_OBJ3D_CAMARA) {
      // The camera copies the target's position at this moment, while the light is given the node
      // itself.
      static_cast<Camara*>(n->obj3D)->target = target->pos;
    } else if (n->clase_obj3D() == CLASE_OBJ3D_LUZ) {
      static_cast<Luz*>(n->obj3D)->SetTarget(target);
    } else {
      c.Invalid("Objetivo en un nodo sin c\xE1mara ni luz: '%s'", n->Name());
    }
    target->flags |= NODO_HIDDEN;
  }
}

// The first occurrence of "(<blanks><+>name<blanks>=<int>" in the name.
bool m3d_name_parameter(const char* name, const char* parameter, int* value) {
  const size_t length = std::strlen(parameter);
  // In "lamp (+mult = 150)" the scan skips the plus sign and the blanks and gives 150. A bracket
  // that does not fit is passed over and the next one tried, so the parameter may stand in a later
  // bracket.
  for (const char* p = std::strchr(name, '('); p; p = std::strchr(p + 1, '(')) {
    const char* q = skip_blanks(p + 1);
    if (*q == '+') ++q;
    if (strncasecmp(q, parameter, length) != 0) continue;
    // Only the prefix has been compared so far. Requiring the equals sign next rejects longer
    // words, such as "multi=3" when "mult" is wanted.
    q = skip_blanks(q + length);
    if (*q != '=') continue;
    char* end = nullptr;
    const long v = std::strtol(q + 1, &end, 10);
    // No digits were read, so the bracket is skipped. A closing bracket is not required, since
    // strtol stops at the first character that is not part of the number.
    if (end == q + 1) continue;
    *value = static_cast<int>(v);
    return true;
  }
  // The caller's value is untouched on failure.
  return false;
}

