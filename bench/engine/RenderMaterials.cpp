// A scene of many materials drawn through the renderer headless: state changes
// per frame and frames per second. References of the same run: the same 512
// triangles in one draw, and the same draws with one material.

#include "HeadlessRenderer.h"

#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/global/GVar.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr UINT kWidth = 320, kHeight = 240;
constexpr int kMaterials = 256;

struct QuadVertex {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u0, v0, u1, v1;
};
constexpr DWORD kQuadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2;

class RenderScene {
public:
  bool Open() {
    // The shader files live in the game root next to the benchmark's folder.
    if (!renderer_.Open("render bench", kWidth, kHeight)) return false;
    dev_ = renderer_.Device();
    BuildMaterials();
    return true;
  }

  Direct3DDevice8* Device() const { return dev_; }

  void Close() {
    for (Direct3DTexture8* t : textures_) t->Release();
    textures_.clear();
    renderer_.Close();
  }

  enum class Kind { OneDraw, OneMaterial, ManyMaterials };

  // One frame: a 16 x 16 grid of quads, each with the material of its cell
  // (or all with the first one, or all in one draw of 512 triangles).
  void Frame(Kind kind) {
    ++gRenderFramework.frameNumber;
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    dev_->BeginScene();
    RenderBeginScene();
    const float w = kWidth / 16.0f, h = kHeight / 16.0f;
    QuadVertex all[kMaterials * 6];
    for (int i = 0; i < kMaterials; ++i) {
      const bool many = kind == Kind::ManyMaterials;
      CMaterial* m = materials_[many ? i : 0];
      const bool lightmapped = many && i % 4 == 3;
      if (lightmapped) SetRenderLightmapMat(lightmap_, 4);
      if (kind != Kind::OneDraw || i == 0) MatLog(m, 0);
      const float l = (i % 16) * w, t = (i / 16) * h;
      const QuadVertex v[4] = {{l, t, 0.5f, 1, 0xFF404040, 0, 0, 0, 0},
                               {l + w, t, 0.5f, 1, 0xFF404040, 1, 0, 1, 0},
                               {l, t + h, 0.5f, 1, 0xFF404040, 0, 1, 0, 1},
                               {l + w, t + h, 0.5f, 1, 0xFF404040, 1, 1, 1, 1}};
      if (kind == Kind::OneDraw) {
        const int order[6] = {0, 1, 2, 2, 1, 3};
        for (int k = 0; k < 6; ++k) all[i * 6 + k] = v[order[k]];
        continue;
      }
      dev_->SetVertexShader(kQuadFvf);
      dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(QuadVertex));
      if (lightmapped) SetRenderLightmapMat(nullptr, 0);
    }
    if (kind == Kind::OneDraw) {
      dev_->SetVertexShader(kQuadFvf);
      dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, kMaterials * 2, all, sizeof(QuadVertex));
    }
    RenderEndScene();
    dev_->EndScene();
    dev_->ReadPixel(0, 0); // wait for the frame to be drawn
  }

private:
  Direct3DTexture8* Texture(D3DCOLOR colour) {
    Direct3DTexture8* t = nullptr;
    dev_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
    D3DLOCKED_RECT lr{};
    t->LockRect(0, &lr, nullptr, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) static_cast<uint32_t*>(lr.pBits)[y * lr.Pitch / 4 + x] = colour + (x ^ y) * 0x0F0F0F;
    t->UnlockRect(0);
    textures_.push_back(t);
    return t;
  }

  // Every fourth material glows, every eighth blends, every sixteenth is
  // environment-mapped; a quarter are drawn with a lightmap.
  void BuildMaterials() {
    lightmap_ = new CMaterial;
    lightmap_->SetMapFile(MAPA_TEXTURA, "lm")->SetTexture(Texture(0xFF606060), false);
    ListaMat.Append(lightmap_);
    for (int i = 0; i < kMaterials; ++i) {
      CMaterial* m = new CMaterial;
      char name[32];
      std::snprintf(name, sizeof name, "material%d", i);
      m->Nombre.Set(name);
      m->params.lighting = 0;
      m->SetMapFile(MAPA_TEXTURA, name)->SetTexture(Texture(0xFF000000 | (i * 0x010305)), i % 16 == 5);
      if (i % 4 == 1) m->SetMapFile(MAPA_GLOW, "glow")->SetTexture(Texture(0xFF101020), false);
      if (i % 8 == 2) m->params.dif_alpha = 1;
      if (i % 16 == 5) {
        m->params.reflection = 1;
        m->SetMapFile(MAPA_ENTORNO, "env")->SetTexture(Texture(0xFF204060), false);
      }
      m->LoadTextures(dev_);
      ListaMat.Append(m);
      materials_.push_back(m);
    }
  }

  HeadlessRenderer renderer_;
  Direct3DDevice8* dev_ = nullptr;
  std::vector<Direct3DTexture8*> textures_;
  std::vector<CMaterial*> materials_;
  CMaterial* lightmap_ = nullptr;
};

// Seconds per frame of the references, for the ratios of the later runs.
double gOneDrawSeconds = 0, gOneMaterialSeconds = 0;

double DrawScene(benchmark::State& state, RenderScene::Kind kind) {
  RenderScene scene;
  if (!scene.Open()) {
    state.SkipWithError("no headless device");
    scene.Close();
    return 0;
  }
  scene.Frame(kind);  // programs and textures are ready before the clock starts
  double materialChanges = 0, modeChanges = 0, textureChanges = 0, builds = 0;
  const DWORD buildsBefore = scene.Device()->ProgramBuildCount();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    gRenderCounters = RenderCounters();
    scene.Frame(kind);
    materialChanges += gRenderCounters.materialChanges;
    textureChanges += gRenderCounters.textureChanges;
    modeChanges += gvR_PShaderCount;
  }
  const double frames = static_cast<double>(state.iterations());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
  builds = scene.Device()->ProgramBuildCount() - buildsBefore;
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["material_changes_per_frame"] = materialChanges / frames;
  state.counters["texture_changes_per_frame"] = textureChanges / frames;
  state.counters["mode_changes_per_frame"] = modeChanges / frames;
  state.counters["program_builds_per_frame"] = builds / frames;
  scene.Close();
  return seconds;
}

void BM_RenderOneDrawReference(benchmark::State& state) {
  gOneDrawSeconds = DrawScene(state, RenderScene::Kind::OneDraw);
}

// Target: at most 4 times one draw of the same triangles.
void BM_RenderOneMaterial(benchmark::State& state) {
  gOneMaterialSeconds = DrawScene(state, RenderScene::Kind::OneMaterial);
  if (gOneDrawSeconds > 0) state.counters["time_vs_one_draw"] = gOneMaterialSeconds / gOneDrawSeconds;
}

// Target: at most 2 times the same draws with one material.
void BM_RenderManyMaterials(benchmark::State& state) {
  const double seconds = DrawScene(state, RenderScene::Kind::ManyMaterials);
  if (gOneMaterialSeconds > 0) state.counters["time_vs_one_material"] = seconds / gOneMaterialSeconds;
}

BENCHMARK(BM_RenderOneDrawReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderOneMaterial)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderManyMaterials)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
