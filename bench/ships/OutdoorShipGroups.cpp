// The outdoor ship groups' share of a world update: 200 traffic ships, 20
// police ships hunting the player under a full alarm, 20 enemies, 10
// friends and 20 junkyard defenders (10 Mosquitos, 10 MadHunters) roaming
// an outdoor path graph (a 10 x 10 lattice of points 4000 apart) in an open
// map around the player's ship, 1,000 world updates of 1/60 s. The figure
// "logic_vs_rest_of_world" is the time of the logic manager per frame as a
// ratio to the rest of the world update, measured in the same run (the goal
// is 0.2 or less); "orders_per_tick" shows the work.
#include "LogicShare.h"

#include "game/ai/Vehicle/AIVehicle.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Random.h"
#include "game/input/ActionSet.h"
#include "game/logic/Ships/ShipOrders.h"
#include "game/world/World.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

struct GroupSize {
  const char* group;
  int ships;
};
constexpr GroupSize kGroups[] = {{"Traffic", 200}, {"OutCop", 20},    {"Enemies", 20},
                                 {"Friends", 10},  {"Mosquitos", 10}, {"MadHunters", 10}};
constexpr int kFrames = 1000;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr LatticeLevel kLattice{10, 4000, 1000};

void MakeLevel() {
  SeedRandom(7);
  MakeLatticeWorld(kLattice);
  g_World->BindGroupLogics();
  SetCurrentActionSet(SET_RACER);
  const Vector3 centre = kLattice.Point(5, 5);
  auto* player = static_cast<Car*>(g_World->CreateEntity("Player", centre.x, centre.y, centre.z, "Car"));
  player->UsrControl = 0;
  gvTrafficNumber.value = kGroups[0].ships;
  int index = 0;
  for (const GroupSize& g : kGroups) {
    for (int s = 0; s < g.ships; ++s, ++index) {
      char name[24];
      std::snprintf(name, sizeof name, "%s%d", g.group, s);
      const Vector3 p = kLattice.Point(index % 10, (index / 10) % 10);
      auto* ship = static_cast<Car*>(g_World->CreateEntity(name, p.x + float(index % 7) * 200, p.y, p.z + 300, "Car"));
      StartRoaming(ship);
      ship->SetEntityList(g.group);
      double x = p.x, y = p.y, z = p.z;
      ship->GetSetVector("LLogicLairPos", &x, &y, &z, true);
    }
  }
  g_World->Update(kFrameStep); // player 0 is known from here on
  g_World->Alarm().SetLevel(1);
}

void Frames(double& rest, double& logic) {
  LogicShareFrames(MakeLevel, [] {}, kFrames, kFrameStep, rest, logic);
  DropLatticeWorld();
  gvTrafficNumber.value = gvTrafficNumber.def;
}

void BM_OutdoorShipGroupsShareOfWorldUpdate(benchmark::State& state) {
  MeasureLogicShare(state, kLattice, "/tmp/olvex-outdoorgroups-XXXXXX", Frames, kFrames, kFrameStep);
}
BENCHMARK(BM_OutdoorShipGroupsShareOfWorldUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
