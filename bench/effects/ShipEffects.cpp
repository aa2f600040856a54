// Two costs of the ship effects.
// - One crawl step of an EMI arc (64 random vertices tested against the
//   bolt's visited set) on hulls of 1,000 and 100,000 vertices: the step must
//   cost the same whatever the mesh (goal: the big hull's step at most 1.5
//   times the small one's, measured in the same run).
// - A ship explosion with three flames against a plain loop emitting the
//   same number of single particles through the same particle handle
//   (goal: at most 2 times the loop's time); each blast is timed on its own,
//   less the cost of reading the clock.
#include "GameRoot.h"
#include "HeadlessRenderer.h"
#include "Timing.h"
#include "engine3d/M3DFixture.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/fx/ParticleDefinitions.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/filesys/Packs.h"
#include "game/global/Random.h"
#include "game/world/FX/Ships/DebrisChunks.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/FX/Ships/ShipExplosion.h"
#include "game/world/FX/Ships/ShipFXShared.h"
#include "game/world/FX/Ships/VehicleEMI.h"
#include "game/world/World.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A hull of about `vertices` vertices: a strip of triangles wound round a
// drum 600 units wide.
std::string HullFile(int vertices) {
  m3d::MeshSpec mesh;
  mesh.verts.clear();
  mesh.uvs.clear();
  mesh.faces.clear();
  for (int i = 0; i < vertices; ++i) {
    const float a = 0.01f * float(i), h = float(i % 2) * 40 + float(i) * 300.0f / float(vertices);
    mesh.verts.push_back(std::to_string(300 * std::cos(a)) + " " + std::to_string(300 * std::sin(a)) + " " +
                         std::to_string(h));
    mesh.uvs.push_back("0 0");
  }
  for (int i = 0; i + 2 < vertices; ++i)
    mesh.faces.push_back(std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + " 0");
  m3d::NodeSpec body{"Hull"};
  body.type = "Geometria";
  body.object = m3d::Mesh(mesh);
  m3d::FileSpec file;
  file.materials = {m3d::Material({}, 0)};
  file.nodes = {m3d::Node(body)};
  return m3d::File(file);
}

// Seconds per crawl step of one bolt over the model.
double CrawlStep(cFXVehicleEMI& fx, CEngModel& hull, int steps) {
  cFXVehicleEMI::Bolt& bolt = fx.bolts[0];
  bolt.life = 1;
  Vector3 pos, angles;
  hull.GetPos(pos);
  hull.GetAngles(angles);
  const double start = CpuSeconds();
  for (int i = 0; i < steps; ++i) fx.Crawl(bolt, hull, pos, angles);
  return (CpuSeconds() - start) / steps;
}

void BM_EMICrawlStepByHullSize(benchmark::State& state) {
  HeadlessRenderer renderer;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "olvex_bench_emi_crawl";
  std::filesystem::create_directories(dir);
  if (!renderer.Open("emi crawl", 320, 240)) {
    state.SkipWithError("no device");
    return;
  }
  std::filesystem::current_path(dir);
  OpenPackFile("Data", "", 0);
  for (int n : {1000, 100000}) std::ofstream("hull" + std::to_string(n) + ".m3d") << HullFile(n);
  double smallStep = 0, bigStep = 0;
  {
    CEngModel small, big;
    small.Load("hull1000.m3d");
    big.Load("hull100000.m3d");
    cFXVehicleEMI fx;
    for (auto _ : state) {
      smallStep = bigStep = 1e9;
      for (int run = 0; run < 5; ++run) {
        smallStep = std::min(smallStep, CrawlStep(fx, small, 4000));
        bigStep = std::min(bigStep, CrawlStep(fx, big, 4000));
      }
      state.SetIterationTime(bigStep);
    }
  }
  models_delete_all();
  ClosePacks();
  renderer.Close();
  state.counters["us_per_step_1k"] = smallStep * 1e6;
  state.counters["us_per_step_100k"] = bigStep * 1e6;
  state.counters["big_vs_small"] = bigStep / smallStep;
}
BENCHMARK(BM_EMICrawlStepByHullSize)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

constexpr int kBlasts = 200;

