// Ten bank masters sucking money and ten mercenaries drinking, again and
// again: the suction's fourteen coin streams along their curve each frame
// and the drink's eighteen drops and six splashes every 0.03 s, over cycles
// of 2.17 s at 60 frames a second (the drink's 2 s life and its return) on the sample's models. The reference is a
// plain loop making the same handle calls on holders of the same models, in
// the same run (target: at most 1.5 times its time). The allocations made
// after the first cycle are counted too (the goal is none).
#include "EffectCycles.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/entities/Char/WalkChar.h"
#include "game/world/FX/Chars/BankMasterSuction.h"
#include "game/world/FX/Chars/MercenaryDrink.h"
#include "game/world/FX/Frame/FXBase.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kPairs = 10, kCycles = 12, kFramesPerCycle = 130, kStreams = 14, kDrops = 24;
constexpr float kFrameStep = 1.0f / 60.0f, kSuctionLife = 0.8f, kDrinkLife = 2.0f;
constexpr const char* kSuctionModel = "Models/GFX/BankMaster/Suction.M3D";
constexpr const char* kDrinkModel = "Models/GFX/Mercenary/Drink.M3D";
constexpr const char* kMaster = "Models/Chars/BankMaster/BankMaster.M3D";
constexpr const char* kVictim = "Models/Chars/Walker/Walker.M3D";
constexpr const char* kMercenary = "Models/Chars/Mercenary/MercenaryB.M3D";
constexpr unsigned kRamp[9] = {0x30A0FF8C, 0x40A0FF8C, 0x4BA0FF8C, 0x5CA0FF8C, 0x80A0FF8C,
                               0xA4A0FF8C, 0xC4408037, 0xFF000000, 0xFF000000};

// The effects that started with their class over the timed runs (a
// check that the figure is theirs).
int g_started = 0;

Vector3 StandAt(int i, float z) { return Vector3{float(i) * 250 - 1200, 95, z}; }

// The suction's frame and the drink's emissions made of the same calls.
EffectCyclesRun PlainCycles() {
  struct Holder {
    CEngModel suction, drink, master, mercenary;
    CEngParticles coins, liquid;
    int jug = -1;
  };
  std::vector<std::unique_ptr<Holder>> holders;
  for (int i = 0; i < kPairs; ++i) {
    auto h = std::make_unique<Holder>();
    h->suction.Load(kSuctionModel);
    h->drink.Load(kDrinkModel);
    h->master.Load(kMaster);
    h->mercenary.Load(kMercenary);
    h->master.SetPos(StandAt(i, -400));
    h->mercenary.SetPos(StandAt(i, -900));
    h->coins.Attach(&h->suction, h->suction.FindNode("Dummy01"));
    h->liquid.Attach(&h->drink, h->drink.FindNode("Dummy01"));
    h->jug = h->mercenary.FindNode("OB_JarraMercurio_MercA");
    holders.push_back(std::move(h));
  }
  const int pick[2] = {1, 2};
  const EffectCyclesRun run = TimeCycles(kCycles, [&](int) {
    float age = 0, emission = 0;
    for (int frame = 0; frame < kFramesPerCycle; ++frame) {
      age += kFrameStep;
      emission += kFrameStep;
      const bool emits = emission > 0.03f;
      if (emits) emission = 0;
      for (auto& h : holders) {
        if (age <= kSuctionLife) {
          const Vector3 at = StandAt(0, -400);
          h->suction.SetPos(at);
          const Vector3 control[4] = {Vector3{at.x, at.y, at.z + 300}, Vector3{at.x, at.y + 35, at.z + 100},
                                      Vector3{at.x, at.y + 35, at.z + 50}, Vector3{at.x, at.y + 35, at.z - 85}};
          Vector3 weighted[4];
          CEngTrails::BezierPrepare(4, control, weighted);
          for (int s = 0; s < kStreams; ++s) {
            Vector3 p;
            CEngTrails::BezierPoint(4, weighted, &p, float(s) / kStreams);
            h->coins.SetParticle(s, p.x, p.y, p.z, 40, 0x00FFFFFF, 1 + s, 0);
          }
        }
        h->drink.SetPos(StandAt(0, -900));
        h->drink.SetSortBias(-91, 0);
        if (!emits) continue;
        Vector3 v[2];
        h->mercenary.GetRandomVerticesEx(v, nullptr, nullptr, 2, -1, nullptr, h->jug, pick);
        if (age < 0.5f || age > 1.3f) continue;
        CEngParticles& p = h->liquid;
        p.BirthRate = 0;
        for (int k = 0; k < kDrops; ++k) {
          p.LifeTime = 0.23f;
          p.InitPosMin = p.InitPosMax = v[0];
          p.InitVelMin = p.InitVelMax = Vector3{0, -60, 30};
          p.InitAccMin = p.InitAccMax = Vector3{0, -980, 0};
          p.SizeIni = p.SizeEnd = 3;
          p.ApplyParams();
          p.SetColorRamp(true);
          p.SetColorRampTable(kRamp);
          p.EmitStaggered(1, false, 0.02f);
        }
      }
    }
  });
  return run;
}

