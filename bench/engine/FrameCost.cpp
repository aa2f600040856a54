// What the engine's frames cost against a bare OpenGL program doing the same
// drawing in the same run, on the same route (a 640 x 480 platform window, a
// GL 3.3 core context, the window's framebuffer, shown and waited for):
// - an empty frame: the whole engine frame with nothing to draw;
// - 256 small draws of one texture, through the renderer's materials;
// - 256 draws of 256 textures, one material each.
// Each prints "time_vs_bare"; goals: the empty frame at most 2, the draws at
// most 1.25. The engine's figures also give the frames Present had to copy.

#include "BareGL.h"
#include "BenchEngine.h"
#include "HeadlessRenderer.h"
#include "Timing.h"

#include "game/engine3d/core/RenderFramework.h"
#include "game/engine3d/map/MapRender.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/world/Mundo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

using Clock = std::chrono::steady_clock;

// Seconds per frame of the bare program, by case, for the ratios that follow.
double gBareSeconds[3] = {0, 0, 0};
enum Case { kEmpty = 0, kOneTexture = 1, kManyTextures = 2 };

template <typename Frame>
double TimeFrames(benchmark::State& state, Frame frame) {
  frame();  // programs and textures are ready before the clock starts
  const auto start = Clock::now();
  for (auto _ : state) frame();
  const double frames = double(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  return std::chrono::duration<double>(Clock::now() - start).count() / frames;
}

void Ratio(benchmark::State& state, Case c, double seconds) {
  if (gBareSeconds[c] > 0) state.counters["time_vs_bare"] = seconds / gBareSeconds[c];
}

void BM_BareFrame(benchmark::State& state) {
  const Case c = Case(state.range(0));
  BareGL bare;
  if (!bare.Open(kWidth, kHeight)) {
    state.SkipWithError("no video");
    return;
  }
  if (c != kEmpty) bare.PrepareQuads(c == kManyTextures ? BareGL::kQuads : 1);
  gBareSeconds[c] = TimeFrames(state, [&] { bare.Frame(c != kEmpty); });
}

void BM_EngineEmptyFrame(benchmark::State& state) {
  BenchEngine engine;
  if (!engine.Start()) {
    state.SkipWithError("no game root or video");
    return;
  }
  // Nothing to draw: no map, no world, no sky.
  const int savedMap = gvRenderMap.value, savedWorld = gvRenderWorld.value, savedSky = gvRenderSky.value;
  gvRenderMap.value = gvRenderWorld.value = gvRenderSky.value = 0;
  Direct3DDevice8* device = gRenderFramework.device;
  const DWORD copies = device->PresentCopyCount();
  const int first = EngineTime.frame;
  const double seconds = TimeFrames(state, [&] {
    RenderEngine3D();
    device->ReadPixel(0, 0);
  });
  state.counters["copies_per_frame"] = double(device->PresentCopyCount() - copies) / double(EngineTime.frame - first);
  Ratio(state, kEmpty, seconds);
  gvRenderMap.value = savedMap;
  gvRenderWorld.value = savedWorld;
  gvRenderSky.value = savedSky;
}

// The same grid of quads as the bare program, each drawn with its
// material (one material for all, or one of 256, each with its texture).
class MaterialGrid {
public:
  bool Open(int materials) {
    if (!renderer_.Open("frame cost", kWidth, kHeight)) return false;
    dev_ = renderer_.Device();
    for (int i = 0; i < materials; ++i) {
      CMaterial* m = new CMaterial;
      char name[32];
      std::snprintf(name, sizeof name, "grid%d", i);
      m->Nombre.Set(name);
      m->params.lighting = 0;
      m->SetMapFile(MAPA_TEXTURA, name)->SetTexture(Texture(i), false);
      m->LoadTextures(dev_);
      ListaMat.Append(m);
      materials_.push_back(m);
    }
    return true;
  }
  void Close() {
    renderer_.Close([this] {
      for (Direct3DTexture8* t : textures_) t->Release();
      textures_.clear();
    });
  }
  Direct3DDevice8* Device() const { return dev_; }

  void Frame() {
    ++gRenderFramework.frameNumber;
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    dev_->BeginScene();
    RenderBeginScene();
    const float w = float(kWidth) / 16, h = float(kHeight) / 16;
    for (int i = 0; i < BareGL::kQuads; ++i) {
      MatLog(materials_[size_t(i) % materials_.size()], 0);
      const float l = float(i % 16) * w - 0.5f, t = float(i / 16) * h - 0.5f;
      const Vertex v[4] = {{l, t, 0.5f, 1, 0xFF404040, 0, 0},
                           {l + w, t, 0.5f, 1, 0xFF404040, 1, 0},
                           {l, t + h, 0.5f, 1, 0xFF404040, 0, 1},
                           {l + w, t + h, 0.5f, 1, 0xFF404040, 1, 1}};
      dev_->SetVertexShader(kFvf);
      dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex));
    }
    RenderEndScene();
    dev_->EndScene();
    dev_->Present(nullptr, nullptr, nullptr, nullptr);
    dev_->ReadPixel(0, 0);
  }

private:
  struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
  };
  static constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

  Direct3DTexture8* Texture(int i) {
    Direct3DTexture8* t = nullptr;
    dev_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
    D3DLOCKED_RECT lr{};
    t->LockRect(0, &lr, nullptr, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        static_cast<uint32_t*>(lr.pBits)[y * lr.Pitch / 4 + x] = 0xFF000000u + uint32_t(i) * 0x010305u + (x ^ y) * 0x0F0F0Fu;
    t->UnlockRect(0);
    textures_.push_back(t);
    return t;
  }

  HeadlessRenderer renderer_;
  Direct3DDevice8* dev_ = nullptr;
  std::vector<Direct3DTexture8*> textures_;
  std::vector<CMaterial*> materials_;
};

void BM_EngineMaterialDraws(benchmark::State& state) {
  const Case c = Case(state.range(0));
  MaterialGrid grid;
  if (!grid.Open(c == kManyTextures ? BareGL::kQuads : 1)) {
    state.SkipWithError("no headless device");
    grid.Close();
    return;
  }
  const DWORD copies = grid.Device()->PresentCopyCount();
  const double seconds = TimeFrames(state, [&] { grid.Frame(); });
  state.counters["copies_per_frame"] =
      double(grid.Device()->PresentCopyCount() - copies) / double(state.iterations() + 1);
  Ratio(state, c, seconds);
  grid.Close();
}

BENCHMARK(BM_BareFrame)->Arg(kEmpty)->Unit(benchmark::kMillisecond)->Iterations(FixedIterations(1000));
BENCHMARK(BM_BareFrame)->Arg(kOneTexture)->Arg(kManyTextures)->Unit(benchmark::kMillisecond)->Iterations(FixedIterations(200));
BENCHMARK(BM_EngineEmptyFrame)->Unit(benchmark::kMillisecond)->Iterations(FixedIterations(1000));
BENCHMARK(BM_EngineMaterialDraws)->Arg(kOneTexture)->Arg(kManyTextures)->Unit(benchmark::kMillisecond)->Iterations(FixedIterations(200));

} // namespace
