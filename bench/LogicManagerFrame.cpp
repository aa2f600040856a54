// The game logic's share of a world update: a world of 500 walking
// characters in the generic characters' group, with the alarm running and a
// walking player, updated for 1,000 frames of 1/60 s. The figure is the time
// of the logic members (the alarm, the money and the manager) per frame, as a
// ratio to the rest of the world update measured in the same run.
#include "game/entities/WalkChar.h"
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

World* MakeWorld() {
  World* world = new World();
  g_World = world;
  world->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000},
                     Vector3{20000, 20000, 20000});
  world->BindGroupLogics();
  for (int i = 0; i < kCharacters; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Char%d", i);
    Entity* e = world->CreateEntity(name, float(i % 25) * 300, 0, float(i / 25) * 300, "WalkChar");
    e->SetEntityList("GenChars");
  }
  return world;
}

// Whole world updates, and the logic members alone on the same world.
void Frames(double& whole, double& logic) {
  World* world = MakeWorld();
  auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < kFrames; ++frame) world->Update(kFrameStep);
  whole = Seconds(start);
  start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < kFrames; ++frame) {
    world->Alarm().Update(kFrameStep);
    world->Money().Update(kFrameStep);
    world->Logic().Update(kFrameStep);
    benchmark::ClobberMemory();
  }
  logic = Seconds(start);
  delete world;
  g_World = nullptr;
}

void BM_LogicShareOfWorldUpdate(benchmark::State& state) {
  const int savedSet = GetCurrentActionSet();
  SetCurrentActionSet(SET_WALK);
  double whole = 0, logic = 0;
  for (auto _ : state) {
    // The best of three runs: the machine is shared.
    whole = logic = 1e9;
    for (int run = 0; run < 3; ++run) {
      double w, l;
      Frames(w, l);
      whole = std::min(whole, w);
      logic = std::min(logic, l);
    }
    state.SetIterationTime(whole);
  }
  SetCurrentActionSet(savedSet);
  state.counters["logic_us_per_frame"] = logic * 1e6 / kFrames;
  state.counters["logic_vs_rest_of_world"] = logic / std::max(whole - logic, 1e-9);
}
BENCHMARK(BM_LogicShareOfWorldUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
