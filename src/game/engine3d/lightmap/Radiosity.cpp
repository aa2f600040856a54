// The second lighting stage: surfaces whose material is an area light light
// the lightmaps of every other list (the local pass); with global
// illumination that light, and the direct light, then bounces between all
// lists (the global passes). Both gather, texel by texel, from the patches
// of the emitting triangles, coarser ones for distant receivers, each patch
// tested by a visibility ray. The result is added to the primary bitmaps.
#include "game/engine3d/lightmap/LightmapStages.h"

#include "game/engine3d/lightmap/AreaLights.h"
#include "game/engine3d/lightmap/LightmapGeometry.h"
#include "game/engine3d/lightmap/RadNormals.h"
#include "game/engine3d/lightmap/RadiosityPatches.h"
#include "game/engine3d/lightmap/TxfCache.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/AppTimer.h"
#include "game/engine3d/util/CollisionGeometry.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/ErrorReporter.h"
#include "game/global/GVar.h"
#include "game/global/Memory.h"

#include <algorithm>
#include <cmath>

// When not 0, Receive passes over emitters whose list has another `zona` than the receiver.
GVarInt gvRadSkipBySectors("RadSkipBySectors", 0, 0, "Use sectors for radiosity (0/1)");
// Divided by s squared it becomes RadPass::m, the floor under the squared distance in the falloff.
GVarFloat gvRadiosityMinDist("RadiosityMinDist", 0, 0.4f, "Min. distance between patches coef");
GVarInt gvRadiosityPortals("RadiosityPortals", 0, 0, "Use portals for radiosity (0/1)");

namespace {

// Patch pairs whose share is below this (x 1e6) are dropped before a ray.
constexpr float kThreshold = 1.25e-6f;
// Profiling slots of the stage's timing lines.
enum { kTscStage = 10, kTscGlobalRays = 11, kTscFind = 12, kTscGlobal = 13, kTscBrightness = 14 };

// One set serves the local pass and all bounces of a stage run, and LogEnd prints the sums;
// levelUses and the global counts stay 0 when no bounce runs.
struct RadCounters {
  double potentials = 0;            // patch pairs examined
  uint64_t discarded[6] = {};       // behind, out of view, receiver angle, emitter angle, threshold, blocked
  double rayTests = 0;              // pairs that reached a ray
  uint64_t levelUses[kPatchLevels] = {};
  uint64_t globalComputed = 0, globalVisible = 0, globalBlocked = 0, globalSkipped = 0;
};

// One triangle that sends light. The list pointer is borrowed from job.lists, so the lists and
// their triangles must stay in place during a pass; listIndex and tri let Receive recognise the
// receiving triangle itself.
struct Emitter {
  const LmList* list;
  int listIndex;
  int tri;
};

// One pass (local or global) over the receivers.
struct RadPass {
  LightmapJob& job;
  const std::vector<ReceiverPoints>& points;
  RadCounters& counters;
  bool global;
  float t;      // texel size 1/s
  float m;      // least squared patch distance
  float lift;   // how far a receiver behind an emitter is moved in front, in texels

  // Picks the patch level from the distance: in the local pass levels 0 to 3 change at 20, 40 and
  // 80 texels. In a global pass brighter emitters keep the fine patches further out. With
  // `brightest` 1 the scale is 0.25 and the limits are 5, 10 and 20 texels, so an emitter 12
  // texels away uses level 2; the clamp keeps the first limit between 1.25 and 50 texels.
  int Level(float d, const LmTri& e) const {
    float scale = 1.0f;
    if (global) scale = std::clamp(e.brightest, 0.25f, 10.0f) * 0.25f;
    const float near = 20.0f * scale * t;
    const int level = d < near ? 0 : d < 2 * near ? 1 : d < 4 * near ? 2 : 3;
    if (global) ++counters.levelUses[level];
    return level;
  }