// Every object of the pool back on its idle list, its particles gone (as a
// holder's are by the time the pool hands it out again in a game).
void Empty(ObjPool* pool) {
  for (PoolObject* o = pool->FirstActive(); o; o = o->next) {
    o->life = 0;
    if (auto* holder = dynamic_cast<cFXParticles*>(o->effect)) holder->particles.KillAll();
  }
  pool->Update(ObjPool::kStep);
}

// What reading the clock adds to a span timed by two readings (the least
// of many tries): each blast is timed on its own, the pools emptied between
// blasts, while the loop is timed as a whole, so the blasts' figure leaves
// that out.
double ClockReadingCost() {
  double least = 1;
  for (int i = 0; i < 1000; ++i) {
    const double start = CpuSeconds();
    least = std::min(least, CpuSeconds() - start);
  }
  return least;
}

void BM_ShipExplosionVersusEmitLoop(benchmark::State& state) {
  HeadlessRenderer renderer;
  if (!renderer.Open("ship explosion", 320, 240) || !EnterCopyOfRootFolder("Models/GFX", "olvex_bench_blast").empty()) {
    state.SkipWithError("no device or no sample data");
    renderer.Close();
    return;
  }
  OpenPackFile("Data", "", 0);
  OpenParticlesIni(nullptr, nullptr);
  g_World = new World();
  g_World->SetPlayerCamPos(0, Vector3{0, 0, 0});
  ObjPool* holder = g_World->GetObjPool(gvFXShipExplosionFile.Str());
  holder->cullDistSq = 0;
  holder->Preallocate(2, 1);
  ObjPool* chunks[2] = {g_World->GetObjPool(gvFXFiredDebrisFile.Str()), g_World->GetObjPool(gvFXSmokeDebrisFile.Str())};
  chunks[0]->Preallocate(10, 40);
  chunks[1]->Preallocate(10, 48);
  const Vector3 at{0, 0, -3000}, still{0, 0, 0};
  // How many particles one blast emits, for the reference loop.
  SeedRandom(7);
  StartShipExplosion(at, still, 1, 1, 3, false);
  CEngParticles& handle = static_cast<cFXParticles*>(holder->FirstActive()->effect)->particles;
  const int perBlast = handle.GetActiveCount();
  double blast = 0, plain = 0;
  const double clockCost = ClockReadingCost();
  for (auto _ : state) {
    blast = plain = 1e9;
    for (int run = 0; run < 3; ++run) {
      double spent = 0;
      for (int i = 0; i < kBlasts; ++i) {
        for (ObjPool* pool : {holder, chunks[0], chunks[1]}) Empty(pool);
        const double start = CpuSeconds();
        StartShipExplosion(at, still, 1, 1, 3, false);
        spent += CpuSeconds() - start - clockCost;
      }
      blast = std::min(blast, spent / kBlasts);
      // The same number of single emissions, each with its block set.
      PoolObject* o = holder->FirstActive();
      CEngParticles& p = static_cast<cFXParticles*>(o->effect)->particles;
      const double start = CpuSeconds();
      for (int i = 0; i < kBlasts; ++i) {
        p.KillAll();
        PrepareEmission(p);
        for (int k = 0; k < perBlast; ++k) {
          ShotPos(p, Vector3{float(k), 0, -3000});
          ShotVel(p, still);
          ShotAcc(p, still);
          p.SizeIni = 100;
          p.SizeEnd = 400;
          p.LifeTime = 0.8f;
          ShotRot(p, 0.1f * float(k));
          ShotSprite(p, 121);
          EmitWorldStaggered(p, kRampSmoke[k % 5], 0.01f);
        }
      }
      plain = std::min(plain, (CpuSeconds() - start) / kBlasts);
    }
    state.SetIterationTime(blast);
  }
  delete g_World;
  g_World = nullptr;
  models_delete_all();
  ClosePacks();
  renderer.Close();
  state.counters["particles"] = perBlast;
  state.counters["us_per_blast"] = blast * 1e6;
  state.counters["blast_vs_loop"] = blast / plain;
  state.counters["us_per_clock_reading"] = clockCost * 1e6;
}
BENCHMARK(BM_ShipExplosionVersusEmitLoop)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

} // namespace
