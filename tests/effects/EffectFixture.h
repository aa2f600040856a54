#pragma once
#include "engine3d/M3DFixture.h"
#include "game/engine3d/fx/ParticleDefinitions.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/global/Random.h"
#include "game/world/FX/Frame/FXBase.h"
#include "game/world/World.h"
#include "support/LogCapture.h"

#include <memory>

// The sample's effect models and particle types on a device, a world whose
// player camera stands at the origin, and the world clock driven by the
// test's frames.
class EffectTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    sample_ = std::make_unique<SampleModelsFolder>();
    OpenParticlesIni("bmp/particles.ini", nullptr);
    g_World = new World();
    g_World->SetPlayerCamPos(0, Vector3{0, 0, 0});
    SeedRandom(41);
  }
  void TearDown() override {
    delete g_World;
    g_World = nullptr;
    models_delete_all();
    OpenParticlesIni(nullptr, nullptr);
    sample_.reset();
    RenderTest::TearDown();
  }
  // A pool of that model and effect type that culls nothing.
  ObjPool* Pool(const char* model, unsigned type, int ready = 1) {
    ObjPool* pool = g_World->GetObjPool(model);
    pool->cullDistSq = 0;
    pool->Preallocate(ready, type);
    return pool;
  }
  // One frame of world time: the clock, then the pools.
  void Frame(float dt) {
    g_World->Clock().Update(dt);
    for (const char* name : pools_) g_World->GetObjPool(name)->Update(dt);
  }
  void Drive(const char* pool) { pools_.push_back(pool); }
  static int ActiveCount(ObjPool* pool) {
    int n = 0;
    for (PoolObject* o = pool->FirstActive(); o; o = o->next) ++n;
    return n;
  }

  LogCapture log;
  std::unique_ptr<SampleModelsFolder> sample_;
  std::vector<const char*> pools_;
};
