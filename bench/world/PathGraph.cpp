// The flyers' path graph: loading a part file of 50k points against a plain
// read of the same bytes (and the walkers' graph loading it from its level
// folder, grid and all), and route searches on cubic lattices of 1k, 10k
// and 50k points against a plain A* with the same tie rule (an item moves
// only past strictly smaller costs), which must find the same routes; and a
// build of the graph of a room of the sample map against the one collision
// test per node that any build makes.
#include "BenchMapFloor.h"
#include "game/ai/Paths/AStar.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/ai/Paths/NodesWorld2D.h"
#include "game/ai/Paths/PathGraphFile.h"
#include "game/engine3d/OlvexEngCollision.h"
#include "game/world/WorldGVars.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr float kSpacing = 100;

// A cube of side n, each point linked to its six face neighbours.
struct Lattice {
  explicit Lattice(int side) : n(side) {
    for (int x = 0; x < n; ++x)
      for (int y = 0; y < n; ++y)
        for (int z = 0; z < n; ++z) positions.push_back(Vector3{x * kSpacing, y * kSpacing, z * kSpacing});
  }
  int Index(int x, int y, int z) const { return (x * n + y) * n + z; }
  int Neighbours(int i, int* out) const {
    const int x = i / (n * n), y = i / n % n, z = i % n, c[3] = {x, y, z};
    int count = 0;
    for (int a = 0; a < 3; ++a)
      for (int d : {1, -1}) {
        int q[3] = {c[0], c[1], c[2]};
        q[a] += d;
        if (q[a] >= 0 && q[a] < n) out[count++] = Index(q[0], q[1], q[2]);
      }
    return count;
  }
  // The lattice point nearest a position, when within reach.
  int Nearest(const Vector3& p) const {
    int c[3];
    const float v[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
      c[a] = int(std::lround(v[a] / kSpacing));
      if (c[a] < 0 || c[a] >= n) return -1;
    }
    return Index(c[0], c[1], c[2]);
  }
  int n;
  std::vector<Vector3> positions;
};

