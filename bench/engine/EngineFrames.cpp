// Frames of the engine headless: empty engine frames through the whole frame
// order (with the device programs built per frame after set-up and in the
// first frame after a level change: both 0), and frames of 10,000 small untransformed triangles drawn through the
// device layer (in one draw and in draws of 100), with frames per second.

#include "BenchEngine.h"
#include "Timing.h"

#include "game/engine3d/core/RenderFramework.h"
#include "game/engine3d/frame/EngineGVars.h"
#include "game/engine3d/frame/EngineStartup.h"
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/frame/SplashScreens.h"
#include "game/global/GVar.h"
#include "support/HeadlessDevice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void BM_EmptyEngineFrames(benchmark::State& state) {
  BenchEngine engine;
  if (!engine.Start()) {
    state.SkipWithError("no game root or video");
    return;
  }
  Direct3DDevice8* device = gRenderFramework.device;
  const DWORD builds = device->ProgramBuildCount();
  int first = EngineTime.frame;
  for (auto _ : state) RenderEngine3D();
  state.counters["fps"] = benchmark::Counter(double(EngineTime.frame - first), benchmark::Counter::kIsRate);
  state.counters["program_builds_per_frame"] =
      double(device->ProgramBuildCount() - builds) / double(EngineTime.frame - first);
  // A level change: the renderer is shut down and set up again on the device.
  LevelEndEngine3D();
  LevelInitEngine3D();
  ProgressBarCount();
  const DWORD afterSetUp = device->ProgramBuildCount();
  RenderEngine3D();
  state.counters["program_builds_first_frame_after_level_change"] = double(device->ProgramBuildCount() - afterSetUp);
}
BENCHMARK(BM_EmptyEngineFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(FixedIterations(20));

struct Vertex {
  float x, y, z;
  D3DCOLOR diffuse;
};

void BM_SmallTriangles(benchmark::State& state) {
  const int perDraw = int(state.range(0));
  constexpr int kTriangles = 10000;
  if (!PlatformVideoInit()) {
    state.SkipWithError("no video");
    return;
  }
  PlatformWindow* window = CreatePlatformWindow("triangles", 640, 480);
  Direct3D8* d3d = window ? Direct3DCreate8(D3D_SDK_VERSION) : nullptr;
  Direct3DDevice8* dev = nullptr;
  if (!d3d || CreateHeadlessDevice(d3d, window, 640, 480, &dev) != D3D_OK) {
    state.SkipWithError("no device");
    return;
  }
  // A grid of small triangles filling the view at depth 10.
  std::vector<Vertex> vertices;
  vertices.reserve(kTriangles * 3);
  for (int i = 0; i < kTriangles; ++i) {
    float x = float(i % 100) * 0.16f - 8.0f, y = float(i / 100) * 0.12f - 6.0f;
    D3DCOLOR c = 0xFF000000u | (uint32_t(i) * 2654435761u >> 8);
    vertices.push_back({x, y, 10, c});
    vertices.push_back({x + 0.1f, y, 10, c});
    vertices.push_back({x, y - 0.1f, 10, c});
  }
  D3DMATRIX id = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  D3DMATRIX proj = {};
  proj.m[0][0] = 0.75f;
  proj.m[1][1] = 1.0f;
  proj.m[2][2] = 100.0f / 99.0f;
  proj.m[2][3] = 1.0f;
  proj.m[3][2] = -100.0f / 99.0f;
  dev->SetTransform(D3DTS_WORLD, &id);
  dev->SetTransform(D3DTS_VIEW, &id);
  dev->SetTransform(D3DTS_PROJECTION, &proj);
  dev->SetRenderState(D3DRS_LIGHTING, 0);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  int frames = 0;
  for (auto _ : state) {
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    dev->BeginScene();
    for (int first = 0; first < kTriangles; first += perDraw)
      dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, perDraw, &vertices[size_t(first) * 3], sizeof(Vertex));
    dev->EndScene();
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    ++frames;
  }
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["triangles/s"] = benchmark::Counter(double(frames) * kTriangles, benchmark::Counter::kIsRate);
  dev->Release();
  d3d->Release();
  DestroyPlatformWindow(window);
}
BENCHMARK(BM_SmallTriangles)->Arg(10000)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(FixedIterations(50));

} // namespace
