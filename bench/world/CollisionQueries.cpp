// Collision queries on two maps, the sample map and a generated map of about
// 100,000 triangles in 25 sectors: random line checks and sphere sweeps
// through the collision grid, against a test of every collision triangle in
// the same run.
// Prints queries per second and "grid_vs_all"; both kinds of query must be at
// least 20 times faster through the grid on both maps.
#include "BenchMapFloor.h"
#include "Timing.h"

#include "game/engine3d/collision/CollisionSphere.h"
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/model/M3DReader.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/CollisionGeometry.h"
#include "game/engine3d/world/Mundo.h"
#include "game/filesys/Packs.h"
#include "game/global/GVarsCore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Queries a round, and those also tested against every triangle: fewer on
// the big map, where that is slow.
int QueriesOn(int map) { return map == kSampleMap ? 20000 : 2000; }
size_t TestedOn(int map) { return map == kSampleMap ? 2000 : 50; }

// Every collidable triangle of the floor's map meshes, with its plane.
struct FlatTriangle {
  Plane plane;
  Vector3 a, b, c;
  const CCollideMesh* mesh;
  int index;
};

std::vector<FlatTriangle> AllTriangles(Suelo* floor) {
  std::vector<FlatTriangle> all;
  for (const CCollideMesh& mesh : floor->alturas._CollideMesh1)
    for (int i = 0; i < mesh.Tri.n; ++i) {
      const TriColision& t = mesh.Tri.p[i];
      if (t.flags & TRI_ALT_NO_COLISIONES) continue;
      all.push_back({mesh.CalcTriPlane(i), mesh.Vert.p[t.v[0]], mesh.Vert.p[t.v[1]], mesh.Vert.p[t.v[2]], &mesh, i});
    }
  return all;
}

// Bytes of the floor's collision grid: the meshes' corners, triangles and
// stored planes, and every quad list with its triangle indices.
double CollisionBytes(Suelo* floor) {
  const Alturas& g = floor->alturas;
  size_t bytes = 0;
  auto mesh = [&](const CCollideMesh& m) {
    bytes += sizeof(Vector3) * size_t(m.Vert.n) + sizeof(TriColision) * size_t(m.Tri.n) +
             sizeof(Plane) * size_t(m.Planes.n);
  };
  for (int i = 0; i < MAX_COLLIDE_SECTORS; ++i) {
    mesh(g._CollideMesh1[i]);
    mesh(g._CollideMesh2[i]);
  }
  mesh(g.CollideMesh1);
  mesh(g.CollideMesh2);
  auto chain = [&](const CuadColision* head) {
    for (const CuadColision* l = head; l; l = l->Next)
      bytes += sizeof(CuadColision) + sizeof(uint16_t) * size_t(l->tri.n);
  };
  for (int i = 0; i < g.cuads.n; ++i) chain(&g.cuads.p[i]);
  chain(g.outQuad);
  return static_cast<double>(bytes);
}

struct Segment {
  Vector3 from, to;
};

// Segments as movers ask them: a start anywhere over the map, a direction
// anywhere and a length up to `reach`.
std::vector<Segment> RandomSegments(const BoundingBox& box, float reach, unsigned seed, int count) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> x(box.min.x, box.max.x), y(box.min.y, box.max.y), z(box.min.z, box.max.z),
      unit(-1, 1), length(0, reach);
  std::vector<Segment> segments(static_cast<size_t>(count));
  for (Segment& s : segments) {
    s.from = {x(random), y(random), z(random)};
    Vector3 d{unit(random), unit(random), unit(random)};
    d.Scale(d, length(random) / std::max(1e-6f, std::sqrt(d.LengthSq())));
    s.to.Add(s.from, d);
  }
  return segments;
}

bool NearestOfAll(const std::vector<FlatTriangle>& all, const Segment& s) {
  Vector3 delta;
  delta.Sub(s.to, s.from);
  float best = 2, t;
  for (const FlatTriangle& tri : all)
    if (SegmentCrossesTriangle(s.from, s.to, delta, tri.plane, tri.a, tri.b, tri.c, &t) && t < best) best = t;
  return best <= 1;
}

bool SweepOfAll(const std::vector<FlatTriangle>& all, const Segment& s, float radius) {
  bool hit = false;
  Vector3 out;
  for (const FlatTriangle& tri : all) {
    TriCache entry{};
    std::copy(tri.mesh->Tri.p[tri.index].v, tri.mesh->Tri.p[tri.index].v + 3, entry.v);
    entry.plane = tri.plane;
    hit |= SweepSphereTri(s.from, s.to, radius, &entry, tri.mesh, &out);
  }
  return hit;
}