  // Light gathered at P (normal N) from one emitter triangle.
  TexelF FromTriangle(Vector3 p, const Vector3& n, const Emitter& em, const D3DCOLORVALUE& diffuse) {
    // Rejects the whole triangle first, by cheap plane tests, then sums its patches at one level.
    // Each patch passes the angle tests and the threshold before it costs a visibility ray.
    const LmTri& e = em.list->tris[static_cast<size_t>(em.tri)];
    const Vector3 en{e.plano.a, e.plano.b, e.plano.c};
    TexelF sum{0, 0, 0, 0};
    float h = PlaneDistance(e.plano, p);
    // More than a texel behind the emitter's plane means no light. A point nearer than that is
    // treated as touching the plane and is moved to `lift` texels in front of it, so that surfaces
    // meeting at an edge still light each other. With t = 0.5 and lift = 0.1, h = -0.2 moves the
    // point by 0.25 to h = 0.05.
    if (h < -t) {
      ++counters.discarded[0];
      return sum;
    }
    if (h < lift * t) {
      p = PointAlong(p, en, lift * t - h);
      h = lift * t;
    }
    bool inView = false;
    // The triangle counts as in view when at least one corner lies in front of the receiver's
    // tangent plane; the small margin drops triangles lying in that plane.
    for (const Vector3& c : e.v) {
      Vector3 d;
      if (Vector3::Dot(n, d.Sub(c, p)) > 0.02f * t) inView = true;
    }
    if (!inView) {
      ++counters.discarded[1];
      return sum;
    }
    Vector3 toCentre;
    // Both terms are lower bounds of the distance to the triangle: its plane is at least h away,
    // and all of it lies within `radius` of the centroid. Taking the larger keeps a big triangle
    // with a near corner from being given patches that are too coarse.
    const float d = std::max(h, toCentre.Sub(p, e.centroid).Length() - e.radius);
    const float escala = job.settings.scale;
    // The ray's ends are drawn in from both surfaces, so that neither the receiver nor the emitter
    // blocks its own ray. With a scale of 10 the offsets are 0.03 at the receiver and 0.0003 at
    // the patch.
    const float lift0 = 0.3f / escala, lift1 = 0.003f / escala;
    const AreaLightData& a = em.list->area;
    for (const LmPatch& q : e.patches[Level(d, e)]) {
      counters.potentials += 1;
      Vector3 D;
      D.Sub(p, q.pos);
      // D runs from the patch to the receiver and is not normalised, so cr and ce are cosines
      // times the distance. Dividing their product by r2 gives the product of the cosines: facing
      // surfaces 2 apart have cr = ce = 2 and r2 = 4, which makes 1.
      const float cr = -Vector3::Dot(n, D), ce = Vector3::Dot(en, D);
      if (cr < 0.001f) {
        ++counters.discarded[2];
        continue;
      }
      if (ce < 0.001f) {
        ++counters.discarded[3];
        continue;
      }
      const float r2 = D.LengthSq();
      // The inverse-square term; the floor m keeps the light finite when a patch almost touches
      // the receiver.
      const float A = std::max(r2, m) * escala * escala * 0.2f;
      const float power = global ? q.brightness : a.intensity;
      // The test "share above threshold" multiplied out, which saves a division. The negated form
      // also drops a pair whose numbers are NaN, and a patch of brightness 0 can never pass it.
      if (!(A * r2 * kThreshold < power * ce * cr)) {
        ++counters.discarded[4];
        continue;
      }
      const float length = std::sqrt(r2);
      // Unit direction from the patch to the receiver, hence the negative step at the receiver's
      // end of the ray and the positive one at the patch.
      const Vector3 u{D.x / length, D.y / length, D.z / length};
      counters.rayTests += 1;
      if (global) tsc_section_begin(kTscGlobalRays);
      const bool clear = lightmap_ray_clear(job, PointAlong(p, u, -lift0), PointAlong(q.pos, u, lift1), nullptr,
                                            nullptr);
      if (global) {
        tsc_section_end(kTscGlobalRays);
        ++(clear ? counters.globalVisible : counters.globalBlocked);
        ++counters.globalComputed;
      }
      if (!clear) {
        ++counters.discarded[5];
        continue;
      }
      if (global) {
        // The colour comes from one texel of the radiosity input; for a merged patch that is the
        // rounded mean texel of its members.
        const TexelF* c = em.list->radInput.Texel(q.x, q.y);
        const float k = cr * ce / (A * r2) * q.area * job.settings.radiosityCoefficient;
        sum.r += k * c->r * diffuse.r;
        sum.g += k * c->g * diffuse.g;
        sum.b += k * c->b * diffuse.b;
      } else {
        // Both forms agree for an exponent of 1, because length * length is r2; the first only
        // spares the pow call.
        const float E = a.Falloff == 1.0f ? 2 * q.area * ce * cr / (A * r2)
                                          : 2 * q.area * std::pow(cr / length, a.Falloff) * ce / (length * A);
        const float k = E * a.intensity / 255.0f;
        sum.r += k * a.colour[0] * diffuse.r;
        sum.g += k * a.colour[1] * diffuse.g;
        sum.b += k * a.colour[2] * diffuse.b;
      }
    }
    return sum;
  }

