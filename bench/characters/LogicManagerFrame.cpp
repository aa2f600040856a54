// The game logic's share of a world update: a world of 500 walking
// characters of an ordinary class in the generic characters' group, each with
// its generic logic, with the alarm running and a walking player among them,
// updated for 1,000 frames of 1/60 s. The figure is the time
// of the logic members (the alarm, the money and the manager) per frame, as a
// ratio to the rest of the world update measured in the same run.
#include "WalkerLogicWorld.h"

#include <cstdio>

namespace {

constexpr int kCharacters = 500;
constexpr int kFrames = 1000;
constexpr float kFrameStep = 1.0f / 60.0f;

void Populate() {
  for (int i = 0; i < kCharacters; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Char%d", i);
    Entity* e = new BenchWearer(name, "CrazyGambler", float(i % 25) * 300, float(i / 25) * 300);
    e->SetEntityList("GenChars");
  }
}

void Frames(WalkerLogicTimes& times) {
  WalkerLogicFrames(Populate, Vector3{3600, 0, 3000}, kFrames, kFrameStep, times);
}

void BM_LogicShareOfWorldUpdate(benchmark::State& state) { MeasureWalkerLogic(state, Frames, kFrames); }
BENCHMARK(BM_LogicShareOfWorldUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
