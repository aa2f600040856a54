// The collection of the shadow volumes: the shadow light, and for every
// drawn mesh its silhouette edges and the triangles it turns away from that
// light, kept in the mesh's own coordinates so that nothing is transformed
// per vertex: each group is drawn under its own world matrix.
#include "game/engine3d/render/Stencil.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/StencilSwitch.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/AppTimer.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/GVar.h"
#include "platform/D3DXMath.h"
#include "platform/device/Device.h"

#include <cmath>
#include <cstring>

int num_segs = 0, num_tri_inv = 0, nStencilBlock = 0, nStencilBlockMax = 0;
StencilBlock gStencilBlock[MAX_STENCIL_BLOCK];

namespace {

constexpr int kProfileStencilMesh = 5;
constexpr int kProfileStencilFacing = 6;
constexpr float kDistanceWithoutModel = 4000.0f;
constexpr WORD kNoTriangle = 0xFFFF;

struct ShadowLight {
  Luz* light = nullptr;
  Vector3 position{200, 200, 0};
  Vector3 direction{0, -1, 0};
  float range = 1000.0f;
  int type = LUZ_DIREC;
  float spotCos = 0.0f;
};
ShadowLight g_light;

// The frame's buffers. The facing flags have one byte past the most
// triangles a mesh may have, never set: the missing second triangle of an
// open edge (0xFFFF) reads as turned away, so open borders close the volume.
Vector3 g_segs[MAX_SEGS * 2];
Vector3 g_caps[TAPAS_MAXTRI * 3];
unsigned char g_facing[MAX_TRI];

bool g_groupsFullThisFrame = false;
bool g_groupsFullLastFrame = false;
const MallaD3D* g_reportedMesh = nullptr;

Vector3 Normalised(const Vector3& v) {
  const float length = v.Length();
  return length > 0.0f ? Vector3{v.x / length, v.y / length, v.z / length} : v;
}

// The world matrix the mesh was drawn with: the device's, or without a
// device the renderer's pending one.
Matrix4 DeviceWorld() {
  Matrix4 world;
  if (!_pd3dDevice || FAILED(_pd3dDevice->GetTransform(D3DTS_WORLD, reinterpret_cast<D3DMATRIX*>(&world))))
    RenderGetWorld(&world);
  return world;
}

// A mesh whose shadow data cannot be used is left without a shadow; it is
// reported once, not every frame.
void ReportBadMesh(const MallaD3D* mesh, const char* what) {
  if (mesh == g_reportedMesh) return;
  g_reportedMesh = mesh;
  CEngineLog::Error("ERROR: StencilAddMesh: %s [%s]", what, mesh->nodo ? mesh->nodo->Name() : "");
}

// Shadows of this model cast as far as its own distance, scaled for the frame.
float ShadowDistance(const CModelo* model) {
  return (model ? model->StencilDist : kDistanceWithoutModel) * StencilDistFactor;
}

// A shadow-only model's shadow is skipped when no part of its extent, from
// the mesh towards the end of the light's reach, can be seen.
bool ShadowExtentVisible(const Vector3& centre) {
  const Vector3 u = Normalised({centre.x - g_light.position.x, centre.y - g_light.position.y,
                                centre.z - g_light.position.z});
  Vector3 end;
  if (g_light.type == LUZ_DIREC)
    end = {centre.x + u.x * gvR_StencilLDir.value, centre.y + u.y * gvR_StencilLDir.value,
           centre.z + u.z * gvR_StencilLDir.value};
  else
    end = {g_light.position.x + u.x * g_light.range, g_light.position.y + u.y * g_light.range,
           g_light.position.z + u.z * g_light.range};
  if (gvR_ShowStencil.value == 3) StencilDebugLine(centre, end, 0xFFFF00);
  return RenderIsSegmentVisible(centre, end);
}

// The sub-meshes must number their triangles one after the other from 0 to
// the chain's count; a file that says otherwise gives the mesh no shadow.
bool ChainNumberingHolds(const MallaD3D* head) {
  int next = 0;
  for (const MallaD3D* m = head; m; m = m->sig) {
    if (m->iTriSeg != next || !m->vert_orig || m->nTri < 0) return false;
    next += m->nTri;
  }
  return next == head->nTriSeg;
}

// Facing of every triangle: a light on or in front of a triangle's plane
// (positive zero included, negative zero not) lights it.
void ComputeFacing(const MallaD3D* head, const Vector3& light) {
  const TriSeg* planes = head->pTriSeg;
  const int n = head->nTriSeg;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    for (int k = 0; k < 4; ++k) {
      const TriSeg& p = planes[i + k];
      g_facing[i + k] = !std::signbit(Vector3::Dot(p.normal, light) + p.d);
    }
  }
  for (; i < n; ++i) g_facing[i] = !std::signbit(Vector3::Dot(planes[i].normal, light) + planes[i].d);
}

