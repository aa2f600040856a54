// The per-frame work of the character effects: 20 money streams from robbed
// characters to their policemen (each emitting a coin every 0.04 s) and 20
// dazed-star bursts a frame into the shared star holder, over 600 frames of
// 1/60 s on the sample's effect models. The reference is a plain loop making
// the same particle handle calls on handles of the same models, in the same
// run (target: at most 1.5 times its time).
#include "EffectData.h"
#include "HeadlessRenderer.h"
#include "Timing.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/fx/ParticleDefinitions.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/entities/Char/WalkChar.h"
#include "game/filesys/Packs.h"
#include "game/global/Random.h"
#include "game/world/FX/Chars/CharacterBursts.h"
#include "game/world/FX/Chars/StealFX.h"
#include "game/world/World.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <cstdio>
#include <vector>

namespace {

// 600 frames of 1/60 s make ten seconds of play.
constexpr int kStreams = 20, kBursts = 20, kFrames = 600;
constexpr float kFrameStep = 1.0f / 60.0f, kCoinEvery = 0.04f;
constexpr const char* kSteal = "Models/GFX/Police/PoliceSteal.M3D";
constexpr const char* kDazed = "Models/GFX/CharacterDazed.M3D";
constexpr unsigned kRamp[9] = {0xFF000000, 0x80808080, 0x00C4C4C4, 0x00C4C4C4, 0x00C4C4C4,
                               0x00C4C4C4, 0x80808080, 0xFF000000, 0xFF000000};

// Policemen stand five to a row, 400 apart, each with his robbed character 120 further along x.
Vector3 PoliceAt(int i) { return Vector3{float(i % 5) * 400, 95, float(i / 5) * 400}; }
Vector3 RobbedAt(int i) { return Vector3{float(i % 5) * 400 + 120, 95, float(i / 5) * 400}; }

// The block and the calls each coin and each star make.
void Coin(CEngParticles& p, const Vector3& from, const Vector3& to, const Matrix4& world) {
  // The speed is the distance divided by the 0.5 s life, so a coin reaches the policeman just as
  // it ends: 120 units away, it flies at 240 a second for half a second.
  p.SetSparks(false);
  p.BirthRate = 0;
  p.InitPosMin = p.InitPosMax = from;
  p.InitVelMin = p.InitVelMax = Vector3{(to.x - from.x) / 0.5f, (to.y - from.y) / 0.5f, (to.z - from.z) / 0.5f};
  p.InitAccMin = p.InitAccMax = Vector3{0, 0, 0};
  p.LifeTime = 0.5f;
  p.SizeLife = 1;
  p.SizeIni = p.SizeEnd = 37;
  p.SpriteIni = 3;
  p.SpriteEnd = 11;
  p.ApplyParams();
  p.SetColorRamp(true);
  p.SetColorRampTable(kRamp);
  p.EmitAt(1, false, world);
}

// Models are loaded before the timing starts, so the result is the thread's processor time for all
// 600 frames together.
double PlainFrames() {
  struct Holder {
    CEngModel model;
    CEngParticles particles;
  };
  std::vector<std::unique_ptr<Holder>> streams;
  for (int i = 0; i < kStreams; ++i) {
    auto h = std::make_unique<Holder>();
    h->model.Load(kSteal);
    h->particles.Attach(&h->model, h->model.FindNode("Dummy01"));
    streams.push_back(std::move(h));
  }
  Holder stars;
  stars.model.Load(kDazed);
  stars.particles.Attach(&stars.model, stars.model.FindNode("Dummy01"));
  const Matrix4 world = Matrix4{}.SetIdentity();
  float clock = 0;
  return CpuSecondsPer(1, [&] {
    for (int frame = 0; frame < kFrames; ++frame) {
      clock += kFrameStep;
      // The clock returns to 0 rather than keeping the remainder, so a coin leaves on every third
      // frame: two steps reach only 0.033 s, three reach 0.05 s. That makes 200 coins a stream.
      const bool coin = clock >= kCoinEvery;
      if (coin) clock = 0;
      for (int i = 0; i < kStreams; ++i) {
        streams[i]->model.SetPos(PoliceAt(i));
        if (coin) Coin(streams[i]->particles, RobbedAt(i), PoliceAt(i), world);
      }
      // One or two stars a burst, as the bursts draw them.
      for (int i = 0; i < kBursts + kBursts / 2; ++i) {
        CEngParticles& p = stars.particles;
        p.BirthRate = 0;
        // 30 stars are shared among 20 places, so the first ten places get two and the others one.
        p.InitPosMin = p.InitPosMax = RobbedAt(i % kBursts);
        p.InitVelMin = p.InitVelMax = Vector3{0, 90, 0};
        p.InitAccMin = p.InitAccMax = Vector3{0, -27, 0};
        p.SizeLife = 1;
        p.LifeTime = 1.3f;
        p.SizeIni = 17;
        p.SizeEnd = 37;
        p.ApplyParams();
        p.SetColorRamp(true);
        p.SetColorRampTable(kRamp);
        p.EmitStaggeredAt(1, false, 0, world);
      }
    }
  });
}

double PoolFrames() {
  g_World = new World();
  g_World->SetPlayerCamPos(0, Vector3{0, 0, 0});
  ObjPool* pool = g_World->GetObjPool(kSteal);
  pool->cullDistSq = 0;
  // Twice as many objects as the streams kept going, while the dazed pool below gets a single one,
  // the holder that all bursts share.
  pool->Preallocate(kStreams * 2, 73);
  ObjPool* stars = g_World->GetObjPool(kDazed);
  stars->cullDistSq = 0;
  stars->Preallocate(1, 1);
  std::vector<Obj*> police, robbed;
  std::vector<WalkChar*> dazed;
  char name[16];
  for (int i = 0; i < kStreams; ++i) {
    const Vector3 p = PoliceAt(i), r = RobbedAt(i);
    std::snprintf(name, sizeof name, "P%d", i);
    police.push_back(static_cast<Obj*>(g_World->CreateEntity(name, p.x, p.y, p.z, "Obj")));
    std::snprintf(name, sizeof name, "R%d", i);
    robbed.push_back(static_cast<Obj*>(g_World->CreateEntity(name, r.x, r.y, r.z, "Obj")));
    police.back()->SetModel(kSteal, 1, 1, 1, 1);
    robbed.back()->SetModel(kSteal, 1, 1, 1, 1);
  }
  for (int i = 0; i < kBursts; ++i) {
    const Vector3 r = RobbedAt(i);
    std::snprintf(name, sizeof name, "D%d", i);
    dazed.push_back(static_cast<WalkChar*>(g_World->CreateEntity(name, r.x, r.y, r.z, "WalkChar")));
  }
  // Tops the streams up to 20 by counting the active ones. It goes by number, not by which pair
  // ended: with 17 active it starts pairs 17, 18 and 19.
  auto keepStreams = [&] {
    int alive = 0;
    for (PoolObject* o = pool->FirstActive(); o; o = o->next) ++alive;
    for (int i = alive; i < kStreams; ++i) {
      PoolObject* o = pool->NewObject();
      o->life = 1.35f;
      pool->Activate(o);
      // The cast relies on this pool having been got for the kSteal model.
      auto* fx = static_cast<cFXPoliceSteal*>(o->effect);
      fx->started = true;
      fx->SetAttacker(police[i]);
      fx->SetAttacked(robbed[i]);
    }
  };
  // The first 20 streams start before the timing; later restarts are counted as part of the
  // frames.
  keepStreams();
  const double seconds = CpuSecondsPer(1, [&] {
    for (int frame = 0; frame < kFrames; ++frame) {
      g_World->Clock().Update(kFrameStep);
      pool->Update(kFrameStep);
      stars->Update(kFrameStep);
      // Comes after the pool's update, so streams that ended in this frame are replaced before the
      // next.
      keepStreams();
      for (WalkChar* w : dazed) FXCharacterDazed(w, 0);
    }
  });
  delete g_World;
  g_World = nullptr;
  return seconds;
}

void BM_CharacterEffectsVersusHandleLoop(benchmark::State& state) {
  HeadlessRenderer renderer;
  // The effect data is opened only once the renderer is, and if either fails the benchmark is
  // skipped with an error.
  if (!renderer.Open("character effects", 320, 240) ||
      !OpenEffectData("Models/GFX", "olvex_bench_character_fx")) {
    state.SkipWithError("no device or no sample data");
    renderer.Close();
    return;
  }
  // A fixed seed makes the random draws repeat from one launch to the next.
  SeedRandom(7);
  double pooled = 0, plain = 0;
  for (auto _ : state) {
    // The plain time is the first figure and the pooled one the second, in both the call and the
    // lambda. Each is the least of eight runs, so the two may come from different runs. The
    // renderer is already open, as no run may start threads.
    BestOverProcessors(plain, pooled, [](double& a, double& b) {
      a = PlainFrames();
      b = PoolFrames();
    });
    // With manual timing, the reported time is the pooled side alone.
    state.SetIterationTime(pooled);
  }
  CloseEffectData();
  renderer.Close();
  // Seconds for the whole run become microseconds a frame: 0.006 s over 600 frames gives 10.
  state.counters["us_per_frame"] = pooled * 1e6 / kFrames;
  state.counters["effects_vs_plain"] = pooled / plain;
}
BENCHMARK(BM_CharacterEffectsVersusHandleLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
