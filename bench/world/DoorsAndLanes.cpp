// Two per-step paths of the level's scenery, each against its bare part in
// the same run:
// - a door pass (AutoDoorSlot with 24 walkers about the door) against the
//   bare sphere query of the same radius visiting what it finds; prints
//   "door_vs_query", goal 1.5 or less;
// - a traffic ship's moves inside its lane's capsule against bare map slides
//   of the same moves; prints "lane_vs_slide", goal 0.5 or less.
#include "BenchMapFloor.h"
#include "Timing.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActClassList.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/VehicleTraffic.h"
#include "game/entities/WithLife.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kPasses = 20000;
constexpr int kWalkers = 24;

// A walking character as the doors see one.
class BenchWalker : public WithLife {
public:
  BenchWalker(const char* name, const Vector3& p) : WithLife(name, p.x, p.y, p.z) {
    SetCMask(CMASK_WALKER);
    Sphere().SetRadius(20);
    SetPos(p);
  }
  bool IsType(const char* type) const override { return std::strcmp(type, "WalkChar") == 0 || WithLife::IsType(type); }
};

void Put(cActClass& cls, const char* name, const char* text) {
  double number = 0;
  int integer = 0;
  cls.GetSetVar(name, true, &text, &number, &integer);
}

void Put(cAction& action, const char* name, const char* text, int integer) {
  double number = integer;
  action.GetSetVar(name, true, &text, &number, &integer);
}

void NoVisit(Entity*, void*) {}

void BM_DoorPassVersusSphereQuery(benchmark::State& state) {
  const std::string failure = EnterCopyOfRootFolder("Models/Misc", "olvex-bench-doors");
  if (!failure.empty()) {
    state.SkipWithError(failure.c_str());
    return;
  }
  OpenPackFile("Data", "", 0);
  g_World = new World();
  g_World->Grid().Init(Vector3{-5000, -1000, -5000}, Vector3{5000, 1000, 5000}, Vector3{1000, 1000, 1000});
  InitActClassList();
  cActClass* cls = ActClassList->AddClass("BenchDoor");
  Put(*cls, "ModelFilePath", "Models/Misc/Door/Door.M3D");
  for (const char* name : {"Closed", "Open", "Opened", "Close"}) {
    cAction* action = cls->AddAction(name);
    const std::string anim = std::string("Models/Misc/Door/Door_") + name + ".M3D";
    Put(*action, "AnmFilePath", anim.c_str(), 0);
    Put(*action, "isLoop", "", name[std::strlen(name) - 1] == 'd' ? 1 : 0);
  }
  Put(*cls, "DefAction", "Closed");
  auto* door = new WithLife("BenchDoor", 0, 0, 0);
  door->SetActCtrl("BenchDoor");
  for (int i = 0; i < kWalkers; ++i) {
    const float a = 2 * kPi * i / kWalkers, r = 40.0f + 30.0f * (i % 8);
    char name[16];
    std::snprintf(name, sizeof name, "W%d", i);
    new BenchWalker(name, Vector3{r * std::sin(a), 0, r * std::cos(a)});
  }
  // Indoors a door works without a player 0.
  const int outdoor = gvIsMapOutDoor.value;
  gvIsMapOutDoor = 0;
  cPy_Function slot;
  slot.SetFunc("!AutoDoorSlot");
  double pass = 0, bare = 0;
  for (auto _ : state) {
    // Rounds taking turns, each side keeping its quickest: a burst of load on
    // the shared machine slows a round, not the ratio.
    pass = bare = 1e9;
    for (int run = 0; run < 10; ++run) {
      pass = std::min(pass, CpuSecondsPer(kPasses, [&] {
                        slot.AddParamString("BenchDoor");
                        slot.AddParamFloat(0.05f);
                        slot.Execute();
                      }));
      bare = std::min(bare, CpuSecondsPer(kPasses, [&] {
                        g_World->SphereVisit(CMASK_VEHICLE | CMASK_WALKER, Vector3{0, 0, 0}, 60, true, NoVisit, nullptr);
                      }));
    }
    state.SetIterationTime(pass * kPasses);
  }
  state.counters["us_per_door_pass"] = pass * 1e6;
  state.counters["door_vs_query"] = pass / bare;
  gvIsMapOutDoor = outdoor;
  delete g_World;
  g_World = nullptr;
  DoneActClassList();
  ClosePacks();
}
BENCHMARK(BM_DoorPassVersusSphereQuery)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

struct Move {
  Vector3 from, to;
};

void BM_LaneMoveVersusMapSlide(benchmark::State& state) {
  BenchMapFloor floor;
  if (!floor.Open(state, kSampleMap)) return;
  const BoundingBox box = floor.floor()->Extens;
  const Vector3 lo = box.min, hi = box.max;
  // Moves across the map at mid height, the lane along them.
  std::vector<Move> moves;
  const int kMoves = 20000;
  const float y = (lo.y + hi.y) / 2, z = (lo.z + hi.z) / 2;
  for (int i = 0; i < kMoves; ++i) {
    const float x = lo.x + (hi.x - lo.x) * (i % 1000) / 1000.0f;
    moves.push_back({Vector3{x, y, z}, Vector3{x + 90, y, z + 5}});
  }
  g_World = new World();
  auto* ship = new Car("Lane", 0, 0, 0);
  VehicleTraffic& lane = ship->Traffic();
  lane.SetActive(true);
  lane.Begin = Vector3{lo.x, y, z};
  lane.End = Vector3{hi.x, y, z};
  SphereCollisionCache laneCache, slideCache;
  Vector3 out;
  double moved = 0, slid = 0;
  for (auto _ : state) {
    moved = slid = 1e9;
    for (int run = 0; run < 3; ++run) {
      moved = std::min(moved, SecondsPer(1, [&] {
                         for (const Move& m : moves) lane.MoveSphere(m.from, m.to, 150, out, 5000, &laneCache);
                       }));
      slid = std::min(slid, SecondsPer(1, [&] {
                        for (const Move& m : moves) WorldSphereCollisionSlide(&m.from, &m.to, 150, &out, &slideCache);
                      }));
    }
    state.SetIterationTime(moved);
  }
  state.counters["lane_vs_slide"] = moved / slid;
  lane.SetActive(false);
  delete g_World;
  g_World = nullptr;
}
BENCHMARK(BM_LaneMoveVersusMapSlide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
