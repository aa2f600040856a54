// The small police's share of a world update: 50 officers in "PoliceSmall",
// each with its police logic, and a walking player among them, updated for
// 1,000 frames of 1/60 s. With argument 0 the player wears a tolerated class
// and the officers patrol and watch him; with 1 he wears a forbidden one, so
// the officers who see him raise the alarm, accuse him and call the Gears.
// The figure is the time of the logic members (the alarm, the money and the
// manager) per frame, as a ratio to the rest of the world update measured in
// the same run.
#include "WalkerLogicWorld.h"

#include "game/world/AlarmStatus.h"

#include <cstdio>

namespace {

constexpr int kOfficers = 50;
constexpr int kFrames = 1000;
constexpr float kFrameStep = 1.0f / 60.0f;

void PopulateOfficers() {
  for (int i = 0; i < kOfficers; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Char%d", i);
    Entity* e = new BenchWearer(name, "Police", float(i % 25) * 300, float(i / 25) * 300);
    e->SetEntityList("PoliceSmall");
  }
}

void ToleratedFrames(WalkerLogicTimes& times) {
  WalkerLogicFrames(PopulateOfficers, Vector3{3600, 0, 300}, kFrames, kFrameStep, times, "Police");
}
void DisguisedFrames(WalkerLogicTimes& times) {
  WalkerLogicFrames(PopulateOfficers, Vector3{3600, 0, 300}, kFrames, kFrameStep, times, "Dtritus");
}

void BM_SmallPoliceShareOfWorldUpdate(benchmark::State& state) {
  gvGuaranteedChars.value.Assign(",Police,");
  MeasureWalkerLogic(state, state.range(0) ? DisguisedFrames : ToleratedFrames, kFrames);
  gvGuaranteedChars.value.Assign("");
}
BENCHMARK(BM_SmallPoliceShareOfWorldUpdate)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
