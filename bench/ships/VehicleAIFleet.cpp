// 100 AI ships roaming an outdoor path graph (a 10 x 10 lattice of points
// 4000 apart, each linked to its neighbours) in an open map, 1,000 fixed
// world updates of 0.05 s, against the same world with the same ships and no
// AI. The map's line tests are counted (and answered "clear") for both the
// agents and the graph. Prints "ai_vs_no_ai" (the goal is 3 or less) and
// "line_tests_per_ship_second".
#include "BenchQuiet.h"
#include "LatticeLevel.h"
#include "Timing.h"

#include "game/ai/AIEntityGroup.h"
#include "game/ai/Vehicle/AIVehicle.h"
#include "game/ai/Paths/AStar.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/ai/Paths/PathGraphFile.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Random.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kShips = 100;
constexpr int kSteps = 1000;
constexpr float kStep = 0.05f;
constexpr int kSide = 10;
constexpr float kSpacing = 4000;
constexpr float kHeight = 1000;

long g_lineTests = 0;

bool CountedLineTest(const Vector3&, const Vector3&) {
  ++g_lineTests;
  return false;
}

constexpr LatticeLevel kLattice{kSide, kSpacing, kHeight};

Vector3 LatticePoint(int i, int j) { return kLattice.Point(i, j); }

// Processor seconds of the world's updates, the line tests they asked and how many
// ships still roam at the end.
double FleetSeconds(bool withAI, long& lineTests, int& roaming) {
  SeedRandom(7);
  MakeLatticeWorld(kLattice);
  for (int s = 0; s < kShips; ++s) {
    char name[16];
    std::snprintf(name, sizeof name, "S%d", s);
    const Vector3 p = LatticePoint(s % kSide, s / kSide);
    auto* ship = static_cast<Car*>(g_World->CreateEntity(name, p.x + 300, p.y, p.z + 300, "Car"));
    if (withAI) StartRoaming(ship);
  }
  g_lineTests = 0;
  const double seconds = CpuSecondsPer(1, [&] {
    for (int step = 0; step < kSteps; ++step) g_World->Update(kStep);
  });
  lineTests = g_lineTests;
  roaming = 0;
  for (int s = 0; s < kShips && withAI; ++s) {
    char name[16];
    std::snprintf(name, sizeof name, "S%d", s);
    roaming += VehicleAI(g_World->FindEntity(name))->GetState() == IN_ROUTE;
  }
  DropLatticeWorld();
  return seconds;
}

void BM_AIShipsVersusNoAI(benchmark::State& state) {
  QuietGameOutput();
  const LatticeSetting setting(kLattice, "/tmp/olvex-fleet-XXXXXX", &g_lineTests, CountedLineTest);
  if (!setting.Ready()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  double withAI = 0, without = 0;
  long tests = 0, ignored = 0;
  int roaming = 0, none = 0;
  for (auto _ : state) {
    BestOfThree(withAI, without, [&](double& a, double& b) {
      a = FleetSeconds(true, tests, roaming);
      b = FleetSeconds(false, ignored, none);
    });
    state.SetIterationTime(withAI);
  }
  state.counters["ms_per_update"] = withAI * 1e3 / kSteps;
  state.counters["ai_vs_no_ai"] = withAI / without;
  state.counters["ships_roaming_at_end"] = roaming;
  state.counters["line_tests_per_ship_second"] = double(tests) / (kShips * kSteps * kStep);
}
BENCHMARK(BM_AIShipsVersusNoAI)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
