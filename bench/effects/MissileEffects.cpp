// The missile weapons' effects, in processor time (the machine may be busy).
// The Inferno blast's start in the middle of the sample map, where every ray
// is kept (224 rays cast against the map, the core and the ring emitted),
// against the 224 bare line tests of the same segments (target: at most 1.3
// times their time); and frames of swarm blasts (a blast started every
// fourth frame and the pools updated, 600 frames of 1/60 s) against a bare loop setting and
// emitting the same particles on a bound handle of the same model.
#include "BenchMapFloor.h"
#include "HeadlessRenderer.h"
#include "Timing.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/fx/ParticleDefinitions.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/global/Random.h"
#include "game/entities/Vehicle/Weaps/Inferno.h"
#include "game/world/FX/Weapons/InfernoExplosionFX.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/FX/Ships/DebrisChunks.h"
#include "game/world/FX/Weapons/SwarmExplosions.h"
#include "game/world/World.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <tuple>
#include <vector>

namespace {

constexpr const char* kBlast = "Models/Weapons/Inferno/Explosion.M3D";
constexpr const char* kChunk = "Models/GFX/SmokeDebris.M3D";
constexpr int kFrames = 600;
constexpr int kStarts = 50;
constexpr float kFrameStep = 1.0f / 60.0f;
// A swarm blast every fourth frame: the warm pools hold all that live.
constexpr int kBlastEvery = 4;

// Processor seconds per call of `work` over `times` calls: the machine's
// other work counts less than with the wall clock.
template <typename Work>
double CpuSecondsPer(int times, Work work) {
  const double start = CpuSeconds();
  for (int i = 0; i < times; ++i) work();
  return (CpuSeconds() - start) / times;
}

// The game root's weapon models and effect sprites copied into the working
// folder (the map's copy), for the effects' pooled models.
bool CopyEffectData(const std::filesystem::path& root) {
  std::error_code error;
  for (const char* folder : {"Models/Weapons", "bmp"}) {
    std::filesystem::create_directories(folder, error);
    std::filesystem::copy(root / folder, folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    if (error) return false;
  }
  OpenParticlesIni("bmp/particles.ini", nullptr);
  return true;
}

std::filesystem::path GameRootPath() {
  const std::filesystem::path here = std::filesystem::current_path();
  if (!EnterGameRoot()) return {};
  const std::filesystem::path root = std::filesystem::current_path();
  std::filesystem::current_path(here);
  return root;
}

void BM_InfernoBlastStartVersusLineTests(benchmark::State& state) {
  HeadlessRenderer renderer;
  BenchMapFloor map;
  const std::filesystem::path root = GameRootPath();
  if (root.empty() || !renderer.Open("missile effects", 64, 64) || !map.Open(state, kSampleMap) ||
      !CopyEffectData(root)) {
    state.SkipWithError("no device, map or effect data");
    renderer.Close();
    return;
  }
  g_World = new World();
  ObjPool* pool = g_World->GetObjPool(kBlast);
  pool->cullDistSq = 0;
  pool->Preallocate(1, 44);
  PoolObject* object = pool->NewObject();
  auto* fx = static_cast<cFXInfernoExplosion*>(object->effect);
  Suelo* floor = map.floor();
  Vector3 centre;
  centre.Add(floor->Extens.min, floor->Extens.max).Scale(centre, 0.5f);
  const float radius = InfernoRadius(2);
  double start = 0, ratio = 0;
  int rays = 0;
  for (auto _ : state) {
    // Many short runs, each timing the starts and then their line tests: the
    // median of the runs' ratios, as the two halves of a run share the
    // machine's load of the moment.
    constexpr int kRuns = 21;
    std::vector<double> ratios;
    start = 1e9;
    for (int run = 0; run < kRuns; ++run) {
      // Each start casts rays of its own: the reference tests all of them.
      // The starts run in one timed stretch (a processor clock reading costs
      // microseconds here), then again from the same random state untimed,
      // for their rays.
      const unsigned seed = random_state::value;
      const double seconds = CpuSecondsPer(kStarts, [&] {
        fx->Release(object);
        fx->Start(centre, radius, 2, 0);
      });
      start = std::min(start, seconds);
      SeedRandom(seed);
      std::vector<std::pair<Vector3, Vector3>> segments;
      for (int k = 0; k < kStarts; ++k) {
        fx->Release(object);
        fx->Start(centre, radius, 2, 0);
        for (int i = 0; i < fx->rayCount; ++i) {
          Vector3 end;
          end.Scale(fx->rays[i].dir, radius).AddTo(fx->rays[i].start);
          segments.emplace_back(fx->rays[i].start, end);
        }
        rays = fx->rayCount;
      }
      Vector3 hit;
      int hits = 0;
      const double bare = CpuSecondsPer(1, [&] {
        for (const auto& [from, to] : segments) hits += WorldLineTest(&from, &to, &hit, nullptr);
      }) / kStarts;
      benchmark::DoNotOptimize(hits);
      ratios.push_back(seconds / bare);
    }
    std::nth_element(ratios.begin(), ratios.begin() + kRuns / 2, ratios.end());
    ratio = ratios[kRuns / 2];
    state.SetIterationTime(start);
  }
  pool->Recycle(object);
  delete g_World;
  g_World = nullptr;
  models_delete_all();
  OpenParticlesIni(nullptr, nullptr);
  renderer.Close();
  state.counters["us_per_start"] = start * 1e6;
  state.counters["rays_kept"] = rays;
  state.counters["start_vs_line_tests"] = ratio;
}
BENCHMARK(BM_InfernoBlastStartVersusLineTests)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The particles of one swarm blast and its bee blast emitted one by one on a
// bound handle, with the parameter block written for each.
double BareEmitFrames(CEngParticles& particles) {
  return CpuSecondsPer(1, [&] {
    for (int frame = 0; frame < kFrames; frame += kBlastEvery)
      for (int i = 0; i < 1 + 16 + 81 + 10; ++i) {
        particles.InitPosMin = particles.InitPosMax = Vector3{float(i), 0, 3000};
        particles.InitVelMin = particles.InitVelMax = Vector3{0, float(frame % 7), 0};
        particles.SizeIni = 300;
        particles.SizeEnd = 800;
        particles.LifeTime = 1;
        particles.SetColorRamp(true);
        particles.ApplyParams();
        particles.EmitStaggered(1, true, 0.01f);
      }
  });
}

double SwarmFrames() {
  g_World = new World();
  g_World->SetPlayerCamPos(0, Vector3{0, 0, 0});
  for (const auto& [name, type, count] : {std::tuple{gvSwarmExplosionFile.Str(), 1u, 48}, {gvSwarmBeeExplosionFile.Str(), 1u, 1},
                                         {kChunk, 48u, 160}}) {
    ObjPool* pool = g_World->GetObjPool(name);
    pool->cullDistSq = 0;
    pool->Preallocate(count, type);
  }
  const double seconds = CpuSecondsPer(1, [&] {
    for (int frame = 0; frame < kFrames; ++frame) {
      g_World->Clock().Update(kFrameStep);
      if (frame % kBlastEvery == 0)
        StartSwarmExplosion(Vector3{float(frame % 50) * 100, 0, 3000}, Vector3{0, 0, 0}, 1, 1, Vector3{0, 0, -1});
      for (ObjPool* pool = g_World->GetFirstObjPool(); pool; pool = pool->nextPool) pool->Update(kFrameStep);
    }
  });
  delete g_World;
  g_World = nullptr;
  return seconds;
}

void BM_SwarmBlastFramesVersusEmitLoop(benchmark::State& state) {
  HeadlessRenderer renderer;
  const std::filesystem::path root = GameRootPath();
  const std::filesystem::path work = std::filesystem::temp_directory_path() / "olvex_bench_missile_fx";
  std::error_code error;
  std::filesystem::create_directories(work, error);
  if (root.empty() || !renderer.Open("missile effects", 64, 64) || (std::filesystem::current_path(work, error), error) ||
      !CopyEffectData(root)) {
    state.SkipWithError("no device or no sample data");
    renderer.Close();
    return;
  }
  OpenPackFile("Data", "", 0); // loose files
  HeapString chunkFile;
  chunkFile.AssignCopy(gvFXSmokeDebrisFile.value);
  gvFXSmokeDebrisFile.value.Assign(kChunk);
  const int savedSeen = gvR_SplitScreen.value;
  gvR_SplitScreen = 1; // every chunk counts as seen
  double blasts = 0, plain = 0;
  {
    CEngModel model;
    model.Load(gvSwarmExplosionFile.Str());
    CEngParticles bare;
    bare.Attach(&model, model.FindNode("Dummy01"));
    for (auto _ : state) {
      blasts = plain = 1e9;
      for (int run = 0; run < 3; ++run) {
        plain = std::min(plain, BareEmitFrames(bare));
        blasts = std::min(blasts, SwarmFrames());
      }
      state.SetIterationTime(blasts);
    }
  }
  gvR_SplitScreen = savedSeen;
  gvFXSmokeDebrisFile.value.AssignCopy(chunkFile);
  models_delete_all();
  OpenParticlesIni(nullptr, nullptr);
  ClosePacks();
  renderer.Close();
  state.counters["us_per_frame"] = blasts * 1e6 / kFrames;
  state.counters["blasts_vs_emit_loop"] = blasts / plain;
}
BENCHMARK(BM_SwarmBlastFramesVersusEmitLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
