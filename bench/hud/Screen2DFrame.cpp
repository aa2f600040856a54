// The per-frame 2D paths headless, each as a ratio against the same
// primitives prepared once and drawn in one device call (measured in the
// same run): the 2D list with 500 quads of one picture, and 4,000 debug
// points drawn as crosses, with the device draws each frame makes.

#include "HeadlessRenderer.h"
#include "Timing.h"

#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/screen/DebugPoints.h"
#include "game/engine3d/screen/ListaGrf2D.h"
#include "game/filesys/Packs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

// Each benchmark builds the same geometry in two forms, one for the path under test and one for a
// single device call, and hands both to AgainstOneDraw as callables together with a draw counter.
// The geometry is made before the timing starts, so the loops measure drawing alone. Both open
// their own renderer and close it at the end.
constexpr UINT kWidth = 640, kHeight = 480;

// Times `frame` as the benchmark's loop against `reference` (timed before
// and after, against the machine's drift) and reports the ratio.
template <typename Frame, typename Reference, typename Draws>
void AgainstOneDraw(benchmark::State& state, Frame frame, Reference reference, Draws draws) {
  // One untimed run of each side keeps first-call work, such as filling the prepared quads, out of
  // the figures.
  frame();
  reference();
  double one = SecondsPer(30, reference);
  const unsigned drawsBefore = draws();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) frame();
  const double frames = double(state.iterations());
  const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
  // The mean of both passes cancels a steady drift: 2 ms before and 4 ms after count as 3 ms, so a
  // 6 ms frame reports a ratio of 2.
  one = (one + SecondsPer(30, reference)) / 2;
  state.counters["draws/frame"] = double(draws() - drawsBefore) / frames;
  state.counters["one_draw_ms"] = one * 1000.0;
  state.counters["x_one_draw"] = each / one;
}

void BM_QuadList(benchmark::State& state) {
  HeadlessRenderer renderer;
  if (!renderer.Open("2D list bench", kWidth, kHeight)) {
    state.SkipWithError("no game root or device");
    renderer.Close();
    return;
  }
  OpenPackFile("Data", "", 0);
  SetVirtualScreen(kWidth, kHeight);
  std::vector<std::pair<float, float>> positions;
  {
    // The inner block ends the lives of the list, the sample quad and the prepared quads before
    // the renderer is closed below.
    ListaGrf2D list;
    for (int i = 0; i < 500; ++i) {
      auto* quad = new Grafico2D("2D/white.tga", nullptr, GRF2D_VIRTUAL_POS | GRF2D_VIRTUAL_SIZE);
      quad->PosX = float((i % 25) * 25);
      // Rows of 25: the last quad, i = 499, sits at 600, 456 and ends at 620, 476, so the whole
      // grid stays on the 640 x 480 screen.
      quad->PosY = float((i / 25) * 24);
      quad->SizeX = quad->SizeY = 2.5f; // 20 x 20 of the 8 x 8 picture
      positions.emplace_back(quad->PosX, quad->PosY);
      list.Append(quad);
    }
    // One quad with the list's picture, flags and size stands for all 500, which differ only in
    // position.
    Grafico2D look("2D/white.tga", nullptr, GRF2D_VIRTUAL_POS | GRF2D_VIRTUAL_SIZE);
    look.SizeX = look.SizeY = 2.5f;
    PreparedQuads prepared;
    Direct3DDevice8* dev = renderer.Device();
    AgainstOneDraw(
        state,
        [&] {
          renderer.BeginFrame();
          list.Render();
          renderer.EndFrame();
        },
        [&] {
          renderer.BeginFrame();
          // Prepared inside a begun frame and only while empty, so later calls just draw.
          if (prepared.Empty()) prepared.Prepare(&look, positions);
          prepared.Draw(dev);
          renderer.EndFrame();
        },
        Grafico2DDrawCalls);
  }
  renderer.Close();
  ClosePacks();
}
BENCHMARK(BM_QuadList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DebugPoints(benchmark::State& state) {
  HeadlessRenderer renderer;
  if (!renderer.Open("debug points bench", kWidth, kHeight)) {
    state.SkipWithError("no game root or device");
    renderer.Close();
    return;
  }
  struct LineVertex {
    float x, y, z;
    D3DCOLOR colour;
  };
  std::vector<LineVertex> lines;
  for (int i = 0; i < 4000; ++i) {
    // Rows of 64 points, 1/32 apart: i = 3999 gives x = -0.03125 and y = 0.9375.
    const Vector3 p{float(i % 64) / 32 - 1, float(i / 64) / 32 - 1, 0.5f};
    debug_add_point(p, 0xFF00FF00u, 0.01f);
    // Two ends on each of three axes make six vertices a point, 24,000 in all. The ends of one
    // axis must be pushed one after the other, because a line list pairs neighbouring vertices.
    for (int axis = 0; axis < 3; ++axis)
      for (float side : {-0.01f, 0.01f}) {
        Vector3 end = p;
        (&end.x)[axis] += side;
        lines.push_back({end.x, end.y, end.z, 0xFF003F00u});
      }
  }
  Direct3DDevice8* dev = renderer.Device();
  AgainstOneDraw(
      state,
      [&] {
        renderer.BeginFrame();
        DrawDebugPoints();
        renderer.EndFrame();
      },
      [&] {
        renderer.BeginFrame();
        MatLog(RenderLineMaterial(), 0);
        // The format has to match LineVertex field by field: three floats of position, then the
        // diffuse colour.
        dev->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        // The count is in lines, not vertices: 24,000 / 2 = 12,000.
        dev->DrawPrimitiveUP(D3DPT_LINELIST, UINT(lines.size() / 2), lines.data(), sizeof(LineVertex));
        renderer.EndFrame();
      },
      RenderLineDraws);
  // The points are held outside this function, and the library may call it again with more
  // iterations, so they are reset before the next call adds its own 4,000.
  ResetDebugPoints();
  renderer.Close();
}
BENCHMARK(BM_DebugPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
