// The sample level's frame headless at 640 x 480 on the software rasteriser:
// the engine started on the sample map, the camera in the first room looking
// through the doorway (as the level's camera dummy places it), whole engine
// frames with the map drawn by sector and material. The reference is the
// same engine frame with the map and world switched off, in the same run.
// Reports frames per second and draw calls per frame.

#include "BenchEngine.h"

#include "game/engine3d/map/MapRender.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/world/Mundo.h"

#include <benchmark/benchmark.h>

namespace {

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
  RenderEngine3D();
  const int first = EngineTime.frame;
  const unsigned draws = gRenderCounters.draws, triangles = gRenderCounters.triangles;
  for (auto _ : state) RenderEngine3D();
  const double frames = double(EngineTime.frame - first);
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["draws_per_frame"] = double(gRenderCounters.draws - draws) / frames;
  state.counters["triangles_per_frame"] = double(gRenderCounters.triangles - triangles) / frames;
  gvRenderMap.value = savedMap;
  gvRenderWorld.value = savedWorld;
}
BENCHMARK(BM_SampleLevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