// Passes of `all` over the first segments, the least of which counts.
constexpr int kAllPasses = 5;

// Runs `grid` over the segments in the benchmark's loop and `all`, many
// times slower, over the first of them; reports both rates and the hits of
// both over those first segments, which must be the same. Each side's rate
// is that of its quickest pass: load on the shared machine only ever slows
// a pass, and the reference's few passes would otherwise meet a different
// share of it than the grid's many.
template <class Grid, class All>
void Compare(benchmark::State& state, const std::vector<Segment>& segments, size_t tested, Grid&& grid, All&& all) {
  const std::vector<Segment> first(segments.begin(), segments.begin() + std::ptrdiff_t(tested));
  int gridHits = 0, allHits = 0;
  for (const Segment& s : first) gridHits += grid(s);
  double allSeconds = 1e9;
  for (int pass = 0; pass < kAllPasses; ++pass) {
    allHits = 0;
    allSeconds = std::min(allSeconds, CpuSecondsPer(1, [&] {
                            for (const Segment& s : first) allHits += all(s);
                          }) / static_cast<double>(tested));
  }
  double gridSeconds = 1e9;
  const uint64_t testsBefore = gCollisionQuery.totalTests + gCollisionQuery.tests;
  for (auto _ : state) {
    const double start = CpuSeconds();
    for (const Segment& s : segments) benchmark::DoNotOptimize(grid(s));
    const double seconds = CpuSeconds() - start;
    gridSeconds = std::min(gridSeconds, seconds / static_cast<double>(segments.size()));
    state.SetIterationTime(seconds);
  }
  const double runs = static_cast<double>(state.iterations()) * static_cast<double>(segments.size());
  state.counters["triangle_tests_per_query"] =
      static_cast<double>(gCollisionQuery.totalTests + gCollisionQuery.tests - testsBefore) / runs;
  state.counters["grid_queries_per_s"] = 1 / gridSeconds;
  state.counters["all_queries_per_s"] = 1 / allSeconds;
  state.counters["grid_vs_all"] = allSeconds / gridSeconds;
  state.counters["grid_hits"] = gridHits;
  state.counters["all_hits"] = allHits;
}

// Arguments: the longest segment, the map.
void BM_LineChecks(benchmark::State& state) {
  BenchMapFloor map;
  if (!map.Open(state, static_cast<int>(state.range(1)))) return;
  Suelo* floor = map.floor();
  const std::vector<FlatTriangle> all = AllTriangles(floor);
  const std::vector<Segment> segments = RandomSegments(floor->Extens, static_cast<float>(state.range(0)), 18,
                                                       QueriesOn(static_cast<int>(state.range(1))));
  Vector3 point;
  Compare(
      state, segments, TestedOn(static_cast<int>(state.range(1))), [&](const Segment& s) { return floor->LineHitNearest(&s.from, &s.to, &point); },
      [&](const Segment& s) { return NearestOfAll(all, s); });
  state.counters["triangles"] = static_cast<double>(all.size());
  state.counters["quads"] = floor->alturas.NumX * floor->alturas.NumZ;
  state.counters["grid_bytes"] = CollisionBytes(floor);
}
BENCHMARK(BM_LineChecks)
    ->ArgsProduct({{250, 2500}, {kSampleMap, kRooms}})
    ->ArgNames({"reach", "map"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SphereSweeps(benchmark::State& state) {
  BenchMapFloor map;
  if (!map.Open(state, static_cast<int>(state.range(1)))) return;
  Suelo* floor = map.floor();
  const std::vector<FlatTriangle> all = AllTriangles(floor);
  const std::vector<Segment> segments = RandomSegments(floor->Extens, static_cast<float>(state.range(0)), 19,
                                                       QueriesOn(static_cast<int>(state.range(1))));
  constexpr float kRadius = 20;
  Vector3 out;
  Compare(
      state, segments, TestedOn(static_cast<int>(state.range(1))), [&](const Segment& s) { return floor->SphereSweep(&s.from, &s.to, kRadius, &out, nullptr, nullptr); },
      [&](const Segment& s) { return SweepOfAll(all, s, kRadius); });
  state.counters["triangles"] = static_cast<double>(all.size());
}
BENCHMARK(BM_SphereSweeps)
    ->ArgsProduct({{50}, {kSampleMap, kRooms}})
    ->ArgNames({"reach", "map"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
