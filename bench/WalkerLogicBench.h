#pragma once
#include "Timing.h"

#include "game/entities/WalkChar.h"
#include "game/input/ActionSet.h"
#include "game/world/World.h"

#include <benchmark/benchmark.h>
#include <cstring>

// A walking character of a class of the benchmark's choosing. Like the
// walking character, it answers the touched entity that the logics read every
// step among its own attributes, before those of every entity.
class LogicBenchWearer : public WalkChar {
public:
  LogicBenchWearer(const char* name, const char* type, float x, float z) : WalkChar(name, x, 0, z), type_(type) {}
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
class LogicBenchWorld : public World {
public:
  void SetPlayer(Entity* e) { players_[0] = e; }
};

// Runs `frames(rest, logic)` (the best of three) with the walking action set
// and reports the logic's time per frame and its ratio to the rest.
template <class Frames> void ReportWalkerLogicShare(benchmark::State& state, Frames frames, int frameCount) {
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
