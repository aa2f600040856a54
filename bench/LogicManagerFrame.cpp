// The game logic's share of a world update: a world of 500 walking
// characters of an ordinary class in the generic characters' group, each with
// its generic logic, with the alarm running and a walking player among them,
// updated for 1,000 frames of 1/60 s. The figure is the time
// of the logic members (the alarm, the money and the manager) per frame, as a
// ratio to the rest of the world update measured in the same run.
#include "BenchWalkers.h"
#include "Timing.h"

#include "game/input/ActionSet.h"
#include "game/world/World.h"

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

BenchWorld* MakeWorld() {
  BenchWorld* world = new BenchWorld();
  g_World = world;
  world->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000}, Vector3{20000, 20000, 20000});
  world->BindGroupLogics();
  for (int i = 0; i < kCharacters; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Char%d", i);
    Entity* e = new Wearer(name, "Human", float(i % 25) * 300, float(i / 25) * 300);
    e->SetEntityList("GenChars");
  }
  return world;
}

// The logic members alone for all frames, with or without the player.
double LogicFrames(BenchWorld* world, Entity* player) {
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
  BenchWorld* world = MakeWorld();
  Entity* player = new Wearer("Player", "Dtritus", 3600, 3000);
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < kFrames; ++frame) world->Update(kFrameStep);
  const double whole = Seconds(start);
  rest = std::max(whole - LogicFrames(world, nullptr), 1e-9);
  logic = LogicFrames(world, player);
  delete world;
  g_World = nullptr;
}

void BM_LogicShareOfWorldUpdate(benchmark::State& state) {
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
BENCHMARK(BM_LogicShareOfWorldUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
