// Visual effects in the sample level's frame, headless at 640 x 480: 64
// particle systems of 256 particles and 256 ribbon trails of 31 points, all
// updated and drawn every frame in front of the camera. As in the game, game
// code moves the effects before the world is drawn and the particles are
// queued by the model pass, after the sky and the map, so that they are seen
// (a counter tells how many sampled pixels they change). The reference is the
// same engine frame without them, in the same run (target: at most twice
// its time). A second pair draws the same particles and trails alone on a
// bare renderer, against the same number of quads drawn from one prepared
// buffer with the same material; the bare quads also report the frame
// without effects plus their own time as a ratio to that frame: what the
// first pair's ratio would be if drawing the effects cost no more than the
// bare quads. Reports frames per second and the draw
// calls of the particle and trail passes per frame. The engine frames'
// ratio is of processor time (TimeEngineFrames), which the machine's other
// work leaves alone. They run on a fixed game clock, so the particles'
// births and ages do not follow how fast the machine draws, and are timed
// once the systems have lived through a whole lifetime: the frames of their
// start are not what steady effects cost. With OLVEX_FRAME_CAPTURE=<file>
// the last frame with the effects before the timing is written there (see
// ShownFrame.h).

#include "BenchEngine.h"
#include "HeadlessRenderer.h"
#include "ShownFrame.h"
#include "Timing.h"
#include "support/ScopedFixedClock.h"

#include "game/engine3d/OlvexEngTrails.h"
#include "game/engine3d/fx/EffectVertex.h"
#include "game/engine3d/fx/ParticleRender.h"
#include "game/engine3d/fx/SistPart.h"
#include "game/engine3d/fx/Trails.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/Textura.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/world/Mundo.h"
#include "platform/device/Device.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kSystems = 64, kTrails = 256, kTrailPoints = 31;

// The effects of the benchmark: systems on nodes of a scene of their own,
// kept full by their birth rate, and trails that take a new head point
// every frame.
class Effects {
public:
  void Create() {
    defs_.AddLine("[Bench]", -1);
    for (const char* line : {"Particles = 256", "BirthRate = 400", "LifeTime = 2", "SizeIni = 3", "SizeEnd = 1",
                             "InitPosMin = -20 0 -20", "InitPosMax = 20 10 20", "InitVelMin = -5 10 -5",
                             "InitVelMax = 5 30 5", "ColorIni = 255 200 80 0", "ColorEnd = 255 40 0 200",
                             "Texture = bmp/partic1.bmp"})
      defs_.AddLine(line, -1);
    scene_ = new CEscena;
    scene_->AddRef();
    for (int i = 0; i < kSystems; ++i) {
      Nodo3D* node = new Nodo3D;
      node->Nombre.Set("Emitter");
      scene_->AddNode(node);
      node->world.m[3][0] = 400.0f + 60.0f * static_cast<float>(i % 8);
      node->world.m[3][1] = 40.0f + 30.0f * static_cast<float>(i / 8);
      node->world.m[3][2] = 300.0f + 50.0f * static_cast<float>(i % 5);
      auto* system = new SistPart(node, "Bench", 1.0f, 1.0f, nullptr, &defs_);
      system->seen = true;
      node->SetObj3D(system);
      nodes_.push_back(node);
      systems_.push_back(system);
    }
    for (int i = 0; i < kTrails; ++i) {
      auto t = std::make_unique<CEngTrails>();
      t->SetSegments(kTrailPoints);
      t->SetTexture(i % 4);
      t->SetWidth(1, 6);
      t->SetColor(0x00FFFFFF);
      trails_.push_back(std::move(t));
    }
    for (int k = 0; k < kTrailPoints; ++k) AddTrailPoints();
  }
  void Destroy() {
    trails_.clear();
    nodes_.clear();
    systems_.clear();
    if (scene_) scene_->Release();
    scene_ = nullptr;
  }
  // One frame's work of game code: new trail heads, the systems updated.
  // Without the engine's frame the clock is moved here.
  void Update(bool ownClock) {
    AddTrailPoints();
    if (ownClock) {
      ++EngineTime.frame;
      EngineTime.scaledTimeMs += 16;
    }
    for (SistPart* s : systems_) s->Update(nullptr);
  }
  // The node pass's part: the systems queued for the frame's flush by
  // their nodes, which draw them in the passes that draw particles.
  void Queue() {
    for (Nodo3D* n : nodes_) n->Render(_pd3dDevice, nullptr);
  }
  const std::vector<SistPart*>& Systems() const { return systems_; }

private:
  void AddTrailPoints() {
    ++step_;
    for (int i = 0; i < kTrails; ++i) {
      const float a = 0.1f * static_cast<float>(step_ + i);
      trails_[i]->AddPoint({500.0f + 3.0f * static_cast<float>(step_ % 200) + static_cast<float>(i % 16) * 10,
                            60.0f + 15.0f * std::sin(a) + static_cast<float>(i / 16) * 12, 350.0f + 20 * std::cos(a)});
    }
  }

