#pragma once
// Worlds of walking characters whose logics the benchmarks time: the time of
// the logic members (the alarm, the money and the manager) per frame, as a
// ratio to the rest of the world update measured in the same run: the world
// update of the same characters without their logics.
#include "CoreRounds.h"
#include "Timing.h"

#include "game/entities/Char/WalkChar.h"
#include "game/input/ActionSet.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/world/World.h"

#include <algorithm>
#include <benchmark/benchmark.h>

// A walking character of a class of the benchmark's choosing.
class BenchWearer : public WalkChar {
public:
  BenchWearer(const char* name, const char* type, float x, float z) : WalkChar(name, x, 0, z), type_(type) {}
  const char* GetActiveClassName() override { return type_; }

private:
  const char* type_;
};

// A world whose first player the benchmark chooses.
class BenchPlayerWorld : public World {
public:
  void SetPlayer(Entity* e) { players_[0] = e; }
};

// One run's figures, in seconds of the thread's processor time (the machine
// is shared): the world update the logic is compared with, the logic
// members' share in it (none when it runs without them), and the logic
// members with the player.
struct WalkerLogicTimes {
  double whole = 0;
  double logicInWorld = 0;
  double logic = 0;
};

// The logic members alone for `frames` frames of `step`, with or without the
// player.
inline double LogicMemberFrames(BenchPlayerWorld* world, Entity* player, int frames, float step) {
  const double start = CpuSeconds();
  for (int frame = 0; frame < frames; ++frame) {
    world->SetPlayer(player);
    world->Alarm().Update(step);
    world->Money().Update(step);
    world->Logic().Update(step);
    benchmark::ClobberMemory();
  }
  return CpuSeconds() - start;
}

// A world that `populate` fills and a walking player of `playerClass` at
// `playerAt`, with or without the group logics bound (without them nobody
// joins a group and no logic runs).
template <class Populate>
BenchPlayerWorld* MakeWalkerLogicWorld(Populate populate, const Vector3& playerAt, const char* playerClass,
                                       bool logics, Entity** player) {
  auto* world = new BenchPlayerWorld();
  g_World = world;
  world->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000}, Vector3{20000, 20000, 20000});
  if (logics) world->BindGroupLogics();
  populate();
  *player = new BenchWearer("Player", playerClass, playerAt.x, playerAt.z);
  return world;
}

// The world update of the same characters without their logics, and the
// logic members of the world with them, timed as `times` tells. Subtracting
// the logic's own time from a world update with the logics would leave too
// much: inside the update the logic costs more than alone (it meets its
// objects colder), and what it leaves would be counted as the rest.
template <class Populate>
void WalkerLogicFrames(Populate populate, const Vector3& playerAt, int frames, float step, WalkerLogicTimes& times,
                       const char* playerClass = "Dtritus") {
  Entity* player = nullptr;
  BenchPlayerWorld* world = MakeWalkerLogicWorld(populate, playerAt, playerClass, false, &player);
  double start = CpuSeconds();
  for (int frame = 0; frame < frames; ++frame) world->Update(step);
  times.whole = CpuSeconds() - start;
  times.logicInWorld = 0;
  delete world;
  world = MakeWalkerLogicWorld(populate, playerAt, playerClass, true, &player);
  for (int frame = 0; frame < frames; ++frame) world->Update(step);
  times.logic = LogicMemberFrames(world, player, frames, step);
  delete world;
  g_World = nullptr;
}

// Runs `frames` seven times under the walking action set and reports the
// logic's time per frame and its ratio to the rest of the world update.
// Each figure is the least of its seven: the rest is the least whole update
// less the least logic in it, as the least of the differences would take the
// run whose logic a busy moment slowed. On a loaded machine the logic's
// bursts (a step of many characters of many kinds every few frames) slow
// down far more than the even world update, in spells longer than a run
// that hold one processor: the runs take turns over the processors.
template <class Frames>
void MeasureWalkerLogic(benchmark::State& state, Frames frames, int frameCount) {
  const int savedSet = GetCurrentActionSet();
  SetCurrentActionSet(SET_WALK);
  double rest = 0, logic = 0;
  for (auto _ : state) {
    WalkerLogicTimes best{1e9, 1e9, 1e9};
    CoreRounds cores;
    for (int run = 0; run < 7; ++run) {
      cores.Enter(run);
      WalkerLogicTimes times;
      frames(times);
      best.whole = std::min(best.whole, times.whole);
      best.logicInWorld = std::min(best.logicInWorld, times.logicInWorld);
      best.logic = std::min(best.logic, times.logic);
    }
    rest = std::max(best.whole - best.logicInWorld, 1e-9);
    logic = best.logic;
    state.SetIterationTime(rest + logic);
  }
  SetCurrentActionSet(savedSet);
  state.counters["logic_us_per_frame"] = logic * 1e6 / frameCount;
  state.counters["rest_us_per_frame"] = rest * 1e6 / frameCount;
  state.counters["logic_vs_rest_of_world"] = logic / rest;
}