float Distance(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
bool Near(const Vector3& a, const Vector3& b) { return Distance(a, b) <= 60; }

class LatticeSearch : public cAStarBase {
public:
  explicit LatticeSearch(const Lattice& l) : lattice(l) { RebuildHash(int(l.positions.size())); }

protected:
  bool IsGraphReady() const override { return true; }
  bool CanGo(const Vector3& a, const Vector3& b) override { return Near(a, b); }
  void FindPoints(const Vector3& p, int* out, int max, int& count, bool, int) override {
    const int i = lattice.Nearest(p);
    count = i >= 0 && max > 0 && Near(p, lattice.positions[size_t(i)]) ? 1 : 0;
    if (count) out[0] = i;
  }
  void GetNeighbours(int point, const Vector3& excluded, int* out, int max, int& count) override {
    int all[6];
    const int k = lattice.Neighbours(point, all);
    count = 0;
    for (int j = 0; j < k && count < max; ++j)
      if (!Vector3::Equal(lattice.positions[size_t(all[j])], excluded)) out[count++] = all[j];
  }
  int GetComponent(int) override { return 0; }
  const Vector3& PointPosition(int point) const override { return lattice.positions[size_t(point)]; }

private:
  const Lattice& lattice;
};

// The textbook form: arrays indexed by point, a strict-less binary heap.
std::vector<int> PlainAStar(const Lattice& l, int from, int to) {
  const size_t n = l.positions.size();
  std::vector<float> g(n, INFINITY), f(n, INFINITY);
  std::vector<int> parent(n, -1), heap(1), where(n, 0);
  std::vector<char> closed(n, 0);
  auto place = [&](int i, int item) {
    heap[size_t(i)] = item;
    where[size_t(item)] = i;
  };
  auto up = [&](int i) {
    while (i > 1 && f[size_t(heap[size_t(i)])] < f[size_t(heap[size_t(i / 2)])]) {
      const int item = heap[size_t(i)];
      place(i, heap[size_t(i / 2)]);
      place(i / 2, item);
      i /= 2;
    }
  };
  auto down = [&](int i) {
    const int count = int(heap.size()) - 1;
    for (;;) {
      int c = 0;
      if (2 * i <= count && f[size_t(heap[size_t(2 * i)])] < f[size_t(heap[size_t(i)])]) c = 2 * i;
      if (2 * i + 1 <= count && f[size_t(heap[size_t(2 * i + 1)])] < f[size_t(heap[size_t(c ? c : i)])]) c = 2 * i + 1;
      if (!c) return;
      const int item = heap[size_t(i)];
      place(i, heap[size_t(c)]);
      place(c, item);
      i = c;
    }
  };
  const Vector3& goal = l.positions[size_t(to)];
  g[size_t(from)] = 0;
  f[size_t(from)] = Distance(l.positions[size_t(from)], goal);
  heap.push_back(from);
  where[size_t(from)] = 1;
  while (heap.size() > 1) {
    const int cur = heap[1];
    if (heap.size() > 2) place(1, heap.back());
    heap.pop_back();
    where[size_t(cur)] = 0;
    down(1);
    if (cur == to) break;
    closed[size_t(cur)] = 1;
    int nb[6];
    const int k = l.Neighbours(cur, nb);
    for (int j = 0; j < k; ++j) {
      const int q = nb[j];
      if (parent[size_t(cur)] == q) continue;
      const float ng = g[size_t(cur)] + Distance(l.positions[size_t(cur)], l.positions[size_t(q)]);
      if (!std::isinf(g[size_t(q)]) && g[size_t(q)] <= ng) continue;
      g[size_t(q)] = ng;
      f[size_t(q)] = ng + Distance(l.positions[size_t(q)], goal);
      parent[size_t(q)] = cur == from ? -1 : cur;
      if (where[size_t(q)]) {
        up(where[size_t(q)]);
        down(where[size_t(q)]);
      } else {
        closed[size_t(q)] = 0;
        heap.push_back(q);
        where[size_t(q)] = int(heap.size()) - 1;
        up(int(heap.size()) - 1);
      }
    }
  }
  std::vector<int> route;
  for (int p = to; p >= 0 && p != from; p = parent[size_t(p)]) route.insert(route.begin(), p);
  route.insert(route.begin(), from);
  return route;
}

void BM_AStarLattice(benchmark::State& state) {
  const Lattice lattice(int(state.range(0)));
  LatticeSearch search(lattice);
  const int n = lattice.n;
  const Vector3 start = lattice.positions[size_t(lattice.Index(0, 0, 0))];
  const int goalIndex = lattice.Index(n - 1, n - 1, n / 2);
  const Vector3 goal = lattice.positions[size_t(goalIndex)];
  std::list<Vector3> path;
  bool found = false, ok = false;
  int pass = 0;
  // Same route as the plain search: the start, then the points after the
  // start's own point, up to the goal point.
  search.FindPath(path, start, goal, 0, 0, 0, found, ok, pass);
  std::vector<int> plain = PlainAStar(lattice, 0, goalIndex);
  std::vector<Vector3> ours(path.begin(), path.end());
  bool same = ours.size() == plain.size();
  for (size_t i = 0; same && i < ours.size(); ++i) same = Vector3::Equal(ours[i], lattice.positions[size_t(plain[i])]);
  if (!same) state.SkipWithError("the routes differ from the plain search");
  const auto t0 = std::chrono::steady_clock::now();
  constexpr int kPlainRuns = 5;
  for (int i = 0; i < kPlainRuns; ++i) benchmark::DoNotOptimize(PlainAStar(lattice, 0, goalIndex));
  const double plainSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kPlainRuns;
  double ourSeconds = 0;
  for (auto _ : state) {
    const auto s = std::chrono::steady_clock::now();
    search.FindPath(path, start, goal, 0, 0, 0, found, ok, pass);
    benchmark::DoNotOptimize(path);
    ourSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - s).count();
  }
  state.counters["points"] = double(lattice.positions.size());
  // Time per search against the plain search's: searches per second of the
  // plain search over ours.
  state.counters["vs_plain"] = ourSeconds / double(state.iterations()) / plainSeconds;
  state.counters["searches_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AStarLattice)->Arg(10)->Arg(22)->Arg(37)->Unit(benchmark::kMillisecond);

// Loading a 50k-point part against reading the same numbers into arrays
// without resolving any link.
// The bytes of a path file of the 37-side lattice (50,653 points).
std::vector<uint8_t> LatticeFileBytes() {
  const Lattice lattice(37);
  std::vector<PathGraphRecord> records(lattice.positions.size());
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].position = lattice.positions[i];
    int nb[6];
    const int k = lattice.Neighbours(int(i), nb);
    for (int j = 0; j < k; ++j) records[i].links.push_back(lattice.positions[size_t(nb[j])]);
  }
  return EncodePathGraphFile(records);
}

