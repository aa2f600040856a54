// The first lighting stage: for every texel of every list with a lightmap
// the light of the light table, each light tested by shadow rays (five with
// soft shadows) that may fade with the distance to the occluder. Three
// bitmaps come out: all lights (primary), the stencil lights only
// (secondary) and all lights weighted by their radiosity factor (the input
// of the radiosity bounces).
#include "game/engine3d/lightmap/LightmapStages.h"

#include "game/engine3d/lightmap/LightmapGeometry.h"
#include "game/engine3d/lightmap/TxfCache.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/CollisionGeometry.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/global/GVar.h"
#include "game/global/Memory.h"

#include <cmath>

// Defined in LightmapFaces.cpp, where LightCorners reads it too, so texels and the corners of
// lists without a lightmap are lit with the same kIlumSmooth choice.
extern GVarInt gvLightmapLinealAtten;

namespace {

float DistanceSq(const Vector3& a, const Vector3& b) {
  Vector3 d;
  return d.Sub(a, b).LengthSq();
}

// What stays constant while one list is lit. LightList fills it by position, so the order of the
// fields must match its initialiser.
struct TexelLighter {
  LightmapJob& job;
  const LmList& list;
  D3DMATERIAL8 material;
  unsigned flags;
  bool receivesShadows;
  float lift;          // how far a ray's start moves towards the light
  // 0 turns fading off: Shadow then asks for no hit point and r2 stays 0.
  float fading;        // aten_sombras
  bool soft;

  // The share of the light that reaches texel (x, y) at P, 0 to 1.
  float Shadow(LmLight& light, const LmTri& t, int x, int y, const Vector3& p) {
    const ShadowRay ray = ShadowRayTowards(light, p, job.D);
    Vector3 hit;
    Vector3* hitOut = fading != 0 ? &hit : nullptr;
    float r2 = 0;
    const bool blocked = !lightmap_ray_clear(job, PointAlong(p, ray.towards, lift), ray.target, &light.hitRef, hitOut);
    float f = blocked ? 0.0f : 1.0f;
    if (blocked && hitOut) r2 = DistanceSq(p, hit);
    if (soft) {
      // Counts clear rays out of five, the centre ray included. Each blocked corner takes one off
      // and the 0.2 below makes it a share: centre clear and two corners blocked gives (5 - 2) x
      // 0.2 = 0.6.
      f = blocked ? 4.0f : 5.0f;
      const int axis = list.Axis();
      static constexpr int kCorners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
      for (const auto& c : kCorners) {
        // The texel's corner on the triangle's plane. Its ray reuses the direction and target
        // found for the centre.
        const Vector3 corner = texel_to_point(static_cast<float>(x + c[0]), static_cast<float>(y + c[1]), axis,
                                              job.s, t.plano);
        if (!lightmap_ray_clear(job, PointAlong(corner, ray.towards, lift), ray.target, &light.hitRef, hitOut)) {
          f -= 1.0f;
          // Measured from the centre p, not from the corner; the last blocked ray decides the
          // distance used for fading.
          if (hitOut) r2 = DistanceSq(p, hit);
        }
      }
      f *= 0.2f;
    }
    // The farther the occluder, the weaker the shadow. With f 0, distance 4, fading 0.5 and scale
    // 1 the divisor is 3, so f becomes 1 - 1/3, about 0.67.
    if (r2 > 0) f = 1.0f - (1.0f - f) / (std::sqrt(r2) * fading * job.settings.scale + 1.0f);
    return f;
  }

  void Texel(const LmTri& t, int x, int y, TexelF& primary, TexelF& secondary, TexelF& radInput) {
    const Vector3 p = texel_to_point(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, list.Axis(), job.s,
                                     t.plano);
    Vector3 n{t.plano.a, t.plano.b, t.plano.c};
    barycentric_at({t.v, t.n, nullptr}, p, &n, nullptr);
    const D3DCOLORVALUE& b = list.base;
    // The base colour (ambient and emissive) goes into these two only. The secondary starts black
    // because lightmap_gamma later subtracts it from the primary, which must leave the base and
    // the non-stencil lights.
    primary = radInput = {b.r, b.g, b.b, b.a};
    secondary = {0, 0, 0, 1};
    for (LmLight& light : job.lights) {
      if (light.noLightmap) continue;
      D3DCOLORVALUE c{0, 0, 0, 0};
      if (calc_ilum_point(&c, p, n, material, light.record, flags) != 0) continue;
      // Rays are cast only after calc_ilum_point has returned 0 for this light, which spares the
      // costly test for the others.
      const float f = light.shadows && receivesShadows ? Shadow(light, t, x, y, p) : 1.0f;
      const TexelF lit{f * c.r, f * c.g, f * c.b, f * c.a};
      if (light.stencil) Add(secondary, lit, 1.0f);
      Add(primary, lit, 1.0f);
      // The factor weights only the light added here, not the base colour already in radInput.
      Add(radInput, lit, light.radiosityCoef);
    }
  }

