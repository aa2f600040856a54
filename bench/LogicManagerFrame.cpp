// The game logic's share of a world update: a world of 500 walking
// characters of an ordinary class in the generic characters' group, each with
// its generic logic, with the alarm running and a walking player among them,
// updated for 1,000 frames of 1/60 s. The figure is the time
// of the logic members (the alarm, the money and the manager) per frame, as a
// ratio to the rest of the world update measured in the same run.
#include "WalkerLogicWorld.h"

#include "game/input/ActionSet.h"

namespace {

constexpr int kFrames = 1000;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr WalkerCrowd kCrowd{500, "Human", "GenChars", "Dtritus", 3600, 3000};

void Frames(double& rest, double& logic) { WalkerLogicShare(kCrowd, kFrames, kFrameStep, rest, logic); }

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
