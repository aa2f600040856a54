// Stencil shadows on the sample level, headless at 640 x 480 on the
// software rasteriser: the engine started on the sample map, the level's
// crates on their markers and the sample character between them under the
// map's lamp, the camera in the first room looking at them. Whole engine
// frames with the shadows of the lamp, against the same frames with the
// shadows off in the same run (target: at most 2). A second pair times the
// shadow volumes alone: 200 crates' silhouettes collected, extruded and
// counted in the stencil buffer, against the same volume triangles drawn
// from memory with the same device states.

#include "BenchEngine.h"
#include "HeadlessRenderer.h"
#include "Timing.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/Stencil.h"
#include "game/engine3d/render/StencilSwitch.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/texture/Textura.h"
#include "game/engine3d/world/Mundo.h"
#include "game/filesys/Packs.h"
#include "platform/device/Device.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

double gFrameOffSeconds = 0;

void LookAtTheCrates() {
  Camara* camera = gMundo->GetCamera();
  camera->kind = CAMARA_TARGET;
  camera->position = {100, 150, 500};
  camera->target = {600, 50, 500};
  camera->nearClip = 10;
  camera->farClip = 5000;
}

double SampleLevelFrames(benchmark::State& state, bool shadows) {
  BenchEngine engine;
  if (!engine.Start() || !gMundo) {
    state.SkipWithError("no game root or video");
    return 0;
  }
  {
    // The level script's models: crates on the markers, the character.
    CEngModel crates[3] = {CEngModel("Models/Misc/Crate.M3D"), CEngModel("Models/Misc/Crate.M3D"),
                           CEngModel("Models/Misc/Crate.M3D")};
    crates[0].SetPos({600, 0, 300});
    crates[1].SetPos({600, 0, 700});
    crates[2].SetPos({1500, 0, 500});
    CEngModel character("Models/Chars/Sample/SampleChar.M3D");
    character.SetPos({550, 0, 500});
    StencilEnable(shadows);
    LookAtTheCrates();
    RenderEngine3D();
    RenderEngine3D();
    const double seconds = TimeEngineFrames(state);
    if (shadows) state.counters["groups"] = nStencilBlockMax;
    StencilEnable(true);
    return seconds;
  }
}

void BM_SampleLevelFrameShadowsOff(benchmark::State& state) { gFrameOffSeconds = SampleLevelFrames(state, false); }

void BM_SampleLevelFrameShadows(benchmark::State& state) {
  const double seconds = SampleLevelFrames(state, true);
  if (gFrameOffSeconds > 0) state.counters["time_vs_shadows_off"] = seconds / gFrameOffSeconds;
}

BENCHMARK(BM_SampleLevelFrameShadowsOff)->Unit(benchmark::kMillisecond)->Iterations(FixedIterations(30))->UseRealTime();
BENCHMARK(BM_SampleLevelFrameShadows)->Unit(benchmark::kMillisecond)->Iterations(FixedIterations(30))->UseRealTime();

// 200 crates in a grid under a lamp, seen from above.
class VolumeScene {
public:
  static constexpr UINT kWidth = 320, kHeight = 240;
  static constexpr int kCrates = 200;

  bool Open() {
    if (!renderer_.Open("shadow volume bench", kWidth, kHeight)) return false;
    dev_ = renderer_.Device();
    OpenPackFile("Data", "", 0);
    scene_ = new CEscena;
    scene_->AddRef();
    lampNode_ = new Nodo3D;
    lampNode_->flags |= NODO_RT_SHADOWS;
    scene_->AddNode(lampNode_);
    lamp_ = std::make_unique<Luz>();
    lamp_->kind = LUZ_OMNI;
    lamp_->shadow = 1;
    lamp_->attenEnd = 5000;
    lamp_->SetNode(lampNode_);
    for (int i = 0; i < kCrates; ++i) {
      CModelo* m = create_model_unscaled("Models/Misc/Crate.M3D", nullptr, ESCENA_COMPARTIR | ESCENA_AUTOINIC);
      m->MakeNodesUnique(); // each crate lit by its own render nodes
      m->position = {float(i % 20 - 10) * 150, 0, float(i / 20 - 5) * 150};
      models_.push_back(m);
    }
    camera_.position = {0, 2000, -1500};
    camera_.target = {0, 0, 0};
    camera_.farClip = 10000;
    savedUse_ = LevelStencilSettings().use;
    LevelStencilSettings().use = true;
    StencilCreateDeviceObjects();
    return bSombrasStencil != 0;
  }

  void Close() {
    StencilReleaseDeviceObjects();
    StencilEnable(false);
    LevelStencilSettings().use = savedUse_;
    lamp_.reset();
    if (scene_) scene_->Release();
    models_delete_all();
    renderer_.Close([] {
      textures_release_device();
      textures_delete_all();
    });
    ClosePacks();
  }