  // Fills the received-light bitmap of list `r` from the emitters.
  void Receive(int r, const std::vector<Emitter>& emitters) {
    LmList& list = *job.lists[static_cast<size_t>(r)];
    list.received.Create(list.width, list.height);
    // Texels that no triangle owns keep this value.
    list.received.Fill(kUnlitTexel);
    D3DMATERIAL8 m8;
    lightmap_material(list.Mat, m8);
    const bool skipBySector = gvRadSkipBySectors.value != 0;
    const int count = static_cast<int>(list.tris.size());
    for (int n = 0; n < count; ++n) {
      const LmTri& t = list.tris[static_cast<size_t>(n)];
      eng_debug_printf("tri: %d / %d   areas: %d  \r", n + 1, count, static_cast<int>(t.patches[0].size()));
      // The triangle's texel bounds are in the coordinates of the plane's grid, the bitmap's start
      // at the list's corner: with col0 = 12 and tx0 = 15 the columns begin at 3.
      for (int oy = t.ty0 - list.row0; oy <= t.ty1 - list.row0; ++oy)
        for (int ox = t.tx0 - list.col0; ox <= t.tx1 - list.col0; ++ox) {
          // Texel rectangles of neighbouring triangles overlap; the owner test has each texel
          // computed once, by one triangle.
          if (list.Owner(ox, oy) != n) continue;
          TexelF* out = list.received.Texel(ox, oy);
          if (list.radluz_ok) {
            // An area light shows its own emission, and bounces nothing.
            const float k = 2.0f * list.area.intensity / 255.0f;
            *out = global ? TexelF{0, 0, 0, 1}
                          : TexelF{k * list.area.colour[0], k * list.area.colour[1], k * list.area.colour[2], 0};
            continue;
          }
          const Vector3 p = points[static_cast<size_t>(r)][static_cast<size_t>(oy) * list.width + ox];
          Vector3 normal{t.plano.a, t.plano.b, t.plano.c};
          barycentric_at({t.v, t.n, nullptr}, p, &normal, nullptr);
          TexelF sum{0, 0, 0, 0};
          for (const Emitter& em : emitters) {
            // A flat triangle cannot light itself, but other triangles of the same list can.
            if (em.listIndex == r && em.tri == n) continue;
            if (skipBySector && em.list->zona != list.zona) continue;
            const TexelF c = FromTriangle(p, normal, em, m8.Diffuse);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
          }
          *out = {sum.r, sum.g, sum.b, 0};
        }
    }
  }

