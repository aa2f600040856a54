// The per-frame step of the pooled effects: 200 laser bolts in flight (the
// ended ones shot anew from the idle list) and 8 sparks objects fed a burst
// every frame, over 600 frames of 1/60 s on the sample's effect models. The
// reference is a plain loop making the same trail and particle handle calls
// on handles of the same models, in the same run (target: at most 1.5 times
// its time). The objects the pools had to allocate once warm are counted
// too (the goal is none).
#include "EffectData.h"
#include "HeadlessRenderer.h"
#include "Timing.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/engine3d/fx/ParticleDefinitions.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/filesys/Packs.h"
#include "game/world/FX/Weapons/LaserBeam.h"
#include "game/world/FX/Generic/Sparks.h"
#include "game/world/World.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kBolts = 200, kSparkObjects = 8, kFrames = 600;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr const char* kShoot = "Models/Weapons/Laser/Shoot.M3D";
constexpr const char* kSparks = "Models/Weapons/Devastator/Sparks.M3D";
constexpr float kRange = 30000, kSpeed = 50000;

// Bolt i flies along its own line, from a start that varies with it.
Vector3 StartOf(int i) { return Vector3{float(i % 20) * 100, float(i / 20) * 100, 0}; }

SparkBurst Burst(int i) {
  SparkBurst b;
  b.count = 4;
  b.position = Vector3{float(i) * 500, 0, 3000};
  b.direction = Vector3{0, 1, 0};
  b.spread = Vector3{0.94f, 0.94f, 0.94f};
  b.accelRate = Vector3{0, -2000, 0};
  b.speedMin = 1250;
  b.speedMax = 4500;
  b.widthMin = 75;
  b.widthMax = 125;
  b.lifeMin = 0.15f;
  b.lifeMax = 0.2f;
  b.fadeLifeMin = 0.1f;
  b.fadeLifeMax = 0.15f;
  b.color = 0x10FF8800;
  b.pointsMin = 10;
  b.pointsMax = 12;
  b.sprite = 2;
  return b;
}

// The same handle calls as the effects make, on handles bound to models of
// the same files, with the arithmetic done once up front.
double PlainFrames() {
  struct Beam {
    CEngModel model;
    CEngTrails trail;
    CEngParticles particles;
  };
  std::vector<std::unique_ptr<Beam>> beams;
  for (int i = 0; i < kBolts; ++i) {
    auto b = std::make_unique<Beam>();
    b->model.Load(kShoot);
    b->particles.Attach(&b->model, b->model.FindNode("Dummy01"));
    b->trail.SetSegments(3);
    beams.push_back(std::move(b));
  }
  struct SparkSet {
    CEngModel model;
    CEngParticles particles;
    CEngTrails trails[FXSPARKS_MAXSPARKS];
  };
  std::vector<std::unique_ptr<SparkSet>> sets;
  for (int i = 0; i < kSparkObjects; ++i) {
    auto s = std::make_unique<SparkSet>();
    s->model.Load(kSparks);
    s->particles.Attach(&s->model, s->model.FindNode("Dummy01"));
    for (CEngTrails& t : s->trails) t.SetSegments(12);
    sets.push_back(std::move(s));
  }
  const int n = beams[0]->particles.GetNParticles();
  const float spacing = 2200.0f / (n - 1);
  const double seconds = CpuSecondsPer(1, [&] {
    for (int frame = 0; frame < kFrames; ++frame) {
      const float travelled = kSpeed * kFrameStep * float(frame % 30);
      for (int i = 0; i < kBolts; ++i) {
        Beam& b = *beams[i];
        Vector3 rear = StartOf(i), front;
        rear.z += travelled;
        front = rear;
        front.z += 2200;
        b.model.SetPos(rear);
        b.trail.SetTransparency(0);
        b.trail.Clear();
        b.trail.AddPointFull(rear, 120, cFXLaserBeam::kBeamColor);
        b.trail.AddPointFull(front, 120, cFXLaserBeam::kBeamColor);
        b.particles.KillParticles(n, n);
        for (int k = 0; k < n; ++k)
          b.particles.SetParticle(k, rear.x, rear.y, rear.z + spacing * float(k), 270, cFXLaserBeam::kGlowColor, 0, 0);
      }
      for (int s = 0; s < kSparkObjects; ++s)
        for (int k = 0; k < FXSPARKS_MAXSPARKS; ++k) {
          CEngTrails& t = sets[s]->trails[k];
          const Vector3 p{float(s) * 500, float(k + frame % 12) * 10, 3000};
          if (frame % 2) t.AddPointFull(p, 100, 0x10FF8800);
          else t.SetHeadPos(p);
          t.SetTransparency(k * 7);
          sets[s]->particles.SetParticle(k, p.x, p.y, p.z, 100, 0x10FF8800, 2, 0);
        }
    }
  });
  return seconds;
}

