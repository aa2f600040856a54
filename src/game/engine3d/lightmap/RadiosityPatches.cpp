/*
 * Turns the triangles of each lightmap list into point samples with an area, used both to send and
 * to receive light. For each texel a bit mask records which points of a small grid lie on the
 * list's triangles; the covered points give the sample's position and their number its area.
 * Coarser levels are then merged from these fine samples. The merge depends on the fine level
 * alone, so it can be repeated whenever the brightness of the fine patches changes.
 */
#include "game/engine3d/lightmap/RadiosityPatches.h"

#include "game/engine3d/lightmap/LightmapGeometry.h"
#include "game/engine3d/util/EngineDebugConsole.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>

namespace {

// The 49 points fit the 64 bits of a coverage mask; a grid above 8 would not. Steps of 1/6 put
// points on both edges of the texel.
constexpr int kGrid = 7; // the texel's supersampling grid, steps of 1/6

// Bit number to point, row by row: bit 16 is column 2, row 2, so (x + 2/6, y + 2/6) on the
// triangle's plane.
Vector3 GridPoint(const LmTri& t, int axis, float s, int x, int y, int bit) {
  const float step = 1.0f / (kGrid - 1);
  return texel_to_point(static_cast<float>(x) + static_cast<float>(bit % kGrid) * step,
                        static_cast<float>(y) + static_cast<float>(bit / kGrid) * step, axis, s, t.plano);
}

// Needs at least one triangle, as it compares all normals with the first.
bool NonPlanar(const LmList& list) {
  const Plane& first = list.tris.front().plano;
  for (const LmTri& t : list.tris)
    if (!same_normal({t.plano.a, t.plano.b, t.plano.c}, {first.a, first.b, first.c})) return true;
  return false;
}

// The radius reaches the farthest corner, so the sphere around the centroid holds the whole
// triangle; the level choice in Radiosity.cpp relies on that. A degenerate triangle gets area 0.
void Shape(LmTri& t) {
  t.centroid = {(t.v[0].x + t.v[1].x + t.v[2].x) / 3, (t.v[0].y + t.v[1].y + t.v[2].y) / 3,
                (t.v[0].z + t.v[1].z + t.v[2].z) / 3};
  t.radius = 0;
  Vector3 d;
  for (const Vector3& v : t.v) t.radius = std::max(t.radius, d.Sub(v, t.centroid).Length());
  Vector3 e1, e2, n;
  t.area = 0.5f * n.Cross(e1.Sub(t.v[1], t.v[0]), e2.Sub(t.v[2], t.v[0])).Length();
}

// The level-1 patches of a list and its receiver points.
void ListPatches(LmList& list, const LightmapJob& job, ReceiverPoints& points) {
  const int axis = list.Axis();
  const float s = job.s;
  const float texelArea = 1.0f / (job.settings.resolution * job.settings.resolution);
  // Which grid points of each texel lie in some triangle of the list.
  std::vector<uint64_t> covered(static_cast<size_t>(list.width) * static_cast<size_t>(list.height), 0);
  // The mask is shared by all triangles of the list. A texel split by an edge between two of them
  // therefore counts as fully covered, and its one owner gets the whole patch.
  for (const LmTri& t : list.tris)
    for (int y = t.ty0; y <= t.ty1; ++y)
      for (int x = t.tx0; x <= t.tx1; ++x) {
        uint64_t& bits = covered[static_cast<size_t>(y - list.row0) * static_cast<size_t>(list.width) + (x - list.col0)];
        for (int bit = 0; bit < kGrid * kGrid; ++bit)
          if (!(bits >> bit & 1) && point_in_triangle(GridPoint(t, axis, s, x, y, bit), t.v[0], t.v[1], t.v[2]))
            bits |= uint64_t{1} << bit;
      }
  points.assign(covered.size(), Vector3{0, 0, 0});
  for (LmTri& t : list.tris) t.patches[0].clear();
  for (int oy = 0; oy < list.height; ++oy)
    for (int ox = 0; ox < list.width; ++ox) {
      const int owner = list.Owner(ox, oy);
      if (owner < 0) continue;
      LmTri& t = list.tris[static_cast<size_t>(owner)];
      const int x = ox + list.col0, y = oy + list.row0;
      const size_t at = static_cast<size_t>(oy) * static_cast<size_t>(list.width) + ox;
      const Vector3 centre =
          texel_to_point(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, axis, s, t.plano);
      points[at] = centre;
      const int count = std::popcount(covered[at]);
      // An owned texel with no covered grid point still receives light, at its centre, but sends
      // none.
      if (count == 0) continue;
      Vector3 sum{0, 0, 0};
      for (int bit = 0; bit < kGrid * kGrid; ++bit)
        if (covered[at] >> bit & 1) sum.AddTo(GridPoint(t, axis, s, x, y, bit));
      const Vector3 mean{sum.x / static_cast<float>(count), sum.y / static_cast<float>(count),
                         sum.z / static_cast<float>(count)};
      if (!list.nonPlanar) points[at] = mean;
      // The area is the covered share of a texel: at resolution 2 a texel has 0.25, so 12 points
      // of 49 give about 0.061. Brightness stays 0 until the radiosity input is known.
      t.patches[0].push_back({mean, static_cast<float>(count) / (kGrid * kGrid) * texelArea,
                              static_cast<uint16_t>(ox), static_cast<uint16_t>(oy), 0.0f});
    }
  // Counts the fine patches alone; it weighs the progress display.
  list.patchCount = 0;
  for (LmTri& t : list.tris) {
    list.patchCount += static_cast<int>(t.patches[0].size());
    rad_build_levels(t);
  }
}

} // namespace