// The seconds of a plain read: the bytes (from the file when one is named,
// as a load reads them) with every count and position decoded into new
// arrays, as a load makes its own; no link resolved and nothing checked.
double PlainReadSeconds(const std::vector<uint8_t>& bytes, const char* file = nullptr) {
  auto plainRead = [&bytes, file]() {
    std::vector<uint8_t> read;
    if (file) {
      read.resize(bytes.size());
      FILE* f = std::fopen(file, "rb");
      if (!f || std::fread(read.data(), 1, read.size(), f) != read.size()) read.assign(bytes.size(), 0);
      if (f) std::fclose(f);
    }
    const uint8_t* p = file ? read.data() : bytes.data();
    auto word = [&p]() {
      uint32_t v;
      std::memcpy(&v, p, 4);
      p += 4;
      return v;
    };
    auto position = [&p]() {
      Vector3 v;
      std::memcpy(&v, p, 12);
      p += 12;
      return v;
    };
    const int n = int(word());
    std::vector<Vector3> positions, links;
    std::vector<int> counts;
    positions.reserve(size_t(n));
    counts.reserve(size_t(n));
    links.reserve((bytes.size() - 4 - 16 * size_t(n)) / 12);
    for (int i = 0; i < n; ++i) positions.push_back(position());
    for (int i = 0; i < n; ++i) {
      counts.push_back(int(word()));
      for (int j = 0; j < counts.back(); ++j) links.push_back(position());
    }
    benchmark::DoNotOptimize(links.data());
    return links.size();
  };
  const auto t0 = std::chrono::steady_clock::now();
  constexpr int kPlainRuns = 20;
  for (int i = 0; i < kPlainRuns; ++i) benchmark::DoNotOptimize(plainRead());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kPlainRuns;
}

void BM_PathFileLoad(benchmark::State& state) {
  const std::vector<uint8_t> bytes = LatticeFileBytes();
  const double plainSeconds = PlainReadSeconds(bytes);
  double loadSeconds = 0;
  for (auto _ : state) {
    const auto s = std::chrono::steady_clock::now();
    PathGraphPoints g;
    std::string why;
    if (!AppendPathGraphPart(bytes.data(), bytes.size(), g, why)) state.SkipWithError("the file did not load");
    loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - s).count();
  }
  state.counters["vs_plain_read"] = loadSeconds / double(state.iterations()) / plainSeconds;
}
BENCHMARK(BM_PathFileLoad)->Unit(benchmark::kMillisecond);