int CountObjects(ObjPool* pool) {
  int n = pool->IdleCount();
  for (PoolObject* o = pool->FirstActive(); o; o = o->next) ++n;
  return n;
}

void Shoot(ObjPool* pool, int i) {
  const Vector3 from = StartOf(i);
  const Vector3 to{from.x, from.y, kRange};
  PoolObject* o = pool->NewObject();
  o->life = kRange / kSpeed;
  pool->Activate(o);
  auto* fx = static_cast<cFXLaserBeam*>(o->effect);
  fx->started = true;
  fx->SetShot(from, to, kRange / kSpeed);
}

double PoolFrames(int* allocatedWarm) {
  g_World = new World();
  g_World->SetPlayerCamPos(0, Vector3{0, 0, 0});
  ObjPool* bolts = g_World->GetObjPool(kShoot);
  bolts->cullDistSq = 0;
  bolts->Preallocate(kBolts + 50, 41);
  ObjPool* sparks = g_World->GetObjPool(kSparks);
  sparks->cullDistSq = 0;
  sparks->Preallocate(kSparkObjects + 2, 4);
  for (int i = 0; i < kBolts; ++i) Shoot(bolts, i);
  auto keepSparks = [&] {
    int alive = 0;
    for (PoolObject* o = sparks->FirstActive(); o; o = o->next) {
      static_cast<cFXSparks*>(o->effect)->AddSparks(Burst(alive));
      ++alive;
    }
    for (; alive < kSparkObjects; ++alive) {
      PoolObject* o = sparks->NewObject();
      o->life = 2.0f;
      sparks->Activate(o);
    }
  };
  keepSparks();
  const int warm = CountObjects(bolts) + CountObjects(sparks);
  const double seconds = CpuSecondsPer(1, [&] {
    for (int frame = 0; frame < kFrames; ++frame) {
      g_World->Clock().Update(kFrameStep);
      bolts->Update(kFrameStep);
      sparks->Update(kFrameStep);
      int flying = 0;
      for (PoolObject* o = bolts->FirstActive(); o; o = o->next) ++flying;
      for (int i = flying; i < kBolts; ++i) Shoot(bolts, frame + i);
      keepSparks();
    }
  });
  *allocatedWarm = CountObjects(bolts) + CountObjects(sparks) - warm;
  delete g_World;
  g_World = nullptr;
  return seconds;
}

void BM_PooledEffectsVersusHandleLoop(benchmark::State& state) {
  HeadlessRenderer renderer;
  if (!renderer.Open("pooled effects", 320, 240) || !OpenEffectData("Models/Weapons", "olvex_bench_pooled_fx")) {
    state.SkipWithError("no device or no sample data");
    renderer.Close();
    return;
  }
  const int savedSeen = gvR_SplitScreen.value;
  gvR_SplitScreen = 1; // every bolt counts as seen
  double pooled = 0, plain = 0;
  int allocated = 0;
  for (auto _ : state) {
    BestOverProcessors(plain, pooled, [&](double& a, double& b) {
      a = PlainFrames();
      b = PoolFrames(&allocated);
    });
    state.SetIterationTime(pooled);
  }
  gvR_SplitScreen = savedSeen;
  CloseEffectData();
  renderer.Close();
  state.counters["us_per_frame"] = pooled * 1e6 / kFrames;
  state.counters["pool_vs_plain"] = pooled / plain;
  state.counters["allocated_warm"] = allocated;
}
BENCHMARK(BM_PooledEffectsVersusHandleLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
