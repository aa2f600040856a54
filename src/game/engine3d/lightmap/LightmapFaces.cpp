// Grouping the gathered triangles into lists: faces of one node, material
// and dominant axis that grow across smooth shared edges while they fit one
// page; each list gets its lightmap rectangle, the coverage of its texels,
// its corners' lightmap coordinates and, without a lightmap, its corners'
// light.
#include "game/engine3d/lightmap/LightmapStages.h"

#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/lightmap/LightmapGeometry.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/CollisionGeometry.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/GVar.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <unordered_map>

GVarInt gvLightmapLinealAtten("LightmapLinealAtten", 0, 1, "Use lineal attenuation for lightmap lights (0/1)");

namespace {

// The supersampling grid of a texel that a triangle covers in part.
constexpr int kCoverageGrid = 7;

struct TexelBox {
  float u0, v0, u1, v1;
};

TexelBox Project(const BoundingBox& box, int axis, float s) {
  TexelBox t;
  point_to_texel(box.min, axis, s, &t.u0, &t.v0);
  point_to_texel(box.max, axis, s, &t.u1, &t.v1);
  return t;
}

BoundingBox BoxOf(const LmTri& t) {
  BoundingBox b{t.v[0], t.v[0]};
  for (int k = 1; k < 3; ++k) {
    b.min.Min(b.min, t.v[k]);
    b.max.Max(b.max, t.v[k]);
  }
  return b;
}

BoundingBox Union(const BoundingBox& a, const BoundingBox& b) {
  BoundingBox u;
  u.min.Min(a.min, b.min);
  u.max.Max(a.max, b.max);
  return u;
}

bool FitsPage(const BoundingBox& box, int axis, const LightmapJob& job) {
  const TexelBox t = Project(box, axis, job.s);
  return TexelLast(t.u1) - TexelFirst(t.u0) < job.settings.textureWidth &&
         TexelLast(t.v1) - TexelFirst(t.v0) < job.settings.textureHeight;
}

// Corners of `cur` that the candidate shares: the same source vertex (else
// the same position) with a normal that differs by less than 0.0001.
int SharedCorners(const LmTri& cur, const LmTri& cand) {
  int shared = 0;
  for (int k = 0; k < 3; ++k) {
    int match = -1;
    for (int m = 0; m < 3 && match < 0; ++m)
      if (cand.vi[m] == cur.vi[k]) match = m;
    for (int m = 0; m < 3 && match < 0; ++m)
      if (Vector3::Equal(cand.v[m], cur.v[k])) match = m;
    if (match >= 0 && Vector3::Equal(cand.v[match], cur.v[k]) && same_normal(cand.n[match], cur.n[k])) ++shared;
  }
  return shared;
}

// The chain's triangles by corner position: a triangle shares a corner
// only where it has one at the same place, so these are the only
// candidates worth testing.
class CornerIndex {
public:
  explicit CornerIndex(const std::vector<LmTri>& chain) {
    for (size_t j = 0; j < chain.size(); ++j)
      for (const Vector3& v : chain[j].v) at_[Key(v)].push_back(static_cast<uint32_t>(j));
  }
  // The unused triangles of chain[first, end) with a corner where `t` has
  // one, in chain order.
  void Near(const LmTri& t, size_t first, size_t end, const std::vector<char>& used, std::vector<uint32_t>& out) const {
    out.clear();
    for (const Vector3& v : t.v) {
      const auto it = at_.find(Key(v));
      if (it == at_.end()) continue;
      for (const uint32_t j : it->second)
        if (j >= first && j < end && !used[j]) out.push_back(j);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

private:
  using Key3 = std::array<float, 3>;
  struct Hash {
    size_t operator()(const Key3& k) const {
      size_t h = 0;
      for (const float f : k) h = h * 0x9E3779B97F4A7C15ull + std::bit_cast<uint32_t>(f);
      return h;
    }
  };
  // Equal positions give equal keys: -0 and +0 become one.
  static Key3 Key(const Vector3& v) { return {v.x + 0.0f, v.y + 0.0f, v.z + 0.0f}; }
  std::unordered_map<Key3, std::vector<uint32_t>, Hash> at_;
};

// Moves the triangles that join the list starting at chain[head] out of
// the chain (marking them used); the walk of the chain for each triangle
// of the list stops at the first triangle of another node (runEnd).
void GrowFace(LmList& list, const std::vector<LmTri>& chain, std::vector<char>& used, size_t head, size_t runEnd,
              const CornerIndex& corners, const LightmapJob& job) {
  BoundingBox box = BoxOf(list.tris[0]);
  const int axis = list.Axis();
  std::vector<uint32_t> near;
  for (size_t i = 0; i < list.tris.size(); ++i) {
    const LmTri cur = list.tris[i];
    corners.Near(cur, head, runEnd, used, near);
    for (const uint32_t j : near) {
      const LmTri& cand = chain[j];
      if (cand.eje != axis || cand.Mat != list.Mat || cand.zona != list.zona) continue;
      if (SharedCorners(cur, cand) < 2) continue;
      const BoundingBox grown = Union(box, BoxOf(cand));
      if (!FitsPage(grown, axis, job)) continue;
      used[j] = 1;
      list.tris.push_back(cand);
      box = grown;
    }
  }
}

void PlaceRectangle(LmList& list, const LightmapJob& job) {
  BoundingBox box = BoxOf(list.tris[0]);
  for (const LmTri& t : list.tris) box = Union(box, BoxOf(t));
  const TexelBox t = Project(box, list.Axis(), job.s);
  list.col0 = TexelFirst(t.u0);
  list.row0 = TexelFirst(t.v0);
  list.col1 = TexelLast(t.u1);
  list.row1 = TexelLast(t.v1);
  list.width = std::clamp(list.col1 - list.col0 + 1, 0, job.settings.textureWidth);
  list.height = std::clamp(list.row1 - list.row0 + 1, 0, job.settings.textureHeight);
}

// How much of texel (k, i) lies in the triangle, 0 to 255.
int TexelCoverage(const LmTri& t, int axis, float s, int k, int i) {
  auto inside = [&](float u, float v) {
    return point_in_triangle(texel_to_point(u, v, axis, s, t.plano), t.v[0], t.v[1], t.v[2]);
  };
  const float fk = static_cast<float>(k), fi = static_cast<float>(i);
  if (inside(fk, fi) && inside(fk + 1, fi) && inside(fk, fi + 1) && inside(fk + 1, fi + 1)) return 255;
  int count = 0;
  for (int b = 0; b < kCoverageGrid; ++b)
    for (int a = 0; a < kCoverageGrid; ++a)
      if (inside(fk + static_cast<float>(a) / (kCoverageGrid - 1), fi + static_cast<float>(b) / (kCoverageGrid - 1)))
        ++count;
  return count * 255 / (kCoverageGrid * kCoverageGrid);
}

void Coverage(LmList& list, const LightmapJob& job) {
  const size_t texels = static_cast<size_t>(list.width) * static_cast<size_t>(list.height);
  list.owner.assign(texels, -1);
  std::vector<unsigned char> covered(texels, 0);
  const int axis = list.Axis();
  const int lastCol = list.col0 + list.width - 1, lastRow = list.row0 + list.height - 1;
  for (size_t n = 0; n < list.tris.size(); ++n) {
    LmTri& t = list.tris[n];
    const TexelBox b = Project(BoxOf(t), axis, job.s);
    t.tx0 = std::max(TexelFirst(b.u0), list.col0);
    t.ty0 = std::max(TexelFirst(b.v0), list.row0);
    t.tx1 = std::min(TexelLast(b.u1), lastCol);
    t.ty1 = std::min(TexelLast(b.v1), lastRow);
    for (int i = t.ty0; i <= t.ty1; ++i)
      for (int k = t.tx0; k <= t.tx1; ++k) {
        const int value = TexelCoverage(t, axis, job.s, k, i);
        const size_t at = static_cast<size_t>(i - list.row0) * static_cast<size_t>(list.width) + (k - list.col0);
        // Texels no triangle reaches still go to the first one that looks.
        if (value >= covered[at]) {
          covered[at] = static_cast<unsigned char>(value);
          list.owner[at] = static_cast<int>(n);
        }
      }
  }
}

void LightmapCoordinates(LmList& list, const LightmapJob& job) {
  const float w = static_cast<float>(job.settings.textureWidth), h = static_cast<float>(job.settings.textureHeight);
  for (LmTri& t : list.tris)
    for (int k = 0; k < 3; ++k) {
      float u, v;
      point_to_texel(t.v[k], list.Axis(), job.s, &u, &v);
      t.lm[k] = {(u - static_cast<float>(list.col0)) / w, (v - static_cast<float>(list.row0)) / h};
    }
}

// Corner colours of a list without lightmap: its base colour and every
// light that reaches the corner unblocked.
void LightCorners(LmList& list, LightmapJob& job) {
  D3DMATERIAL8 m;
  lightmap_material(list.Mat, m);
  const unsigned flags = gvLightmapLinealAtten.value ? kIlumSmooth : 0;
  const bool receives = !(list.nodo && (list.nodo->flags & NODO_NO_RCVSHADOWS));
  const float lift = 0.3f / job.settings.scale;
  for (LmTri& t : list.tris)
    for (int k = 0; k < 3; ++k) {
      D3DCOLORVALUE sum = list.base;
      for (LmLight& light : job.lights) {
        D3DCOLORVALUE c{0, 0, 0, 0};
        if (calc_ilum_point(&c, t.v[k], t.n[k], m, light.record, flags) != 0) continue;
        if (light.shadows && receives) {
          const ShadowRay ray = ShadowRayTowards(light, t.v[k], job.D);
          if (!lightmap_ray_clear(job, PointAlong(t.v[k], ray.towards, lift), ray.target, &light.hitRef, nullptr))
            continue;
        }
        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
      }
      const float quarter = gRenderSettings.diffuseMod4x ? 0.25f : 1.0f;
      t.colour[k] = color_to_argb(sum.r * quarter, sum.g * quarter, sum.b * quarter, m.Diffuse.a);
    }
}

} // namespace

void lightmap_material(const CMaterial* material, D3DMATERIAL8& out) {
  static const CMaterial kPlain;
  (material ? material : &kPlain)->BuildD3DMaterial(out);
}

D3DCOLORVALUE lightmap_base_colour(const LightmapJob& job, const CMaterial* material) {
  D3DMATERIAL8 m;
  lightmap_material(material, m);
  const ColorIntensity& a = job.scene->ambient;
  const float k = job.settings.noAmbientLight ? 0.0f : a.intensity / 255.0f;
  return {a.r * k * m.Ambient.r + m.Emissive.r, a.g * k * m.Ambient.g + m.Emissive.g,
          a.b * k * m.Ambient.b + m.Emissive.b, a.a * k * m.Ambient.a + m.Emissive.a};
}

bool lightmap_group_faces(LightmapJob& job) {
  std::vector<LmTri>& chain = job.chain;
  std::vector<char> used(chain.size(), 0);
  const CornerIndex corners(chain);
  const int total = static_cast<int>(chain.size());
  int done = 0;
  size_t runEnd = 0;
  for (size_t head = 0; head < chain.size(); ++head) {
    if (used[head]) continue;
    if (runEnd <= head || chain[runEnd - 1].nodo != chain[head].nodo)
      for (runEnd = head + 1; runEnd < chain.size() && chain[runEnd].nodo == chain[head].nodo;) ++runEnd;
    auto list = std::make_unique<LmList>();
    used[head] = 1;
    list->tris.push_back(chain[head]);
    list->Mat = chain[head].Mat;
    list->nodo = chain[head].nodo;
    list->zona = chain[head].zona;
    list->flags = chain[head].flags;
    GrowFace(*list, chain, used, head, runEnd, corners, job);
    done += static_cast<int>(list->tris.size());
    eng_debug_printf("cara: %d / %d   caras: %-3d  mat: '%s'\n", done, total, static_cast<int>(list->tris.size()),
                     list->Mat ? list->Mat->Nombre.Str() : "");
    list->base = lightmap_base_colour(job, list->Mat);
    PlaceRectangle(*list, job);
    Coverage(*list, job);
    LightmapCoordinates(*list, job);
    if (!list->HasLightmap()) {
      if (job.checkMode == 0) LightCorners(*list, job);
      list->owner.clear();
      if (job.nolmap.size() >= static_cast<size_t>(MAX_NOLMAP)) {
        CEngineLog::Error("ERROR: The map has more than %d lists without lightmap (MAX_NOLMAP)", MAX_NOLMAP);
        return false;
      }
      job.nolmap.push_back(std::move(list));
    } else {
      if (job.lists.size() >= static_cast<size_t>(MAX_LISTAS)) {
        CEngineLog::Error("ERROR: The map has more than %d lists (MAX_LISTAS)", MAX_LISTAS);
        return false;
      }
      job.lists.push_back(std::move(list));
    }
  }
  chain.clear();
  eng_debug_printf("\nlistas: %d  nolmap: %d\n", static_cast<int>(job.lists.size()),
                   static_cast<int>(job.nolmap.size()));
  return true;
}