void DebugEdge(const Vector3& a, const Vector3& b) {
  const Vector3 mid{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
  RenderLine3D(a, mid, 0x00FF00);
  RenderLine3D(mid, b, 0xFF0000);
}

// Appends the silhouette; false (nothing kept) when the buffer would overflow.
bool AddSilhouette(const MallaD3D* head) {
  const int start = num_segs;
  const Vector3* points = head->pVertOrig;
  const bool debug = gvR_ShowStencil.value == 1;
  for (int e = 0; e < head->nSegmentos; ++e) {
    const Segmento& s = head->pSegmentos[e];
    if (s.tri[0] == kNoTriangle) break;
    const bool first = g_facing[s.tri[0]] != 0;
    if (first == (g_facing[s.tri[1]] != 0)) continue;
    if (num_segs == MAX_SEGS) {
      num_segs = start;
      return false;
    }
    const Vector3& a = points[first ? s.a1 : s.a2];
    const Vector3& b = points[first ? s.a2 : s.a1];
    g_segs[2 * num_segs] = a;
    g_segs[2 * num_segs + 1] = b;
    ++num_segs;
    if (debug) DebugEdge(a, b);
  }
  return true;
}

// Appends the triangles turned away from the light; false (nothing kept)
// when the buffer would overflow.
bool AddCaps(const MallaD3D* head) {
  const int start = num_tri_inv;
  const Vector3* points = head->pVertOrig;
  for (const MallaD3D* m = head; m; m = m->sig) {
    for (int t = 0; t < m->nTri; ++t) {
      if (g_facing[m->iTriSeg + t]) continue;
      if (num_tri_inv == TAPAS_MAXTRI) {
        num_tri_inv = start;
        return false;
      }
      const WORD* v = m->pTri[t].v;
      Vector3* out = &g_caps[3 * num_tri_inv++];
      for (int k = 0; k < 3; ++k) out[k] = points[m->vert_orig[v[k]]];
    }
  }
  return true;
}

void AddGroup(const Vector3& localPos, const Vector3& localDir, const Matrix4& world) {
  StencilBlock& g = gStencilBlock[nStencilBlock++];
  if (nStencilBlock > nStencilBlockMax) nStencilBlockMax = nStencilBlock;
  g.Light = g_light.light;
  g.lightPos = g_light.position;
  g.range = g_light.range;
  g.spotCos = g_light.spotCos;
  g.directional = g_light.type == LUZ_DIREC;
  g.spot = g_light.type == LUZ_FOCO;
  g.spare[0] = g.spare[1] = 0;
  g.localLightPos = localPos;
  g.localLightDir = localDir;
  g.world = world;
  g.useg = num_segs;
  g.spare2 = 0;
  g.utri_inv = num_tri_inv;
}

// Collects a mesh whose world matrix is `world`: light into the mesh's
// coordinates, facing, silhouette, caps and the group.
void Collect(MallaD3D* head, const Matrix4& world) {
  D3DXMATRIX inverse;
  D3DXMATRIX source;
  std::memcpy(&source, &world, sizeof source);
  // A mesh scaled to nothing has no shadow (and no inverse).
  if (!D3DXMatrixInverse(&inverse, nullptr, &source)) return;
  Matrix4 toMesh;
  std::memcpy(&toMesh, &inverse, sizeof toMesh);
  Vector3 localPos, localDir;
  transform_coord(localPos, g_light.position, toMesh);
  transform_normal(localDir, g_light.direction, toMesh);

  tsc_section_begin(kProfileStencilFacing);
  ComputeFacing(head, localPos);
  const int segsBefore = num_segs;
  const bool silhouette = AddSilhouette(head);
  tsc_section_end(kProfileStencilFacing);
  if (!silhouette || num_segs == segsBefore) return;
  if (!AddCaps(head)) {
    num_segs = segsBefore;
    return;
  }
  AddGroup(localPos, localDir, world);
}

} // namespace

const Vector3* StencilSegmentPoints() { return g_segs; }
const Vector3* StencilCapPoints() { return g_caps; }

