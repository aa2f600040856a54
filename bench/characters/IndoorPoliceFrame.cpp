// The indoor police's share of a world update: 20 sentinels, 20 Gears and 50
// small police officers (made through the generic logic factory) around a
// walking player the police want, with the alarm on, updated for 1,000
// frames of 1/60 s. The figure is the time of the logic manager per frame
// (with the player) as a ratio to the rest of the world update (without the
// manager) measured in the same run.
#include "WalkerLogicWorld.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kSentinels = 20;
constexpr int kGears = 20;
constexpr int kOfficers = 50;
constexpr int kFrames = 1000;
constexpr float kFrameStep = 1.0f / 60.0f;

void Populate(const char* prefix, const char* type, const char* group, int count, float z) {
  for (int i = 0; i < count; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "%s%d", prefix, i);
    (new BenchWearer(name, type, float(i % 10) * 400 - 2000, z + float(i / 10) * 400))->SetEntityList(group);
  }
}

BenchPlayerWorld* MakeWorld() {
  BenchPlayerWorld* world = new BenchPlayerWorld();
  g_World = world;
  world->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000}, Vector3{20000, 20000, 20000});
  world->BindGroupLogics();
  Populate("Sentinel", "Sentinel", "Sentinel", kSentinels, 600);
  Populate("Gear", "Gear", "Gear", kGears, 2000);
  Populate("Police", "Police", "PoliceSmall", kOfficers, -3000);
  return world;
}

void WantThePlayer(BenchPlayerWorld* world, Entity* player) {
  world->SetPlayer(player);
  cAlarmStatus& alarm = world->Alarm();
  alarm.On = true;
  alarm.Level = 1;
  alarm.IsWantedChar = true;
}

double ManagerFrames(BenchPlayerWorld* world, Entity* player) {
  const double start = CpuSeconds();
  for (int frame = 0; frame < kFrames; ++frame) {
    WantThePlayer(world, player);
    world->Logic().Update(kFrameStep);
    benchmark::ClobberMemory();
  }
  return CpuSeconds() - start;
}

void Frames(WalkerLogicTimes& times) {
  BenchPlayerWorld* world = MakeWorld();
  Entity* player = new BenchWearer("Player", "Dtritus", 0, 0);
  const double start = CpuSeconds();
  for (int frame = 0; frame < kFrames; ++frame) {
    WantThePlayer(world, player);
    world->Update(kFrameStep);
  }
  times.whole = CpuSeconds() - start;
  // The world update drops a player that no user controls: the manager's
  // share in it is measured the same way.
  times.logicInWorld = ManagerFrames(world, nullptr);
  times.logic = ManagerFrames(world, player);
  delete world;
  g_World = nullptr;
}

void BM_IndoorPoliceShareOfWorldUpdate(benchmark::State& state) { MeasureWalkerLogic(state, Frames, kFrames); }
BENCHMARK(BM_IndoorPoliceShareOfWorldUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
