// The statistics pages of R_ShowInfo drawn on engine frames headless: the
// time of a frame with each page against a frame that draws one line of text
// (one draw) in the same run, and the draw calls a page adds.

#include "BenchEngine.h"
#include "Timing.h"

#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/screen/EngineFonts.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kFrames = 10;

bool OneLine() {
  EngineDebugText(2, 10, 16, 0, 0xFFFFFFFF, "tri: %d %d %d %d %d %d %d %d", 1, 2, 3, 4, 5, 6, 7, 8);
  return true;
}

double FramesSeconds(int level, EngineCallback callback, unsigned& drawCalls) {
  gvR_ShowInfo = level;
  SetEngineCallback(callback, 1);
  unsigned before = Grafico2DDrawCalls();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; ++i) RenderEngine3D();
  drawCalls = (Grafico2DDrawCalls() - before) / kFrames;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_StatisticsPageVersusOneLine(benchmark::State& state) {
  const int level = int(state.range(0));
  BenchEngine engine;
  if (!engine.Start()) {
    state.SkipWithError("no game root or video");
    return;
  }
  double pageSeconds = 0, lineSeconds = 0;
  unsigned pageCalls = 0, lineCalls = 0;
  for (auto _ : state) {
    double page = FramesSeconds(level, nullptr, pageCalls);
    state.SetIterationTime(page / kFrames);
    pageSeconds += page;
    lineSeconds += FramesSeconds(0, OneLine, lineCalls);
  }
  double frames = double(state.iterations()) * kFrames;
  state.counters["page_ms"] = pageSeconds / frames * 1000.0;
  state.counters["one_line_ms"] = lineSeconds / frames * 1000.0;
  state.counters["page_vs_one_line"] = pageSeconds / lineSeconds;
  state.counters["page_draws"] = double(pageCalls);
  gvR_ShowInfo = 0;
  SetEngineCallback(nullptr, 1);
}
BENCHMARK(BM_StatisticsPageVersusOneLine)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(5)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(FixedIterations(3));

} // namespace