  // Every receiver list through the cache; repeated while a reload asks.
  void Run(CTxfCache& cache, const std::vector<Emitter>& emitters, int bounce) {
    int total = 0;
    for (const auto& l : job.lists) total += l->patchCount;
    const int count = static_cast<int>(job.lists.size());
    // Needs `rebuild` set on entry. Reload sets it again when a list's file is gone or unusable,
    // and the next walk then computes what has no file, since Begin turns down the lists that have
    // one. With the cache inactive Reload returns at once and a single walk is made.
    while (cache.rebuild) {
      cache.rebuild = 0;
      int walked = 0;
      for (int r = 0; r < count; ++r) {
        const LmList& list = *job.lists[static_cast<size_t>(r)];
        // In the check modes nothing is computed; the Reload below goes over the stored files
        // instead.
        if (job.checkMode != 0) {
          eng_debug_printf("Check TXF active, skipping...   \n");
          break;
        }
        if (global)
          eng_debug_printf("global (%d): %d / %d   ", bounce, r + 1, count);
        else
          eng_debug_printf("local: %d / %d   ", r + 1, count);
        eng_debug_printf("areas: %-5d   ", list.patchCount);
        // Progress goes by patches, not by lists: with 30, 10 and 60 patches the third list starts
        // at 40 %. Lists the cache turns down count as walked too.
        eng_debug_printf("%.1f %%   ", total ? 100.0 * walked / total : 100.0);
        walked += list.patchCount;
        // False means the list's file exists or is claimed elsewhere; Reload fetches that result
        // later.
        if (!cache.Begin(r, true, true)) continue;
        Receive(r, emitters);
        cache.End(job.lists[static_cast<size_t>(r)]->received);
      }
      // Brings in the lists computed by other computers. It has to end before the next bounce,
      // which reads `received` of every list.
      cache.Reload(job.lists, &LmList::received);
    }
  }
};

void LogTotals(const LightmapJob& job) {
  int counts[kPatchLevels];
  rad_count_patches(job, counts);
  eng_debug_printf("total areas: %d %d %d %d\n", counts[0], counts[1], counts[2], counts[3]);
  eng_debug_printf("memoria usada: %-5d Kb\n", g_MemStats.bytes / 1024);
}

// Each patch's brightness from the radiosity input at its texel, the merged
// levels again, and each triangle's brightest patch.
void Brighten(LightmapJob& job) {
  // Must follow the update of radInput and precede the choice of emitters, which drops triangles
  // whose `brightest` is 0. A texel of (300, 150, 150) has a mean of 200 and gives 10. The merged
  // levels carry averaged brightness of their own, so they are built again from the fresh fine
  // patches.
  tsc_section_begin(kTscBrightness);
  for (auto& list : job.lists)
    for (LmTri& t : list->tris) {
      t.brightest = 0;
      for (LmPatch& p : t.patches[0]) {
        const TexelF* c = list->radInput.Empty() ? nullptr : list->radInput.Texel(p.x, p.y);
        p.brightness = c ? 0.05f * (c->r + c->g + c->b) / 3.0f : 0.0f;
        t.brightest = std::max(t.brightest, p.brightness);
      }
      rad_build_levels(t);
    }
  tsc_section_end(kTscBrightness);
}

// uint64_t is unsigned long on some platforms, which would not match %llu.
unsigned long long Count(uint64_t n) { return static_cast<unsigned long long>(n); }

void LogEnd(const LightmapJob& job, const RadCounters& c) {
  int counts[kPatchLevels];
  rad_count_patches(job, counts);
  eng_debug_printf("\ntotal areas: %d %d %d %d", counts[0], counts[1], counts[2], counts[3]);
  eng_debug_printf("\nmemoria usada: %-5d Kb", g_MemStats.bytes / 1024);
  // In the order of the kTsc slots, starting at kTscStage.
  static const char* const kSlots[] = {"local+global", "sombras global", "buscar_CTriLMap", "global", "global"};
  for (int i = 0; i < 5; ++i)
    eng_debug_printf("\nradiosidad, tsc(%d): %.2f  (%s)", kTscStage + i,
                     static_cast<double>(tsc_counter_end(kTscStage + i)) / 450000.0, kSlots[i]);
  eng_debug_printf("\npotenciales: %.1f  descartados: %llu %llu %llu %llu %llu %llu", c.potentials,
                   Count(c.discarded[0]), Count(c.discarded[1]), Count(c.discarded[2]), Count(c.discarded[3]),
                   Count(c.discarded[4]), Count(c.discarded[5]));
  eng_debug_printf("\npotenciales2: %.1f (%.1f%%)", c.rayTests, c.potentials > 0 ? 100.0 * c.rayTests / c.potentials : 0);
  eng_debug_printf("\nselec_rad_area: %llu %llu %llu %llu", Count(c.levelUses[0]), Count(c.levelUses[1]),
                   Count(c.levelUses[2]), Count(c.levelUses[3]));
  // The 1.25 is kThreshold times 1e6 written out by hand; change the two together.
  eng_debug_printf("\nesc: %.3f  res: %.3f  umbral (x1e6): %.3f  gamma: %.3f", job.settings.scale,
                   job.settings.resolution, 1.25, job.settings.gamma);
  // Fine patches per merged patch, printed beside the number a full cell would hold: 1000 fine and
  // 400 merged patches give 2.5 of 4. Triangle borders cut cells and lower it. A level without
  // patches prints 0.
  auto perCell = [&](int level) { return counts[level] ? static_cast<double>(counts[0]) / counts[level] : 0.0; };
  eng_debug_printf("\nareas2:   2x2 -> %.1f/%.1f   4x4 -> %.1f/%.1f   8x8 -> %.1f/%.1f", perCell(1), 4.0,
                   perCell(2), 16.0, perCell(3), 64.0);
  eng_debug_printf("\nilum. global:  { comp: %llu  ->  vis: %llu  no: %llu }  no: %llu", Count(c.globalComputed),
                   Count(c.globalVisible), Count(c.globalBlocked), Count(c.globalSkipped));
}

// Adds the light of the last pass. Earlier passes were added at the start of the bounce after
// them: with two bounces the loop adds the local light and bounce 1, and this adds bounce 2.
void AddReceived(LightmapJob& job) {
  for (auto& list : job.lists)
    list->primary.Blend(0, 0, &list->received, 0, 0, list->width, list->height, 256, 256);
}

} // namespace

