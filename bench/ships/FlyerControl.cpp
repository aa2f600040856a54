// 50 flying Sentinels wandering an indoor-sized path graph (a 10 x 10
// lattice of points 2000 apart at height 500, each linked to its
// neighbours) over an open map, 1,000 steps of 0.05 s of their agents and
// flyers' controls, each flyer moved toward its steer point after its step;
// against the bare graph passage test from each flyer to its steer point at
// every step (replayed from the recorded positions). The map's and the
// graph's line tests are counted and answered "clear"; both are timed in
// processor time, as the machine is shared. Prints
// "step_vs_graph_query" and "line_tests_per_flyer_step".
#include "BenchQuiet.h"
#include "LatticeLevel.h"
#include "Timing.h"

#include "game/ai/Char/AIChar.h"
#include "game/ai/Char/AICharControl.h"
#include "game/ai/Char/AICharGroup.h"
#include "game/ai/Paths/AStar.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Random.h"
#include "game/world/World.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFlyers = 50;
constexpr int kSteps = 1000;
constexpr float kStep = 0.05f;
constexpr float kFlySpeed = 600;
constexpr LatticeLevel kLattice{10, 2000, 500};

long g_flyerLineTests = 0;

bool CountedFlyerLineTest(const Vector3&, const Vector3&) {
  ++g_flyerLineTests;
  return false;
}

// A flying character whose agent the benchmark gives it.
class BenchFlyer : public WalkChar {
public:
  using WalkChar::WalkChar;
  void TakeAgent(cAIChar* agent) { SetAI(agent); }
};

struct FlyerLeg {
  Vector3 from, to;
  float radius;
};

// Moves the flyer toward its steer point at its walk axis times a flying
// speed, as its own update would.
void FlyTowardSteerPoint(WalkChar* flyer, float dt) {
  const Vector3 steer = flyer->GetCharAI()->GetControl()->GetSteerPoint();
  const Vector3 p = flyer->GetPosition();
  Vector3 d;
  d.Sub(steer, p);
  const float length = d.Length();
  const float reach = std::fabs(flyer->Control().Walk) * kFlySpeed * dt;
  if (length <= 0 || reach <= 0) return;
  const float t = std::min(1.0f, reach / length);
  flyer->SetPos(Vector3{p.x + d.x * t, p.y + d.y * t, p.z + d.z * t});
}

// Seconds of the flyers' steps; each step's flyer and steer point are
// written down.
double FlyerSeconds(std::vector<FlyerLeg>& legs, long& lineTests, int& routing, double& flown) {
  SeedRandom(7);
  MakeLatticeWorld(kLattice);
  CharGroup = new cAICharGroup;
  std::vector<WalkChar*> flyers;
  int behaviour = 0;
  for (int f = 0; f < kFlyers; ++f) {
    char name[16];
    std::snprintf(name, sizeof name, "F%d", f);
    const Vector3 p = kLattice.Point(f % 10, (f / 10) * 2);
    auto* flyer = new BenchFlyer(name, p.x + 200, p.y, p.z + 200);
    flyer->TakeAgent(CreateKindAI(flyer, "Sentinel", &behaviour));
    flyer->GetCharAI()->ForceState(IN_ROUTE_CHAR, 1.0, 0);
    flyers.push_back(flyer);
  }
  g_flyerLineTests = 0;
  const double start = CpuSeconds();
  for (int step = 0; step < kSteps; ++step)
    for (WalkChar* flyer : flyers) {
      flyer->GetCharAI()->Update(kStep);
      FlyTowardSteerPoint(flyer, kStep);
    }
  const double seconds = CpuSeconds() - start;
  lineTests = g_flyerLineTests;
  routing = 0;
  flown = 0;
  for (int f = 0; f < kFlyers; ++f) {
    const Vector3 start = kLattice.Point(f % 10, (f / 10) * 2);
    Vector3 d;
    d.Sub(flyers[size_t(f)]->GetPosition(), Vector3{start.x + 200, start.y, start.z + 200});
    flown += d.Length();
    routing += flyers[size_t(f)]->GetCharAI()->GetState() == IN_ROUTE_CHAR;
  }
  // The same steps again to write their legs down, outside the timing.
  legs.clear();
  for (int step = 0; step < kSteps; ++step)
    for (WalkChar* flyer : flyers) {
      flyer->GetCharAI()->Update(kStep);
      FlyTowardSteerPoint(flyer, kStep);
      legs.push_back({flyer->GetPosition(), flyer->GetCharAI()->GetControl()->GetSteerPoint(), flyer->GetRadius()});
    }
  DropLatticeWorld();
  delete CharGroup;
  CharGroup = nullptr;
  return seconds;
}

double GraphQuerySeconds(const std::vector<FlyerLeg>& legs) {
  CNodesWorld graph;
  NodesWorld = &graph;
  graph.IniNodesWorld(-1, "Level", Vector3{0, 0, 0});
  int clear = 0;
  const double start = CpuSeconds();
  for (const FlyerLeg& leg : legs) clear += graph.CanGo(leg.from, leg.to, leg.radius, leg.radius, nullptr, 0);
  const double seconds = CpuSeconds() - start;
  benchmark::DoNotOptimize(clear);
  NodesWorld = nullptr;
  return seconds;
}

void BM_FlyersRoutingVersusGraphQueries(benchmark::State& state) {
  QuietGameOutput();
  const LatticeSetting setting(kLattice, "/tmp/olvex-flyers-XXXXXX", &g_flyerLineTests, CountedFlyerLineTest);
  if (!setting.Ready()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  double steps = 0, queries = 0;
  long tests = 0;
  int routing = 0;
  double flown = 0;
  std::vector<FlyerLeg> legs;
  legs.reserve(size_t(kFlyers) * kSteps);
  for (auto _ : state) {
    BestOfThree(steps, queries, [&](double& a, double& b) {
      a = FlyerSeconds(legs, tests, routing, flown);
      b = GraphQuerySeconds(legs);
    });
    state.SetIterationTime(steps);
  }
  state.counters["us_per_flyer_step"] = steps * 1e6 / (kFlyers * kSteps);
  state.counters["step_vs_graph_query"] = steps / queries;
  state.counters["line_tests_per_flyer_step"] = double(tests) / (kFlyers * kSteps);
  state.counters["flyers_routing_at_end"] = routing;
  state.counters["mean_distance_from_start"] = flown / kFlyers;
}
BENCHMARK(BM_FlyersRoutingVersusGraphQueries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
