// The small police's share of a world update: 50 officers in "PoliceSmall",
// each with its police logic, and a walking player among them, updated for
// 1,000 frames of 1/60 s. With argument 0 the player wears a tolerated class
// and the officers patrol and watch him; with 1 he wears a forbidden one, so
// the officers who see him raise the alarm, accuse him and call the Gears.
// The figure is the time of the logic members (the alarm, the money and the
// manager) per frame, as a ratio to the rest of the world update measured in
// the same run.
#include "WalkerLogicWorld.h"

#include "game/input/ActionSet.h"
#include "game/logic/AlarmStatus.h"

namespace {

constexpr int kFrames = 1000;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr WalkerCrowd kTolerated{50, "Police", "PoliceSmall", "Police", 3600, 300};
constexpr WalkerCrowd kDisguised{50, "Police", "PoliceSmall", "Dtritus", 3600, 300};

void ToleratedFrames(double& rest, double& logic) { WalkerLogicShare(kTolerated, kFrames, kFrameStep, rest, logic); }
void DisguisedFrames(double& rest, double& logic) { WalkerLogicShare(kDisguised, kFrames, kFrameStep, rest, logic); }

void BM_SmallPoliceShareOfWorldUpdate(benchmark::State& state) {
  const int savedSet = GetCurrentActionSet();
  SetCurrentActionSet(SET_WALK);
  gvGuaranteedChars.value.Assign(",Police,");
  double rest = 0, logic = 0;
  for (auto _ : state) {
    BestOfThree(rest, logic, state.range(0) ? DisguisedFrames : ToleratedFrames);
    state.SetIterationTime(rest + logic);
  }
  gvGuaranteedChars.value.Assign("");
  SetCurrentActionSet(savedSet);
  state.counters["logic_us_per_frame"] = logic * 1e6 / kFrames;
  state.counters["logic_vs_rest_of_world"] = logic / rest;
}
BENCHMARK(BM_SmallPoliceShareOfWorldUpdate)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
