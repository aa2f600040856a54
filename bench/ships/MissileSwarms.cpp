// 64 swarm missiles of 22 bees each (1,408 bees of the sample Swarm model)
// flying through 1,000 frames of 1/60 s in the world's update, against the
// plain pooled-object update of the same 1,408 objects of that model over
// the same frames. The figure is the ratio of the two (the goal is 3 or
// less): what the swarm adds to placing its bees.
#include "GameRoot.h"
#include "Timing.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/filesys/Packs.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kMissiles = 64;
constexpr int kBees = 22;
constexpr int kFrames = 1000;
constexpr float kFrameStep = 1.0f / 60.0f;
const char kModel[] = "Models/Weapons/Swarm/Swarm.M3D";


Vector3 Start(int i) { return Vector3{float(i % 8) * 3000, 1000, float(i / 8) * 3000}; }

double SwarmFrames() {
  g_World = new World();
  for (int i = 0; i < kMissiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "M%d", i);
    const Vector3 p = Start(i);
    auto* m = static_cast<Missile*>(g_World->CreateEntity(name, p.x, p.y, p.z, "Missile"));
    m->SetHideMain(true);
    m->SetModel(kModel, 1, 1, 1, 0);
    m->SetHitType(Missile::HitNone);
    m->SetNoWorldHit(true);
    m->SetLifeTime(1e6f);
    m->SetSpeed(2000);
    m->SetSwarmSpeed(20000);
    m->SetSwarmRadius(300);
    m->SetSwarmTopRadius(778);
    Debris().pos = p;
    m->AddBees(kBees);
  }
  g_World->Update(kFrameStep);
  const double seconds = CpuSecondsPer(1, [] {
    for (int frame = 0; frame < kFrames; ++frame) g_World->Update(kFrameStep);
  });
  delete g_World;
  g_World = nullptr;
  return seconds;
}

double PlainFrames() {
  g_World = new World();
  ObjPool* pool = g_World->GetObjPool(kModel);
  std::vector<PoolObject*> objects;
  for (int i = 0; i < kMissiles * kBees; ++i) {
    PoolObject* o = pool->NewObject();
    o->pos = Start(i / kBees);
    o->vel.Set(100, 20, -2000);
    o->angVel.Set(1, 2, 0);
    if (o->model.HasModel()) o->model.Enable();
    objects.push_back(o);
  }
  const double seconds = CpuSecondsPer(1, [&] {
    for (int frame = 0; frame < kFrames; ++frame)
      for (PoolObject* o : objects) o->Update(kFrameStep);
  });
  for (PoolObject* o : objects) pool->Recycle(o);
  delete g_World;
  g_World = nullptr;
  return seconds;
}

void BM_SwarmsVersusPooledObjects(benchmark::State& state) {
  if (const std::string failed = EnterCopyOfRootFolder("Models/Weapons", "olvex-bench-swarms"); !failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  OpenPackFile("Data", "", 0);
  double swarms = 0, plain = 0;
  for (auto _ : state) {
    BestOverProcessors(plain, swarms, [](double& p, double& s) {
      p = PlainFrames();
      s = SwarmFrames();
    });
    state.SetIterationTime(swarms);
  }
  ClosePacks();
  state.counters["us_per_frame"] = swarms * 1e6 / kFrames;
  state.counters["swarms_vs_pool_update"] = swarms / plain;
}
BENCHMARK(BM_SwarmsVersusPooledObjects)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