  CArchINI defs_;
  CEscena* scene_ = nullptr;
  std::vector<Nodo3D*> nodes_;
  std::vector<SistPart*> systems_; // owned by their nodes
  std::vector<std::unique_ptr<CEngTrails>> trails_;
  int step_ = 0;
};

Effects* gEffects = nullptr;
bool gEffectsMove = true;
bool gParticlesQueued = true;
bool FrameHook() {
  if (gEffects && gEffectsMove) gEffects->Update(false);
  FixedClockFrame();
  return true;
}

// The particles' place in the engine's frame: queued by a model of the
// model list, as the systems of the game's models are, so the frame draws
// them after the world. The host model lies behind the camera: the model
// pass tests and leaves it, and its callback, which every listed model's
// drawing starts with, is the particles' only work there.
class ParticlesHost {
public:
  bool Create() {
    model_ = create_model_unscaled("Models/Misc/Crate.M3D", nullptr, ESCENA_COMPARTIR | ESCENA_AUTOINIC);
    if (!model_) return false;
    model_->position = {-2000, 150, 500};
    model_->renderCallback = [](CModelo*, int phase, void*, int) {
      if (phase == 0 && gEffects && gParticlesQueued) gEffects->Queue();
    };
    return true;
  }
  void Destroy() { ModeloElim(&model_, false); }

private:
  CModelo* model_ = nullptr;
};

// How many of a grid of sampled pixels the particles change: the frame is
// drawn twice with the effects standing still, with and without them.
int ParticlePixels() {
  auto frame = [] {
    constexpr int kStep = 4;
    std::vector<D3DCOLOR> pixels;
    RenderEngine3D();
    for (int y = 0; y < 480; y += kStep)
      for (int x = 0; x < 640; x += kStep) pixels.push_back(_pd3dDevice->ReadPixel(x, y) & 0xFFFFFF);
    return pixels;
  };
  gEffectsMove = false;
  const std::vector<D3DCOLOR> with = frame();
  gParticlesQueued = false;
  const std::vector<D3DCOLOR> without = frame();
  gParticlesQueued = true;
  gEffectsMove = true;
  int changed = 0;
  for (size_t i = 0; i < with.size(); ++i) changed += with[i] != without[i];
  return changed;
}

double gWithoutSeconds = 0;

constexpr int kClockRate = 30;
// Frames before the timing: programs and textures ready, and the systems'
// particles born, aged and replaced once (a lifetime of 2 s and a margin).
// A checked build only shows that the run works.
constexpr int kWarmFrames = FixedIterations(kClockRate * 5 / 2);