void StencilSetLight(Luz* light) {
  g_light.light = nullptr;
  if (!bSombrasStencil || !bSombrasStencilCapturar || !light) return;
  g_light.light = light;
  g_light.type = light->kind;
  const Vector3 direction{light->d3d.Direction.x, light->d3d.Direction.y, light->d3d.Direction.z};
  g_light.direction = Normalised(direction);
  if (light->kind == LUZ_DIREC) {
    g_light.position = {-2000000.0f * g_light.direction.x, -2000000.0f * g_light.direction.y,
                        -2000000.0f * g_light.direction.z};
    g_light.range = 2500000.0f;
    g_light.spotCos = 0.0f;
    return;
  }
  g_light.position = {light->d3d.Position.x, light->d3d.Position.y, light->d3d.Position.z};
  g_light.range = light->attenEnd != 0.0f ? 1.1f * light->attenEnd : 1000.0f;
  g_light.spotCos = std::cos(light->falloff * 0.5f * static_cast<float>(kDegToRad));
}

Luz* StencilGetLight() { return g_light.light; }

void StencilAddMesh(MallaD3D* mesh, NodoR* nodoR) {
  if (!bSombrasStencil || !bSombrasStencilCapturar || !g_light.light || !mesh) return;
  const Nodo3D* node = mesh->nodo;
  if (!node || node->HasFlag(NODO_NO_CASTSHADOWS)) return;
  if (!mesh->pSegmentos || !mesh->pTriSeg || !mesh->pVertOrig || !mesh->vert_orig) return;
  const CModelo* model = nodoR ? nodoR->modelo : nullptr;

  Vector3 centre;
  transform_coord(centre, mesh->Centro, nodoR ? nodoR->world : node->world);
  const float reach = ShadowDistance(model);
  Vector3 fromCamera;
  fromCamera.Sub(centre, RenderGetCameraPos());
  if (fromCamera.LengthSq() > reach * reach) return;
  if (model && model->visibility == MODEL_SHADOW_ONLY && gvR_StencilBBox.value && !ShadowExtentVisible(centre))
    return;
  if (gvR_ShowStencil.value == 3) StencilDebugLine(centre, g_light.position, 0x0000FF);

  if (mesh->nTriSeg > MAX_TRI - 1) {
    ReportBadMesh(mesh, "more than 65535 triangles");
    return;
  }
  if (!ChainNumberingHolds(mesh)) {
    ReportBadMesh(mesh, "sub-meshes out of order");
    return;
  }
  if (nStencilBlock >= MAX_STENCIL_BLOCK) {
    // More meshes than groups: the rest cast no shadow this frame.
    if (!g_groupsFullThisFrame && !g_groupsFullLastFrame)
      CEngineLog::Warning("WARN: Stencil shadows: more than %d shadow groups in a frame", MAX_STENCIL_BLOCK);
    g_groupsFullThisFrame = true;
    return;
  }
  tsc_section_begin(kProfileStencilMesh);
  Collect(mesh, DeviceWorld());
  tsc_section_end(kProfileStencilMesh);
}

void StencilDebugLine(const Vector3& from, const Vector3& to, D3DCOLOR colour) {
  const Matrix4 world = DeviceWorld();
  RenderSetWorldNow(kIdentityMatrix);
  RenderLine3D(from, to, colour);
  RenderSetWorldNow(world);
}

void StencilClearVolumes() {
  num_segs = num_tri_inv = nStencilBlock = 0;
  g_groupsFullLastFrame = g_groupsFullThisFrame;
  g_groupsFullThisFrame = false;
}

Vector3 StencilExtrude(const StencilBlock& group, const Vector3& p) {
  const Vector3& light = group.localLightPos;
  const Vector3 v{p.x - light.x, p.y - light.y, p.z - light.z};
  const float nSq = v.LengthSq();
  const bool fast = gvR_StencilFisq.value != 0;
  float inverse;
  if (fast) {
    // The classic approximation of 1/sqrt with one Newton step.
    const float half = 0.5f * nSq;
    uint32_t bits;
    std::memcpy(&bits, &nSq, sizeof bits);
    bits = 0x5F3759DFu - (bits >> 1);
    std::memcpy(&inverse, &bits, sizeof inverse);
    inverse *= 1.5f - half * inverse * inverse;
  } else {
    inverse = nSq > 0.0f ? 1.0f / std::sqrt(nSq) : 0.0f;
  }
  if (group.directional) {
    if (nSq == 0.0f) return light;
    const float k = gvR_StencilLDir.value * inverse;
    return {p.x + v.x * k, p.y + v.y * k, p.z + v.z * k};
  }
  const float n = fast ? 0.0f : std::sqrt(nSq);
  if (fast ? nSq > group.range * group.range : n > group.range) return p;
  if (group.spot) {
    const float along = Vector3::Dot(v, group.localLightDir);
    if (fast ? along * inverse < group.spotCos : along < n * group.spotCos) return p;
  }
  if (nSq == 0.0f) return light;
  const float k = group.range * inverse;
  return {light.x + v.x * k, light.y + v.y * k, light.z + v.z * k};
}
