#pragma once
// Worlds of walking characters whose logics the benchmarks time: the time of
// the logic members (the alarm, the money and the manager) per frame, as a
// ratio to the rest of the world update measured in the same run.
#include "Timing.h"

#include "game/entities/WalkChar.h"
#include "game/input/ActionSet.h"
#include "game/world/World.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>

// A walking character of a class of the benchmark's choosing. Like the
// walking character, it answers the touched entity that the logics read every
// step among its own attributes, before those of every entity.
class BenchWearer : public WalkChar {
public:
  BenchWearer(const char* name, const char* type, float x, float z) : WalkChar(name, x, 0, z), type_(type) {}
  const char* GetActiveClassName() override { return type_; }
  bool GetSetString(const char* name, const char** value, bool set) override {
    if (set || std::strcmp(name, "CollideEntity") != 0) return WalkChar::GetSetString(name, value, set);
    *value = "";
    return true;
  }

private:
  const char* type_;
};

// A world whose first player the benchmark chooses.
class BenchPlayerWorld : public World {
public:
  void SetPlayer(Entity* e) { players_[0] = e; }
};

// The logic members alone for `frames` frames of `step`, with or without the
// player.
inline double LogicMemberFrames(BenchPlayerWorld* world, Entity* player, int frames, float step) {
  return SecondsPer(1, [&] {
    for (int frame = 0; frame < frames; ++frame) {
      world->SetPlayer(player);
      world->Alarm().Update(step);
      world->Money().Update(step);
      world->Logic().Update(step);
      benchmark::ClobberMemory();
    }
  });
}

// A world with the group logics bound that `populate` fills, a walking
// player of `playerClass` at `playerAt`: `rest` is the world update without
// the logic members, `logic` the members with the player.
template <class Populate>
void WalkerLogicFrames(Populate populate, const Vector3& playerAt, int frames, float step, double& rest,
                       double& logic, const char* playerClass = "Dtritus") {
  auto* world = new BenchPlayerWorld();
  g_World = world;
  world->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000}, Vector3{20000, 20000, 20000});
  world->BindGroupLogics();
  populate();
  Entity* player = new BenchWearer("Player", playerClass, playerAt.x, playerAt.z);
  const double whole = SecondsPer(1, [&] {
    for (int frame = 0; frame < frames; ++frame) world->Update(step);
  });
  rest = std::max(whole - LogicMemberFrames(world, nullptr, frames, step), 1e-9);
  logic = LogicMemberFrames(world, player, frames, step);
  delete world;
  g_World = nullptr;
}

// Runs `frames` (the best of three) under the walking action set and
// reports the logic's time per frame and its ratio to the rest.
template <class Frames>
void MeasureWalkerLogic(benchmark::State& state, Frames frames, int frameCount) {
  const int savedSet = GetCurrentActionSet();
  SetCurrentActionSet(SET_WALK);
  double rest = 0, logic = 0;
  for (auto _ : state) {
    BestOfThree(rest, logic, frames);
    state.SetIterationTime(rest + logic);
  }
  SetCurrentActionSet(savedSet);
  state.counters["logic_us_per_frame"] = logic * 1e6 / frameCount;
  state.counters["logic_vs_rest_of_world"] = logic / rest;
}
