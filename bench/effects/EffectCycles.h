#pragma once

// What the benchmarks of character effects against a plain loop of their
// handle calls share: the run's figures, the allocations counted after the
// first cycle, and the driver that measures both on a headless device with
// the sample's models, every model counted as seen.

#include "EffectData.h"
#include "HeadlessRenderer.h"
#include "Timing.h"

#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/global/Memory.h"
#include "game/global/Random.h"

#include <benchmark/benchmark.h>

struct EffectCyclesRun {
  double seconds = 0;
  long allocations = 0;
};

// Times `cycle(c)` for cycles 0 .. count - 1, counting the allocations made
// from the second cycle on.
template <class Cycle>
EffectCyclesRun TimeCycles(int count, Cycle cycle) {
  EffectCyclesRun run;
  long before = 0;
  run.seconds = CpuSecondsPer(1, [&] {
    for (int c = 0; c < count; ++c) {
      if (c == 1) before = long(g_MemStats.allocations);
      cycle(c);
    }
  });
  run.allocations = long(g_MemStats.allocations) - before;
  return run;
}

// Best of eight runs, over the processors in turn, of `plain()` and
// `effects()` (each an EffectCyclesRun); sets the state's time to the
// effects' and its counters: microseconds a frame over `frames`, the ratio
// named `ratio`, and both allocation counts. False, with the state's error,
// without a device or the sample data.
template <class Plain, class Effects>
bool EffectsVersusPlain(benchmark::State& state, const char* title, const char* copyName, const char* ratio,
                        int frames, Plain plain, Effects effects) {
  HeadlessRenderer renderer;
  if (!renderer.Open(title, 320, 240) || !OpenEffectData("Models", copyName)) {
    state.SkipWithError("no device or no sample data");
    renderer.Close();
    return false;
  }
  const int split = gvR_SplitScreen.value;
  gvR_SplitScreen.value = 1;
  SeedRandom(7);
  EffectCyclesRun fx, loop;
  for (auto _ : state) {
    BestOverProcessors(loop.seconds, fx.seconds, [&](double& a, double& b) {
      const EffectCyclesRun p = plain();
      const EffectCyclesRun e = effects();
      loop.allocations = p.allocations;
      fx.allocations = e.allocations;
      a = p.seconds;
      b = e.seconds;
    });
    state.SetIterationTime(fx.seconds);
  }
  gvR_SplitScreen.value = split;
  CloseEffectData();
  renderer.Close();
  state.counters["us_per_frame"] = fx.seconds * 1e6 / frames;
  state.counters[ratio] = fx.seconds / loop.seconds;
  state.counters["allocs_after_first_cycle"] = double(fx.allocations);
  state.counters["plain_allocs_after_first_cycle"] = double(loop.allocations);
  return true;
}
