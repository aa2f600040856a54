// The viewer mode's work per frame on the started engine, headless: reading
// its controls, making its camera the active one and flying it (free mode,
// turning; target mode, orbiting), against the reference of the same camera
// handle moved by hand with one forward move and one pan.

#include "BenchEngine.h"

#include "game/engine3d/core/EngineHost.h"
#include "game/engine3d/frame/ViewerMode.h"
#include "game/engine3d/world/EngCamera.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kFrames = 10000;

// Forward and to the right, as a held stick gives it.
void HeldStick(ViewerInput& in) {
  in.fire = 1.0f;
  in.right = 0.5f;
  in.up = 0.25f;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ViewerFrameVersusBareCameraMove(benchmark::State& state) {
  EngineHost host;
  host.viewerInput = HeldStick;
  SetEngineHost(host);
  BenchEngine engine;
  if (!engine.Start() || !gViewerCamera) {
    state.SkipWithError("no game root or video");
    return;
  }
  gvViewerCameraTgt = int(state.range(0));
  gViewerCamera->target = {0, 0, 0};
  CEngCamera bare;
  double viewerSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    gViewerCamera->position = {0, 0, -200};
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) ViewerKeys();
    double seconds = Seconds(start);
    viewerSeconds += seconds;
    state.SetIterationTime(seconds / kFrames);
    bare.position = {0, 0, -200};
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
      bare.MoveForward(0.01f);
      bare.Turn(0.01f, 0.005f);
    }
    bareSeconds += Seconds(start);
    benchmark::DoNotOptimize(bare.position);
  }
  double frames = double(state.iterations()) * kFrames;
  state.counters["viewer_us"] = viewerSeconds / frames * 1e6;
  state.counters["bare_move_us"] = bareSeconds / frames * 1e6;
  state.counters["viewer_vs_bare"] = viewerSeconds / bareSeconds;
  SetActiveCamera(nullptr);
  gvViewerCameraTgt = 0;
}
BENCHMARK(BM_ViewerFrameVersusBareCameraMove)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

} // namespace
