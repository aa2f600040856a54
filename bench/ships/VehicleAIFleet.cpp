// 100 AI ships roaming an outdoor path graph (a 10 x 10 lattice of points
// 4000 apart, each linked to its neighbours) in an open map, 1,000 fixed
// world updates of 0.05 s, against the same world with the same ships and no
// AI. Without AI the ships are flown by the stick inputs their pilots gave
// in the AI run just before, replayed update by update: they fly the same
// routes at the same speeds and meet each other as often, so the figure
// counts the AI's own work, not the flight and collisions it causes.
// The map's line tests are counted (and answered "clear") for both the
// agents and the graph. Prints "ai_vs_no_ai" (the goal is 3 or less),
// "line_tests_per_ship_second" and "replay_drift" (how far, at most, a
// replayed ship ended from where its AI flew it).
#include "BenchQuiet.h"
#include "LatticeLevel.h"
#include "StickReplay.h"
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
// ships still roam at the end. An AI run writes `log`; a run without replays it
// and gives in `drift` the farthest a ship ended from its AI run's end.
double FleetSeconds(bool withAI, FlightLog& log, long& lineTests, int& roaming, float& drift) {
  SeedRandom(7);
  MakeLatticeWorld(kLattice);
  Car* ships[kShips];
  for (int s = 0; s < kShips; ++s) {
    char name[16];
    std::snprintf(name, sizeof name, "S%d", s);
    const Vector3 p = LatticePoint(s % kSide, s / kSide);
    ships[s] = static_cast<Car*>(g_World->CreateEntity(name, p.x + 300, p.y, p.z + 300, "Car"));
    if (withAI) StartRoaming(ships[s]);
  }
  g_lineTests = 0;
  const double seconds = CpuSecondsPer(1, [&] {
    for (int step = 0; step < kSteps; ++step) {
      if (!withAI) log.Replay(step, ships);
      g_World->Update(kStep);
      if (withAI) log.Record(step, ships);
    }
  });
  lineTests = g_lineTests;
  roaming = 0;
  for (int s = 0; s < kShips && withAI; ++s) roaming += VehicleAI(ships[s])->GetState() == IN_ROUTE;
  drift = withAI ? 0 : log.Drift(ships);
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
  FlightLog log(kShips, kSteps);
  double withAI = 0, without = 0;
  long tests = 0, ignored = 0;
  int roaming = 0, none = 0;
  float drift = 0, unused = 0;
  for (auto _ : state) {
    BestOfThree(withAI, without, [&](double& a, double& b) {
      a = FleetSeconds(true, log, tests, roaming, unused);
      b = FleetSeconds(false, log, ignored, none, drift);
    });
    state.SetIterationTime(withAI);
  }
  state.counters["ms_per_update"] = withAI * 1e3 / kSteps;
  state.counters["ai_vs_no_ai"] = withAI / without;
  state.counters["ships_roaming_at_end"] = roaming;
  state.counters["line_tests_per_ship_second"] = double(tests) / (kShips * kSteps * kStep);
  state.counters["replay_drift"] = drift;
}
BENCHMARK(BM_AIShipsVersusNoAI)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
