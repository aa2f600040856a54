// 4,000 pieces of debris in an effect pool, kept flying over 600 frames of
// 1/60 s (the dead dropped anew from the idle list), against a plain loop
// doing the same fixed steps and display positions on an array of the same
// vectors. The figure is the ratio of the two; the objects the pool had to
// allocate once warm are counted too (the goal is none).
#include "Timing.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kDebris = 4000;
constexpr int kFrames = 600;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr float kGravity = 4900;
constexpr float kFriction = 0.5f;

float LifeOf(int i) { return 0.5f + static_cast<float>(i % 97) * 0.02f; }
Vector3 VelOf(int i) { return Vector3{float(i % 13) * 50 - 300, 900, float(i % 7) * 40 - 120}; }

struct Piece {
  Vector3 pos, ang, vel, angVel;
  float life;
};

double PlainFrames() {
  std::vector<Piece> pieces(kDebris);
  std::vector<Vector3> shown(kDebris), turned(kDebris);
  for (int i = 0; i < kDebris; ++i) pieces[i] = {{0, 100, 0}, {0, 0, 0}, VelOf(i), {1, 2, 0}, LifeOf(i)};
  float pending = 0;
  return SecondsPer(1, [&] {
    for (int frame = 0; frame < kFrames; ++frame) {
      pending = std::min(pending + kFrameStep, 0.1f);
      const bool step = pending > 0.05f;
      if (step) pending -= 0.05f;
      for (int i = 0; i < kDebris; ++i) {
        Piece& p = pieces[i];
        if (step) {
          p.life -= 0.05f;
          if (p.life <= 0) p = {{0, 100, 0}, {0, 0, 0}, VelOf(i), {1, 2, 0}, LifeOf(i)};
          Vector3 d;
          p.pos.AddTo(d.Scale(p.vel, 0.05f));
          p.ang.AddTo(d.Scale(p.angVel, 0.05f));
          p.vel.y -= kGravity * 0.05f;
          p.vel.Sub(p.vel, d.Scale(p.vel, 0.05f * kFriction));
        }
        Vector3 d;
        shown[i].Add(p.pos, d.Scale(p.vel, pending));
        turned[i].Add(p.ang, d.Scale(p.angVel, pending));
      }
      benchmark::DoNotOptimize(shown.data());
      benchmark::DoNotOptimize(turned.data());
    }
  });
}

void Drop(ObjPool* pool, int i) {
  PoolObject* o = pool->NewObject();
  o->pos.Set(0, 100, 0);
  o->ang.Set(0, 0, 0);
  o->vel = VelOf(i);
  o->angVel.Set(1, 2, 0);
  o->life = LifeOf(i);
  pool->Activate(o);
}

int CountObjects(ObjPool* pool) {
  int n = pool->IdleCount();
  for (PoolObject* o = pool->FirstActive(); o; o = o->next) ++n;
  return n;
}

double PoolFrames(int* allocatedWarm) {
  g_World = new World();
  g_World->CreateEntity("View", 0, 0, 0, "Cam");
  g_World->SetCam(0, "View");
  g_World->SetPlayerCamPos(0, Vector3{0, 0, 0});
  // A model that does not exist: the figure is the pool's own work.
  ObjPool* pool = g_World->GetObjPool("Models/Bench/Debris.M3D");
  pool->gravity = kGravity;
  pool->friction = kFriction;
  pool->cullDistSq = 1e12f;
  pool->idleLimit = kDebris;
  pool->Preallocate(kDebris, 0);
  for (int i = 0; i < kDebris; ++i) Drop(pool, i);
  const int warm = CountObjects(pool);
  int frame = 0;
  const double seconds = SecondsPer(1, [&] {
    for (frame = 0; frame < kFrames; ++frame) {
      pool->Update(kFrameStep);
      // The dead come back from the idle list.
      for (int i = pool->IdleCount(); i > 0; --i) Drop(pool, frame + i);
    }
  });
  *allocatedWarm = CountObjects(pool) - warm;
  delete g_World;
  g_World = nullptr;
  return seconds;
}

void BM_PooledDebrisVersusPlainLoop(benchmark::State& state) {
  double pooled = 0, plain = 0;
  int allocated = 0;
  for (auto _ : state) {
    pooled = plain = 1e9;
    for (int run = 0; run < 5; ++run) {
      plain = std::min(plain, PlainFrames());
      pooled = std::min(pooled, PoolFrames(&allocated));
    }
    state.SetIterationTime(pooled);
  }
  state.counters["us_per_frame"] = pooled * 1e6 / kFrames;
  state.counters["pool_vs_plain"] = pooled / plain;
  state.counters["allocated_warm"] = allocated;
}
BENCHMARK(BM_PooledDebrisVersusPlainLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
