// The indoor police's share of a world update: 20 sentinels, 20 Gears and 50
// small police officers (made through the generic logic factory) around a
// walking player the police want, with the alarm on, updated for 1,000
// frames of 1/60 s. The figure is the time of the logic manager per frame
// (with the player) as a ratio to the rest of the world update (without the
// manager) measured in the same run.
#include "Timing.h"

#include "game/entities/WalkChar.h"
#include "game/input/ActionSet.h"
#include "game/world/World.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kSentinels = 20;
constexpr int kGears = 20;
constexpr int kOfficers = 50;
constexpr int kFrames = 1000;
constexpr float kFrameStep = 1.0f / 60.0f;

// A walking character of a class of the benchmark's choosing that touches
// nobody (the logics read it every step).
class Wearer : public WalkChar {
public:
  Wearer(const char* name, const char* type, float x, float z) : WalkChar(name, x, 0, z), type_(type) {}
  const char* GetActiveClassName() override { return type_; }
  bool GetSetString(const char* name, const char** value, bool set) override {
    if (set || std::strcmp(name, "CollideEntity") != 0) return WalkChar::GetSetString(name, value, set);
    *value = "";
    return true;
  }

private:
  const char* type_;
};

class BenchWorld : public World {
public:
  void SetPlayer(Entity* e) { players_[0] = e; }
};

void Populate(const char* prefix, const char* type, const char* group, int count, float z) {
  for (int i = 0; i < count; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "%s%d", prefix, i);
    (new Wearer(name, type, float(i % 10) * 400 - 2000, z + float(i / 10) * 400))->SetEntityList(group);
  }
}

BenchWorld* MakeWorld() {
  BenchWorld* world = new BenchWorld();
  g_World = world;
  world->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000}, Vector3{20000, 20000, 20000});
  world->BindGroupLogics();
  Populate("Sentinel", "Sentinel", "Sentinel", kSentinels, 600);
  Populate("Gear", "Gear", "Gear", kGears, 2000);
  Populate("Police", "Police", "PoliceSmall", kOfficers, -3000);
  return world;
}

void WantThePlayer(BenchWorld* world, Entity* player) {
  world->SetPlayer(player);
  cAlarmStatus& alarm = world->Alarm();
  alarm.On = true;
  alarm.Level = 1;
  alarm.IsWantedChar = true;
}

double ManagerFrames(BenchWorld* world, Entity* player) {
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < kFrames; ++frame) {
    WantThePlayer(world, player);
    world->Logic().Update(kFrameStep);
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Frames(double& rest, double& logic) {
  BenchWorld* world = MakeWorld();
  Entity* player = new Wearer("Player", "Dtritus", 0, 0);
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < kFrames; ++frame) {
    WantThePlayer(world, player);
    world->Update(kFrameStep);
  }
  const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The world update drops a player that no user controls: the manager's
  // share in it is measured the same way.
  rest = std::max(whole - ManagerFrames(world, nullptr), 1e-9);
  logic = ManagerFrames(world, player);
  delete world;
  g_World = nullptr;
}

void BM_IndoorPoliceShareOfWorldUpdate(benchmark::State& state) {
  const int savedSet = GetCurrentActionSet();
  SetCurrentActionSet(SET_WALK);
  double rest = 0, logic = 0;
  for (auto _ : state) {
    BestOfThree(rest, logic, Frames);
    state.SetIterationTime(rest + logic);
  }
  SetCurrentActionSet(savedSet);
  state.counters["logic_us_per_frame"] = logic * 1e6 / kFrames;
  state.counters["logic_vs_rest_of_world"] = logic / rest;
}
BENCHMARK(BM_IndoorPoliceShareOfWorldUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
