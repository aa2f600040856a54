// The sample level's frame headless at 640 x 480 on the software rasteriser:
// the engine started on the sample map, the camera in the first room looking
// through the doorway (as the level's camera dummy places it), whole engine
// frames with the map drawn by sector and material. The reference is the
// same engine frame with the map and world switched off, in the same run.
// Reports frames per second and draw calls per frame.
//
// The frames per second are of wall time: on a busy machine they fall with
// the time the rasteriser's threads wait for a processor, at every point
// where the frame waits for all of them (each change of render target, the
// frame lock, the swap). "cpu_ms" is the processor time of all the
// process's threads per frame (the least over runs of five frames), the
// work of a frame, which the machine's other work leaves alone; "cpu_fps"
// is the frame rate that work allows when the process has one processor's
// worth of time, as on a machine with far more busy threads than cores.
//
// With OLVEX_FRAME_CAPTURE=<file> the last frame shown is written there as
// raw 32-bit pixels, so that a change to the frame's route can be checked to
// leave the image bit for bit the same: the frame shown after a second of a
// fixed 30-frame clock, drawn before the timed frames.

#include "BenchEngine.h"
#include "ShownFrame.h"
#include "Timing.h"

#include "game/engine3d/map/MapRender.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/world/Mundo.h"
#include "platform/Clock.h"
#include "platform/device/Device.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void CaptureShownFrame(const char* path) {
  SetFixedClockRate(30);
  for (int frame = 0; frame < 30; ++frame) {
    FixedClockFrame();
    RenderEngine3D();
  }
  SetFixedClockRate(0);
  WriteShownFrame(path);
}

void LookThroughTheDoorway() {
  Camara* camera = gMundo->GetCamera();
  camera->kind = CAMARA_TARGET;
  camera->position = {100, 150, 500};
  camera->target = {1000, 120, 500};
  camera->nearClip = 10;
  camera->farClip = 5000;
}

// Arg 1: the map drawn; arg 0: the reference frame without it.
void BM_SampleLevelFrame(benchmark::State& state) {
  BenchEngine engine;
  if (!engine.Start() || !gMundo) {
    state.SkipWithError("no game root or video");
    return;
  }
  const int drawMap = int(state.range(0));
  const int savedMap = gvRenderMap.value, savedWorld = gvRenderWorld.value;
  gvRenderMap.value = drawMap;
  gvRenderWorld.value = drawMap;
  LookThroughTheDoorway();
  if (const char* capture = std::getenv("OLVEX_FRAME_CAPTURE"); capture && drawMap) CaptureShownFrame(capture);
  RenderEngine3D();
  const int first = EngineTime.frame;
  const unsigned draws = gRenderCounters.draws, triangles = gRenderCounters.triangles;
  LeastProcessCpu cpu(5);
  for (auto _ : state) {
    RenderEngine3D();
    cpu.Called();
  }
  const double frames = double(EngineTime.frame - first);
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["cpu_ms"] = cpu.Seconds() * 1000.0;
  if (cpu.Seconds() > 0) state.counters["cpu_fps"] = 1.0 / cpu.Seconds();
  state.counters["draws_per_frame"] = double(gRenderCounters.draws - draws) / frames;
  state.counters["triangles_per_frame"] = double(gRenderCounters.triangles - triangles) / frames;
  gvRenderMap.value = savedMap;
  gvRenderWorld.value = savedWorld;
}
BENCHMARK(BM_SampleLevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
