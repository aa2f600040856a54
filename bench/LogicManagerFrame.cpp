// The game logic's share of a world update: a world of 500 walking
// characters of an ordinary class in the generic characters' group, each with
// its generic logic, with the alarm running and a walking player among them,
// updated for 1,000 frames of 1/60 s. The figure is the time
// of the logic members (the alarm, the money and the manager) per frame, as a
// ratio to the rest of the world update measured in the same run.
#include "WalkerLogicBench.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kCharacters = 500;
constexpr int kFrames = 1000;
constexpr float kFrameStep = 1.0f / 60.0f;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

LogicBenchWorld* MakeWorld() {
  LogicBenchWorld* world = new LogicBenchWorld();
  g_World = world;
  world->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000}, Vector3{20000, 20000, 20000});
  world->BindGroupLogics();
  for (int i = 0; i < kCharacters; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Char%d", i);
    Entity* e = new LogicBenchWearer(name, "Human", float(i % 25) * 300, float(i / 25) * 300);
    e->SetEntityList("GenChars");
  }
  return world;
}

// The logic members alone for all frames, with or without the player.
double LogicFrames(LogicBenchWorld* world, Entity* player) {
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < kFrames; ++frame) {
    world->SetPlayer(player);
    world->Alarm().Update(kFrameStep);
    world->Money().Update(kFrameStep);
    world->Logic().Update(kFrameStep);
    benchmark::ClobberMemory();
  }
  return Seconds(start);
}

// The rest of the world update, and the logic members with the player.
void Frames(double& rest, double& logic) {
  LogicBenchWorld* world = MakeWorld();
  Entity* player = new LogicBenchWearer("Player", "Dtritus", 3600, 3000);
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < kFrames; ++frame) world->Update(kFrameStep);
  const double whole = Seconds(start);
  rest = std::max(whole - LogicFrames(world, nullptr), 1e-9);
  logic = LogicFrames(world, player);
  delete world;
  g_World = nullptr;
}

void BM_LogicShareOfWorldUpdate(benchmark::State& state) { ReportWalkerLogicShare(state, Frames, kFrames); }
BENCHMARK(BM_LogicShareOfWorldUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