  // The crates drawn with their silhouettes collected; the volumes not yet drawn.
  void Collect() {
    renderer_.BeginFrame();
    RenderSetView(camera_.GetViewMatrix());
    RenderSetProjection(camera_.GetProjMatrix());
    UpdateVisibilityPlanes(RenderGetView(), RenderGetProjection());
    lampNode_->world.SetIdentity();
    lampNode_->world.m[3][1] = 800;
    lamp_->Update(nullptr);
    StencilBeginCapture(true);
    render_model_list();
    RenderFlush();
    StencilBeginCapture(false);
  }
  void Finish() {
    dev_->SetRenderState(D3DRS_STENCILENABLE, 0);
    StencilClearVolumes();
    renderer_.EndFrame();
  }

  // The frame's volume triangles as the pass makes them, each group's
  // points moved to world space (sides as two triangles a quad, then the
  // far and near caps).
  std::vector<Vector3> VolumeTriangles() const {
    std::vector<Vector3> out;
    const Vector3* segs = StencilSegmentPoints();
    const Vector3* caps = StencilCapPoints();
    auto world = [](const StencilBlock& g, const Vector3& p) {
      Vector3 w;
      g.world.TransformPointParts(p, &w.x, &w.y, &w.z, nullptr);
      return w;
    };
    int s = 0, t = 0;
    for (int i = 0; i < nStencilBlock; ++i) {
      const StencilBlock& g = gStencilBlock[i];
      for (; s < g.useg; ++s) {
        const Vector3 a = segs[2 * s], b = segs[2 * s + 1];
        const Vector3 ea = StencilExtrude(g, a), eb = StencilExtrude(g, b);
        for (const Vector3& p : {b, a, eb, a, ea, eb}) out.push_back(world(g, p));
      }
      for (; t < g.utri_inv; ++t) {
        const Vector3* p = caps + 3 * t;
        for (int k : {0, 1, 2}) out.push_back(world(g, StencilExtrude(g, p[k])));
        for (int k : {0, 2, 1}) out.push_back(world(g, p[k]));
      }
    }
    return out;
  }

  // The same triangles counted with the same states, two passes from memory.
  void DrawBare(const std::vector<Vector3>& triangles) {
    RenderSetWorldNow(kIdentityMatrix);
    const UINT count = UINT(triangles.size() / 3);
    dev_->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
    dev_->SetRenderState(D3DRS_STENCILENABLE, 1);
    dev_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    dev_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    dev_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    dev_->SetVertexShader(D3DFVF_XYZ);
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, count, triangles.data(), sizeof(Vector3));
    dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    dev_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, count, triangles.data(), sizeof(Vector3));
    dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    dev_->SetRenderState(D3DRS_STENCILENABLE, 0);
    dev_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    dev_->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  }

private:
  HeadlessRenderer renderer_;
  Direct3DDevice8* dev_ = nullptr;
  CEscena* scene_ = nullptr;
  Nodo3D* lampNode_ = nullptr;
  std::unique_ptr<Luz> lamp_;
  std::vector<CModelo*> models_;
  Camara camera_;
  bool savedUse_ = false;
};

double gBareVolumeSeconds = 0;

// Times only what is inside `measure` of each frame.
template <class Measure>
double VolumeFrames(benchmark::State& state, Measure measure) {
  VolumeScene scene;
  if (!scene.Open()) {
    state.SkipWithError("no headless device, stencil bits or sample model");
    scene.Close();
    return 0;
  }
  // One frame untimed: the device makes its programs for these states.
  scene.Collect();
  measure(scene);
  scene.Finish();
  double total = 0;
  int groups = 0;
  for (auto _ : state) {
    scene.Collect();
    groups = nStencilBlock;
    total += measure(scene);
    scene.Finish();
  }
  state.counters["groups"] = groups;
  scene.Close();
  const double seconds = total / double(state.iterations());
  state.counters["volume_ms"] = seconds * 1000;
  return seconds;
}

double Since(std::chrono::steady_clock::time_point start, Direct3DDevice8* device) {
  device->ReadPixel(0, 0); // until the device has drawn it
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ShadowVolumesBareReference(benchmark::State& state) {
  gBareVolumeSeconds = VolumeFrames(state, [](VolumeScene& scene) {
    const std::vector<Vector3> triangles = scene.VolumeTriangles();
    const auto start = std::chrono::steady_clock::now();
    scene.DrawBare(triangles);
    return Since(start, gRenderFramework.device);
  });
}

void BM_ShadowVolumes200(benchmark::State& state) {
  const double seconds = VolumeFrames(state, [](VolumeScene&) {
    const auto start = std::chrono::steady_clock::now();
    StencilCountVolumes();
    return Since(start, gRenderFramework.device);
  });
  if (gBareVolumeSeconds > 0) state.counters["time_vs_bare_draws"] = seconds / gBareVolumeSeconds;
}

BENCHMARK(BM_ShadowVolumesBareReference)->Unit(benchmark::kMillisecond)->Iterations(FixedIterations(30))->UseRealTime();
BENCHMARK(BM_ShadowVolumes200)->Unit(benchmark::kMillisecond)->Iterations(FixedIterations(30))->UseRealTime();

} // namespace