// Marks the area lights, builds patches and receiver points, runs the local pass, then one global
// pass per bounce, each fed by what the pass before it received. Returns true at once when
// radiosity is off. It returns false after check modes 1 and 2, where the last pass is not added
// to the primary bitmaps and the working bitmaps are not released.
bool lightmap_radiosity(LightmapJob& job) {
  const LightmapSettings& s = job.settings;
  if (!s.radiosity) return true;
  tsc_section_begin(kTscStage);
  int normals = 0;
  load_rad_normals(&normals);
  CAreaLights areaLights;
  areaLights.Load(job.mapName);
  eng_debug_printf("\ninic. atrib. materiales\n");
  int areaLists = 0;
  for (auto& list : job.lists) {
    list->radluz_ok = list->Mat && areaLights.GetForMaterial(list->Mat, &list->area);
    list->received.Create(list->width, list->height);
    // Zero light, so that the blends below add nothing when no area light exists and the local
    // pass is left out.
    list->received.Fill({0, 0, 0, 0});
    if (list->radluz_ok) ++areaLists;
  }
  std::vector<ReceiverPoints> points;
  // Has to come before the emitter lists are gathered, which leave out triangles without fine
  // patches.
  rad_inic_areas(job, points);
  eng_debug_printf("memoria usada: %-5d Kb\n", g_MemStats.bytes / 1024);
  eng_debug_printf("area lights: %d\n", areaLists);
  areaLights.Free();

  RadCounters counters;
  // With s = 2 and the default coefficient a texel is 0.5 wide and the least squared distance is
  // 0.4 / 4 = 0.1.
  const float t = 1.0f / job.s;
  const float m = gvRadiosityMinDist.value / (job.s * job.s);
  if (areaLists > 0) {
    std::vector<Emitter> emitters;
    for (size_t i = 0; i < job.lists.size(); ++i)
      if (job.lists[i]->radluz_ok)
        for (size_t n = 0; n < job.lists[i]->tris.size(); ++n)
          if (!job.lists[i]->tris[n].patches[0].empty())
            emitters.push_back({job.lists[i].get(), static_cast<int>(i), static_cast<int>(n)});
    CTxfCache cache(job, "loc", 0, true);
    RadPass{job, points, counters, false, t, m, 0.1f}.Run(cache, emitters, 0);
    eng_debug_printf("\npot. local: %d\n", static_cast<int>(counters.potentials));
  }
  if (s.globalIllumination && s.bounces >= 1) {
    for (int b = 0; b < s.bounces; ++b) {
      LogTotals(job);
      for (auto& list : job.lists) {
        // The light of the previous pass is saved in `primary` here, because the pass below
        // overwrites `received`.
        list->primary.Blend(0, 0, &list->received, 0, 0, list->width, list->height, 256, 256);
        // The first bounce sends out the input already present together with the local light.
        // Later bounces replace the input with what the last one received; adding to it would send
        // the same light out again.
        if (b == 0 && !list->radInput.Empty())
          list->radInput.Blend(0, 0, &list->received, 0, 0, list->width, list->height, 256, 256);
        else
          list->radInput.CopyChannels(&list->received, 15);
      }
      Brighten(job);
      std::vector<Emitter> emitters;
      for (size_t i = 0; i < job.lists.size(); ++i)
        for (size_t n = 0; n < job.lists[i]->tris.size(); ++n) {
          const LmTri& e = job.lists[i]->tris[n];
          if (!e.patches[0].empty() && e.brightest != 0)
            emitters.push_back({job.lists[i].get(), static_cast<int>(i), static_cast<int>(n)});
          else
            ++counters.globalSkipped;
        }
      // The bounce number is part of the file names, so each bounce stores its own set.
      CTxfCache cache(job, "rad", b, true);
      tsc_section_begin(kTscGlobal);
      RadPass{job, points, counters, true, t, m, 0.25f}.Run(cache, emitters, b);
      tsc_section_end(kTscGlobal);
    }
  }
  tsc_section_end(kTscStage);
  LogEnd(job, counters);
  // Modes 1 and 2 only check files and stop here; mode 3 goes on with the bitmaps it loaded.
  if (job.checkMode == 1 || job.checkMode == 2) {
    CEngineLog::System("TFX checking finished");
    report_error_text(0, "TFX checking finished");
    return false;
  }
  AddReceived(job);
  for (auto& list : job.lists) {
    list->received.Release();
    list->radInput.Release();
  }
  return true;
}

// Takes out lists whose node is not rendered; a list without a node stays. It reads radluz_ok, so
// with radiosity on it belongs after lightmap_radiosity, which sets the flag and needs the hidden
// lists as emitters. It also changes the order of job.lists, while receiver points and cache files
// go by list position, so it must not run between passes.
void lightmap_remove_hidden_area_lights(LightmapJob& job) {
  auto& lists = job.lists;
  for (size_t i = 0; i < lists.size();) {
    const LmList& l = *lists[i];
    if (!(l.nodo && (l.nodo->flags & NODO_NO_RENDER))) {
      ++i;
      continue;
    }
    if (job.settings.radiosity && !l.radluz_ok)
      CEngineLog::Error("ERROR: Hidden area light without area light data, left out: %s", NodeLogName(l.nodo));
    // The last list fills the gap, and i stays put because that list has not been tested yet.
    lists[i] = std::move(lists.back());
    lists.pop_back();
  }
}