// The walkers' graph of the same 50k points loaded from its level folder
// (the file read, the parts resolved and the point grid filed) against the
// plain read of the file into new arrays.
void BM_Path2DLevelLoad(benchmark::State& state) {
  const std::vector<uint8_t> bytes = LatticeFileBytes();
  // The file layer takes names relative to the working folder.
  char pattern[] = "/tmp/olvex-bench-2d-XXXXXX";
  const char* folder = mkdtemp(pattern);
  char previous[4096];
  if (!folder || !getcwd(previous, sizeof(previous)) || chdir(folder) != 0) {
    state.SkipWithError("no folder for the level");
    return;
  }
  mkdir("Level", 0755);
  mkdir("Level/AI", 0755);
  WriteFileReplacing("Level/AI/Path2DAI.pth", bytes);
  const double plainSeconds = PlainReadSeconds(bytes, "Level/AI/Path2DAI.pth");
  const int savedOutdoor = gvIsMapOutDoor.value;
  gvIsMapOutDoor = 0;
  double loadSeconds = 0;
  for (auto _ : state) {
    CNodesWorld2D g;
    const auto s = std::chrono::steady_clock::now();
    g.IniNodesWorld(-1, "Level", Vector3{0, 0, 0});
    loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - s).count();
    if (g.GetNumPointVis() != 37 * 37 * 37) state.SkipWithError("the graph did not load");
  }
  gvIsMapOutDoor = savedOutdoor;
  unlink("Level/AI/Path2DAI.pth");
  rmdir("Level/AI");
  rmdir("Level");
  if (chdir(previous) != 0) state.SkipWithError("the working folder is gone");
  rmdir(folder);
  state.counters["vs_plain_read"] = loadSeconds / double(state.iterations()) / plainSeconds;
}
BENCHMARK(BM_Path2DLevelLoad)->Unit(benchmark::kMillisecond);

// The sample level's build of its second room (21 x 21 x 21 nodes around a
// camera in the room's middle) against fitting a ship's sphere and a node's
// box at every node of that box.
void BM_BuildSampleRoom(benchmark::State& state) {
  BenchMapFloor floor;
  if (!floor.Open(state, kSampleMap)) return;
  struct CameraAt : GraphMap {
    bool CameraPosition(Vector3& position) override {
      position = Vector3{1500, 150, 500};
      return true;
    }
  } camera;
  GraphMap::Use(&camera);
  const int savedOutdoor = gvIsMapOutDoor.value;
  gvIsMapOutDoor = 0;
  const Vector3 spacing{96, 13, 48}, half{48, 6.5f, 24};
  constexpr int kSide = 21;
  auto fitAll = [&]() {
    int fits = 0;
    for (int x = 0; x < kSide; ++x)
      for (int y = 0; y < kSide; ++y)
        for (int z = 0; z < kSide; ++z) {
          const Vector3 c{1500 + (x - 10) * spacing.x, 150 + (y - 10) * spacing.y, 500 + (z - 10) * spacing.z};
          Vector3 low;
          low.Negate(half);
          fits += !WorldBoxTest(&c, &low, &half) && !WorldSphereCollisionTest(&c, &c, 131, nullptr, nullptr);
        }
    return fits;
  };
  const auto t0 = std::chrono::steady_clock::now();
  constexpr int kPlainRuns = 5;
  for (int i = 0; i < kPlainRuns; ++i) benchmark::DoNotOptimize(fitAll());
  const double plainSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kPlainRuns;
  double buildSeconds = 0;
  CNodesWorld graph;
  for (auto _ : state) {
    const auto s = std::chrono::steady_clock::now();
    graph.IniNodesWorld(10, "Levels/Menu", spacing);
    buildSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - s).count();
    if (!graph.IsCreated()) state.SkipWithError("the room's graph was not built");
  }
  state.counters["points"] = double(graph.GetNumPointVis());
  state.counters["vs_fit_every_node"] = buildSeconds / double(state.iterations()) / plainSeconds;
  gvIsMapOutDoor = savedOutdoor;
  GraphMap::Use(nullptr);
}
BENCHMARK(BM_BuildSampleRoom)->Unit(benchmark::kMillisecond);

} // namespace