// Arg 0: the sample frame alone (the reference); arg 1: with the effects.
void BM_EffectsFrame(benchmark::State& state) {
  ScopedFixedClock clock(kClockRate);
  BenchEngine engine;
  if (!engine.Start() || !gMundo) {
    state.SkipWithError("no game root or video");
    return;
  }
  Camara* camera = gMundo->GetCamera();
  camera->kind = CAMARA_TARGET;
  camera->position = {100, 150, 500};
  camera->target = {1000, 120, 500};
  camera->nearClip = 10;
  camera->farClip = 5000;
  Effects effects;
  ParticlesHost host;
  const bool withEffects = state.range(0) != 0;
  if (withEffects) {
    effects.Create();
    if (!host.Create()) {
      state.SkipWithError("no host model");
      effects.Destroy();
      return;
    }
  }
  gEffects = withEffects ? &effects : nullptr;
  SetEngineCallback(FrameHook, 2);
  for (int i = 0; i < kWarmFrames; ++i) RenderEngine3D();
  if (const char* capture = std::getenv("OLVEX_FRAME_CAPTURE"); capture && withEffects) WriteShownFrame(capture);
  const double seconds = TimeEngineFrames(state);
  state.counters["process_cpu_ms"] = seconds * 1e3;
  if (withEffects) {
    state.counters["trail_draws_per_frame"] = trails_last_pass().draws;
    state.counters["trails_drawn"] = trails_last_pass().trails;
    int particles = 0;
    for (const SistPart* s : effects.Systems()) particles += s->activeCount;
    state.counters["particles_alive"] = particles;
    if (gWithoutSeconds > 0) state.counters["time_vs_frame_without"] = seconds / gWithoutSeconds;
    state.counters["particle_pixels_sampled"] = ParticlePixels();
  } else {
    gWithoutSeconds = seconds;
  }
  SetEngineCallback(nullptr, 2);
  gEffects = nullptr;
  host.Destroy();
  effects.Destroy();
}
BENCHMARK(BM_EffectsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(FixedIterations(30));

// The particle and trail passes alone on a bare renderer, against a bare
// draw of the same quads (one prepared buffer, one material, one call).
constexpr UINT kWidth = 640, kHeight = 480;
constexpr int kPassesWarmFrames = FixedIterations(2500 / 16);
double gBareSeconds = 0;

void Look() {
  Camara camera;
  camera.kind = CAMARA_TARGET;
  camera.position = {100, 150, 500};
  camera.target = {1000, 120, 500};
  camera.nearClip = 10;
  camera.farClip = 5000;
  RenderSetView(camera.GetViewMatrix());
  RenderSetProjection(camera.GetProjMatrix());
}

void BM_EffectsPasses(benchmark::State& state) {
  HeadlessRenderer renderer;
  if (!renderer.Open("effects bench", kWidth, kHeight)) {
    state.SkipWithError("no headless device");
    renderer.Close();
    return;
  }
  particles_create_device_objects();
  trails_init();
  trails_create_device_objects();
  Effects effects;
  effects.Create();
  auto frame = [&] {
    renderer.BeginFrame();
    Look();
    effects.Update(true);
    effects.Queue();
    RenderFlush();
    trails_render(-1);
    renderer.EndFrame();
  };
  // As in the engine frames: timed once the systems are full and their
  // particles have lived a whole lifetime (2.5 s of 16 ms frames).
  for (int i = 0; i < kPassesWarmFrames; ++i) frame();
  const unsigned draws = gRenderCounters.draws;
  const auto start = std::chrono::steady_clock::now();
  LeastProcessCpu cpu(5);
  for (auto _ : state) { frame(); cpu.Called(); }
  state.counters["process_cpu_ms"] = cpu.Seconds() * 1e3;
  const double frames = double(state.iterations());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
  state.counters["fps"] = 1.0 / seconds;
  state.counters["draws_per_frame"] = double(gRenderCounters.draws - draws) / frames;
  if (gBareSeconds > 0) state.counters["time_vs_bare_quads"] = seconds / gBareSeconds;
  effects.Destroy();
  renderer.Close([] {
    trails_release_device_objects();
    particles_release_device_objects();
    textures_release_device();
    textures_delete_all();
  });
}

// The same number of quads as the particles and trails draw (16384
// particles, 256 trails of 30 segments), written once into static buffers
// and drawn with one call per 16-bit index range.
void BM_BareQuadsReference(benchmark::State& state) {
  HeadlessRenderer renderer;
  if (!renderer.Open("effects bench", kWidth, kHeight)) {
    state.SkipWithError("no headless device");
    renderer.Close();
    return;
  }
  Direct3DDevice8* d = renderer.Device();
  constexpr int kQuads = kSystems * 256 + kTrails * (kTrailPoints - 2);
  constexpr int kBatch = 16384; // quads per 16-bit index range
  std::vector<EffectVertex> vertices;
  vertices.reserve(size_t(kQuads) * 4);
  for (int q = 0; q < kQuads; ++q) {
    const float x = 400.0f + static_cast<float>(q % 97) * 5, y = 40.0f + static_cast<float>(q / 97 % 50) * 4;
    const float z = 300.0f + static_cast<float>(q % 7) * 20;
    for (int c = 0; c < 4; ++c)
      vertices.push_back({{x + (c & 1) * 3.0f, y + (c >> 1) * 3.0f, z}, 0x80FF8040, {float(c & 1), float(c >> 1)}});
  }
  std::vector<WORD> indices;
  for (int q = 0; q < kBatch; ++q)
    for (int i : {0, 1, 3, 3, 2, 0}) indices.push_back(WORD(4 * (q % 16384) + i));
  Direct3DVertexBuffer8* vb = nullptr;
  Direct3DIndexBuffer8* ib = nullptr;
  BYTE* p = nullptr;
  d->CreateVertexBuffer(UINT(vertices.size() * sizeof(EffectVertex)), D3DUSAGE_WRITEONLY, kEffectVertexFvf, D3DPOOL_MANAGED, &vb);
  vb->Lock(0, 0, &p, 0);
  std::memcpy(p, vertices.data(), vertices.size() * sizeof(EffectVertex));
  vb->Unlock();
  d->CreateIndexBuffer(UINT(indices.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib);
  ib->Lock(0, 0, &p, 0);
  std::memcpy(p, indices.data(), indices.size() * 2);
  ib->Unlock();
  CMaterial local;
  local.Nombre.Set("bench particles");
  local.SetMapFile(MAPA_TEXTURA, "bmp/partic1.bmp");
  local.params.lighting = 0;
  local.params.dif_alpha = 1;
  local.params.zwrite = 0;
  local.params.orig = D3DBLEND_SRCALPHA;
  local.params.dest = D3DBLEND_ONE;
  CMaterial* material = share_material(&local, true);
  auto frame = [&] {
    renderer.BeginFrame();
    Look();
    MatLog(material, 0);
    RenderSetWorld(kIdentityMatrix, false);
    d->SetVertexShader(kEffectVertexFvf);
    d->SetStreamSource(0, vb, sizeof(EffectVertex));
    for (int first = 0; first < kQuads; first += kBatch) {
      const int n = std::min(kBatch, kQuads - first);
      d->SetIndices(ib, UINT(first * 4));
      d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(n * 4), 0, UINT(n * 2));
    }
    renderer.EndFrame();
  };
  frame();
  const auto start = std::chrono::steady_clock::now();
  LeastProcessCpu cpu(5);
  for (auto _ : state) { frame(); cpu.Called(); }
  state.counters["process_cpu_ms"] = cpu.Seconds() * 1e3;
  if (gWithoutSeconds > 0) state.counters["frame_and_bare_quads_vs_frame"] = (gWithoutSeconds + cpu.Seconds()) / gWithoutSeconds;
  gBareSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                 double(state.iterations());
  state.counters["fps"] = 1.0 / gBareSeconds;
  renderer.Close([&] {
    vb->Release();
    ib->Release();
    textures_release_device();
    textures_delete_all();
  });
}

BENCHMARK(BM_BareQuadsReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(FixedIterations(20));
BENCHMARK(BM_EffectsPasses)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(FixedIterations(20));

} // namespace