void rad_build_levels(LmTri& t) {
  struct Sum {
    Vector3 pos{0, 0, 0};
    float area = 0, x = 0, y = 0, brightness = 0;
    int count = 0;
  };
  for (int level = 1; level < kPatchLevels; ++level) {
    const int dim = 1 << level;
    std::map<uint32_t, Sum> cells;
    for (const LmPatch& p : t.patches[0]) {
      // Row in the upper 16 bits, column in the lower: at level 1 texel (5, 3) falls in cell (2,
      // 1). The map keeps the cells sorted by row, then column, so the output order is fixed.
      Sum& c = cells[static_cast<uint32_t>(p.y / dim) << 16 | static_cast<uint32_t>(p.x / dim)];
      c.pos.AddTo(p.pos);
      c.area += p.area;
      c.x += p.x;
      c.y += p.y;
      c.brightness += p.brightness;
      ++c.count;
    }
    std::vector<LmPatch>& out = t.patches[level];
    out.clear();
    out.reserve(cells.size());
    for (const auto& [key, c] : cells) {
      const float n = static_cast<float>(c.count);
      // Areas add up, so a triangle's total is the same at each level, while position, texel and
      // brightness are plain means. Columns 4 and 5 average 4.5 and round to 5.
      out.push_back({{c.pos.x / n, c.pos.y / n, c.pos.z / n}, c.area, static_cast<uint16_t>(std::lround(c.x / n)),
                     static_cast<uint16_t>(std::lround(c.y / n)), c.brightness / n});
    }
  }
}

void rad_inic_areas(LightmapJob& job, std::vector<ReceiverPoints>& points) {
  eng_debug_printf("rad_inic_areas()\n");
  points.resize(job.lists.size());
  for (size_t i = 0; i < job.lists.size(); ++i) {
    eng_debug_printf("%d / %d   \r", static_cast<int>(i) + 1, static_cast<int>(job.lists.size()));
    LmList& list = *job.lists[i];
    // Set before ListPatches, which reads the flag to choose the receiver points.
    list.nonPlanar = NonPlanar(list);
    for (LmTri& t : list.tris) Shape(t);
    ListPatches(list, job, points[i]);
  }
  int counts[kPatchLevels];
  rad_count_patches(job, counts);
  eng_debug_printf("total areas: %d %d %d %d   \n", counts[0], counts[1], counts[2], counts[3]);
}

void rad_count_patches(const LightmapJob& job, int counts[kPatchLevels]) {
  // Overwrites the caller's array, so it needs no clearing first.
  std::fill(counts, counts + kPatchLevels, 0);
  for (const auto& list : job.lists)
    for (const LmTri& t : list->tris)
      for (int level = 0; level < kPatchLevels; ++level) counts[level] += static_cast<int>(t.patches[level].size());
}
