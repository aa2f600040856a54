// Models: 500 instances of the sample crate on screen, headless, drawn by the
// model pass of a frame (sort, visibility, light choice of six lights, node
// transforms, render queues). Reports frames per second, draw calls and
// state changes per frame, and the time against the same 500 meshes drawn
// one after the other with their world matrices in the same run, each lit
// as the model pass lights it (the lights in reach, nearest first, at most
// the per-model limit), so both draw the same lit vertices. The ratio is of
// the processor time of all the process's threads (the rasteriser's
// included): on a shared machine the frames' wall time is mostly waiting.
#include "HeadlessRenderer.h"
#include "Timing.h"
#include "game/global/GVarsCore.h"

#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/Textura.h"
#include "game/filesys/Packs.h"
#include "game/global/GVar.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr UINT kWidth = 320, kHeight = 240;
constexpr int kModels = 500;
constexpr int kLights = 6;
constexpr char kCrate[] = "Models/Misc/Crate.M3D";

class ModelScene {
public:
  bool Open() {
    if (!renderer_.Open("model bench", kWidth, kHeight)) return false;
    dev_ = renderer_.Device();
    gvDebug = 0;
    OpenPackFile("Data", "", 0);
    for (int i = 0; i < kModels; ++i) {
      CModelo* m = create_model_unscaled(kCrate, nullptr, ESCENA_COMPARTIR | ESCENA_AUTOINIC);
      m->MakeNodesUnique();
      m->position = {static_cast<float>(i % 25 - 12) * 3, static_cast<float>(i / 25 - 10) * 3, 0};
      m->rotation = {0, 0.1f * static_cast<float>(i), 0};
      models_.push_back(m);
    }
    for (int i = 0; i < kLights; ++i) {
      auto l = std::make_unique<Luz>();
      l->kind = LUZ_OMNI;
      l->position = {static_cast<float>(i % 3 - 1) * 25, static_cast<float>(i / 3) * 30 - 15, -10};
      l->attenEnd = 40;
      lights_.push_back(std::move(l));
    }
    camera_.position = {0, 0, -60};
    return true;
  }

  void Close() {
    lights_.clear();
    models_delete_all();
    renderer_.Close([] {
      textures_release_device();
      textures_delete_all();
    });
    ClosePacks();
  }

  // One frame: the engine's model pass, or the bare draws of the same meshes.
  void Frame(bool modelPass) {
    ++gRenderFramework.frameNumber;
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    dev_->BeginScene();
    RenderBeginScene();
    RenderSetView(camera_.GetViewMatrix());
    RenderSetProjection(camera_.GetProjMatrix());
    UpdateVisibilityPlanes(RenderGetView(), RenderGetProjection());
    for (auto& l : lights_) l->Update(nullptr);
    if (modelPass) {
      render_model_list();
      RenderFlush();
    } else {
      for (CModelo* m : models_) {
        LightModelAt(m->position);
        Matrix4 world;
        m->GetMatrix(world);
        for (Nodo3D* n = m->Escena->primero; n; n = n->sig) {
          if (n->clase_obj3D() != CLASE_OBJ3D_MALLAD3D) continue;
          RenderSetWorld(world, false);
          for (MallaD3D* mesh = static_cast<MallaD3D*>(n->obj3D); mesh; mesh = mesh->sig) RenderMesh(mesh, nullptr);
        }
      }
    }
    RenderEndScene();
    dev_->EndScene();
    dev_->ReadPixel(0, 0); // wait for the frame to be drawn
  }

private:
  // The reference's light choice: a plain distance test and sort in place of
  // the model pass's sectors and weights, which come to the same lights here.
  void LightModelAt(const Vector3& at) {
    RenderFlush();
    std::array<std::pair<float, Luz*>, kLights> near{};
    size_t n = 0;
    for (auto& l : lights_) {
      if (!l->act_D3D) continue;
      Vector3 d;
      d.Sub(l->position, at);
      const float distanceSq = d.LengthSq();
      if (!(distanceSq < l->attenEnd * l->attenEnd) || n == near.size()) {
        l->EnableD3D(false);
        continue;
      }
      size_t j = n++;
      for (; j > 0 && distanceSq < near[j - 1].first; --j) near[j] = near[j - 1];
      near[j] = {distanceSq, l.get()};
    }
    for (size_t i = 0; i < n; ++i) near[i].second->EnableD3D(int(i) < gvR_LightLimit.value);
  }

  HeadlessRenderer renderer_;
  Direct3DDevice8* dev_ = nullptr;
  std::vector<CModelo*> models_;
  std::vector<std::unique_ptr<Luz>> lights_;
  Camara camera_;
};

// Processor seconds per frame of the reference.
double gBareSeconds = 0;

double DrawModels(benchmark::State& state, bool modelPass) {
  ModelScene scene;
  if (!scene.Open()) {
    state.SkipWithError("no headless device or sample model");
    scene.Close();
    return 0;
  }
  scene.Frame(modelPass); // programs and textures are ready before the clock starts
  double draws = 0, materialChanges = 0, textureChanges = 0;
  const auto start = std::chrono::steady_clock::now();
  const double startCpu = ProcessCpuSeconds();
  for (auto _ : state) {
    gRenderCounters = RenderCounters();
    scene.Frame(modelPass);
    draws += gRenderCounters.draws;
    materialChanges += gRenderCounters.materialChanges;
    textureChanges += gRenderCounters.textureChanges;
  }
  const double frames = static_cast<double>(state.iterations());
  const double cpuSeconds = (ProcessCpuSeconds() - startCpu) / frames;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
  state.counters["fps"] = 1.0 / seconds;
  state.counters["cpu_ms_per_frame"] = cpuSeconds * 1000.0;
  state.counters["draws_per_frame"] = draws / frames;
  state.counters["material_changes_per_frame"] = materialChanges / frames;
  state.counters["texture_changes_per_frame"] = textureChanges / frames;
  scene.Close();
  return cpuSeconds;
}

void BM_BareMeshDrawsReference(benchmark::State& state) { gBareSeconds = DrawModels(state, false); }

// Target: the model pass costs at most twice the bare draws of its meshes.
void BM_ModelPass500(benchmark::State& state) {
  const double seconds = DrawModels(state, true);
  if (gBareSeconds > 0) state.counters["time_vs_bare_draws"] = seconds / gBareSeconds;
}

BENCHMARK(BM_BareMeshDrawsReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(FixedIterations(8));
BENCHMARK(BM_ModelPass500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(FixedIterations(8));

} // namespace
