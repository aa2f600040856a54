// The ship-group logics' share of a world update: four groups of 50 AI ships
// (capture the flag's enemies and friends, the deathmatch, the domination
// enemies with four zones open to them) roaming an outdoor path graph (a
// 10 x 10 lattice of points 4000 apart) in an open map, 1,000 world updates
// of 1/60 s. The figure "logic_vs_rest_of_world" is the time of the logic
// manager per frame as a ratio to the rest of the world update, measured in
// the same run (the goal is 0.1 or less); "orders_per_tick" shows the work.
#include "LogicShare.h"

#include "game/ai/AIEntityGroup.h"
#include "game/ai/Vehicle/AIVehicle.h"
#include "game/ai/Paths/AStar.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Random.h"
#include "game/logic/Ships/DominationZones.h"
#include "game/logic/Ships/ShipOrders.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kShipsPerGroup = 50;
constexpr const char* kGroups[] = {"CTFEnemies", "CTFFriends", "DeathMatch", "DominationEnemies"};
constexpr int kFrames = 1000;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr int kSide = 10;
constexpr float kSpacing = 4000;
constexpr float kHeight = 1000;

int g_busy = 0;

constexpr LatticeLevel kLattice{kSide, kSpacing, kHeight};

Vector3 LatticePoint(int i, int j) { return kLattice.Point(i, j); }

void MakeLevel() {
  SeedRandom(7);
  MakeLatticeWorld(kLattice);
  g_World->BindGroupLogics();
  int index = 0;
  for (const char* group : kGroups)
    for (int s = 0; s < kShipsPerGroup; ++s, ++index) {
      char name[24];
      std::snprintf(name, sizeof name, "%s%d", group, s);
      const Vector3 p = LatticePoint(index % kSide, (index / kSide) % kSide);
      auto* ship = static_cast<Car*>(g_World->CreateEntity(name, p.x + float(index % 7) * 200, p.y, p.z + 300, "Car"));
      StartRoaming(ship);
      ship->SetEntityList(group);
    }
  int lead = 1;
  g_World->FindEntity("CTFEnemies0")->GetSetInt("LLogicIsLeader", &lead, true);
  for (int z = 0; z < MAX_DOMIN_ZONES; ++z) {
    char name[16];
    std::snprintf(name, sizeof name, "Zone%d", z);
    const Vector3 p = LatticePoint(z * 3, 9 - z * 3);
    AddDominationZone(g_World->CreateEntity(name, p.x, p.y, p.z, "WithLife"));
    SetDominationZoneState(z, 2);
  }
}

// How many ships ended busy.
void CountBusyShips() {
  g_busy = 0;
  for (const char* group : kGroups)
    for (int s = 0; s < kShipsPerGroup; ++s) {
      char name[24];
      std::snprintf(name, sizeof name, "%s%d", group, s);
      const int state = VehicleAI(g_World->FindEntity(name))->GetState();
      g_busy += state == FIGHTING || state == CHASE || state == RACE || state == FIGHTING_FREEZE;
    }
}

void Frames(double& rest, double& logic) {
  LogicShareFrames(MakeLevel, CountBusyShips, kFrames, kFrameStep, rest, logic);
  DropLatticeWorld();
}

void BM_ShipGroupLogicsShareOfWorldUpdate(benchmark::State& state) {
  if (MeasureLogicShare(state, kLattice, "/tmp/olvex-shipgroups-XXXXXX", Frames, kFrames, kFrameStep))
    state.counters["ships_busy_at_end"] = g_busy;
}
BENCHMARK(BM_ShipGroupLogicsShareOfWorldUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