WalkChar* Body(const char* name, int i, const char* model, float z) {
  char text[24];
  std::snprintf(text, sizeof text, "%s%d", name, i);
  const Vector3 p = StandAt(i, z);
  auto* w = static_cast<WalkChar*>(g_World->CreateEntity(text, p.x, p.y, p.z, "WalkChar"));
  w->SetModel(model, 1, 1, 1, 1);
  w->GetModel()->SetPos(p);
  return w;
}

EffectCyclesRun EffectCycles() {
  g_World = new World();
  g_World->SetPlayerCamPos(0, Vector3{0, 95, 0});
  ObjPool* suctions = g_World->GetObjPool(kSuctionModel);
  suctions->Preallocate(kPairs, 90);
  ObjPool* drinks = g_World->GetObjPool(kDrinkModel);
  drinks->Preallocate(kPairs, 91);
  // Nothing is culled: the figure is the effects' own work.
  suctions->cullDistSq = drinks->cullDistSq = 0;
  std::vector<WalkChar*> masters, victims, mercenaries;
  for (int i = 0; i < kPairs; ++i) {
    masters.push_back(Body("Master", i, kMaster, -400));
    victims.push_back(Body("Victim", i, kVictim, -100));
    mercenaries.push_back(Body("Mercenary", i, kMercenary, -900));
  }
  const EffectCyclesRun run = TimeCycles(kCycles, [&](int) {
    for (int i = 0; i < kPairs; ++i) {
      if (auto* fx = StartPooled<cFXBankMasterSuction>(kSuctionModel, kSuctionLife, [](PoolObject&) {})) {
        ++g_started;
        fx->SetBankMaster(masters[i]);
        fx->SetTarget(victims[i]);
        fx->Start();
      }
      if (auto* fx = StartPooled<cFXMercenaryDrink>(kDrinkModel, kDrinkLife, [](PoolObject&) {})) {
        ++g_started;
        fx->SetMercenary(mercenaries[i]);
        fx->SetOffset(14, 2, 28);
      }
    }
    for (int frame = 0; frame < kFramesPerCycle; ++frame) {
      g_World->Clock().Update(kFrameStep);
      suctions->Update(kFrameStep);
      drinks->Update(kFrameStep);
    }
  });
  delete g_World;
  g_World = nullptr;
  return run;
}

void BM_MoneyKindsVersusHandleLoop(benchmark::State& state) {
  g_started = 0;
  if (EffectsVersusPlain(state, "money kinds", "olvex_bench_money_kinds", "effects_vs_plain", kCycles * kFramesPerCycle,
                         PlainCycles, EffectCycles))
    state.counters["effects_started"] = double(g_started);
}
BENCHMARK(BM_MoneyKindsVersusHandleLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