  static void Add(TexelF& to, const TexelF& c, float k) {
    to.r += k * c.r;
    to.g += k * c.g;
    to.b += k * c.b;
    to.a += k * c.a;
  }
};

void LightList(LightmapJob& job, LmList& list) {
  TexelLighter lighter{job, list, {}, gvLightmapLinealAtten.value ? kIlumSmooth : 0u,
                       !(list.nodo && (list.nodo->flags & NODO_NO_RCVSHADOWS)), 0.3f / job.settings.scale,
                       job.settings.shadowAttenuation, job.settings.softShadows};
  lightmap_material(list.Mat, lighter.material);
  list.primary.Create(list.width, list.height);
  list.primary.Fill(kUnlitTexel);
  list.secondary.Create(list.width, list.height);
  list.secondary.Fill(kUnlitTexel);
  // Emptied first, since CopyChannels takes over the source's size only for an empty bitmap.
  list.radInput.Release();
  list.radInput.CopyChannels(&list.primary, 15);
  const int count = static_cast<int>(list.tris.size());
  for (int n = 0; n < count; ++n) {
    const LmTri& t = list.tris[static_cast<size_t>(n)];
    eng_debug_printf("tri: %d / %d  \r", n + 1, count);
    for (int y = t.ty0; y <= t.ty1; ++y)
      for (int x = t.tx0; x <= t.tx1; ++x) {
        // Triangle boxes are in grid coordinates, the bitmaps start at the list's corner: with
        // col0 -3, x -1 is column 2.
        const int ox = x - list.col0, oy = y - list.row0;
        // Boxes of neighbouring triangles overlap; the owner set by Coverage makes sure each texel
        // is lit once, by one triangle.
        if (ox >= list.width || oy >= list.height || list.Owner(ox, oy) != n) continue;
        lighter.Texel(t, x, y, *list.primary.Texel(ox, oy), *list.secondary.Texel(ox, oy),
                      *list.radInput.Texel(ox, oy));
      }
  }
}

} // namespace

void lightmap_direct_light(LightmapJob& job) {
  const LightmapSettings& s = job.settings;
  CTxfCache primary(job, "dir", 0, true), secondary(job, "dir", 1, s.calcLmap2), radInput(job, "dir", 9, s.globalIllumination);
  const int count = static_cast<int>(job.lists.size());
  while (primary.rebuild || secondary.rebuild || radInput.rebuild) {
    // Cleared before the pass, so another pass follows only if a flag is set again during it.
    primary.rebuild = secondary.rebuild = radInput.rebuild = 0;
    for (int i = 0; i < count; ++i) {
      // In a check mode no list is lit; control goes straight to the Reload calls.
      if (job.checkMode != 0) {
        eng_debug_printf("Check TXF active, skipping...   \n");
        break;
      }
      eng_debug_printf("direct: %d / %d   ", i + 1, count);
      eng_debug_printf("%.1f Mb   ", static_cast<double>(g_MemStats.bytes) / (1024.0 * 1024.0));
      // All three calls are made before the test, so that no Begin is skipped by short-circuiting.
      const bool a = primary.Begin(i, true, false);
      const bool b = secondary.Begin(i, false, false);
      const bool c = radInput.Begin(i, false, false);
      eng_debug_printf("\n");
      if (!a && !b && !c) continue;
      LmList& list = *job.lists[static_cast<size_t>(i)];
      LightList(job, list);
      // LightList always fills all three bitmaps; those the settings don't ask for are dropped
      // here, and lightmap_gamma passes over an empty secondary.
      if (!s.calcLmap2) list.secondary.Release();
      if (!s.globalIllumination) list.radInput.Release();
      primary.End(list.primary);
      secondary.End(list.secondary);
      radInput.End(list.radInput);
    }
    primary.Reload(job.lists, &LmList::primary);
    secondary.Reload(job.lists, &LmList::secondary);
    radInput.Reload(job.lists, &LmList::radInput);
  }
}
