// Betty's blow, again and again: eight blows at once running their whole
// 1.9 s at 60 frames a second on the sample's effect model (the flash and
// sparks, the burning ring with its near half hidden, the ground ring, the
// debris, the distortion wave and the flare), followed by the dtritus's
// spike bursts: eight lunges of 150 spikes and eight kills of 75. The
// references are plain loops making the same particle, trail and flare
// handle calls on handles of the same models, in the same run (target: at
// most 1.5 times their time). The allocations after the first cycle are
// counted too (the goal is none).
#include "EffectCycles.h"

#include "game/engine3d/OlvexEngLensFlares.h"
#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/entities/Char/Type/Betty.h"
#include "game/entities/Char/Type/Dtritus.h"
#include "game/entities/Char/WalkChar.h"
#include "game/world/FX/Chars/BettyAttack.h"
#include "game/world/FX/Chars/DTritusAttack.h"
#include "game/world/FX/Chars/DTritusKill.h"
#include "game/world/World.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Each cycle outlasts the effects started in it: 120 frames at 1/60 s are 2.0 s against a blow's
// life of 1.9 s, and 62 frames are about 1.03 s against 0.8 s for a lunge and 1.0 s for a kill.
// Raise these counts if those lives grow.
constexpr int kBlows = 8, kCycles = 8, kBlowFrames = 120, kSpikeFrames = 62;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr const char* kBlowModel = "Models/GFX/Betty/Attack.M3D";
constexpr const char* kLungeModel = "Models/GFX/DTritus/Attack.M3D";
constexpr const char* kKillModel = "Models/GFX/DTritus/Kill.M3D";
constexpr const char* kBody = "Models/Chars/DTritus/DTritus.M3D";
constexpr unsigned kRamp[9] = {0x20FFF5C3, 0x20FFC36E, 0x20965028, 0x305E220A, 0x60441205,
                               0xA4190700, 0xDE0A0200, 0xFF000000, 0xFF000000};

// Places go four to a row, 2500 apart, with the second row towards negative z: place 5 is (2500,
// 95, -2500).
Vector3 StandingAt(int i) { return Vector3{float(i % 4) * 2500, 95, float(i / 4) * -2500}; }

// Emits one debris particle. Each minimum equals its maximum, so no particle differs from the
// next, and the fields are set before ApplyParams and the emission that follows it.
void Emit(CEngParticles& p, const Vector3& at) {
  p.BirthRate = 0;
  p.InitPosMin = p.InitPosMax = at;
  p.InitVelMin = p.InitVelMax = Vector3{100, 0, 0};
  p.InitAccMin = p.InitAccMax = Vector3{-45, 0, 0};
  p.SizeIni = 120;
  p.SizeEnd = 310;
  p.LifeTime = 0.87f;
  p.SetColorRamp(true);
  p.SetColorRampTable(kRamp);
  p.ApplyParams();
  p.Emit(1, false);
}

// The blow's timeline made of the same calls: sparks and the flash to
// 0.8 s, the ring to 1.45 s (half its points placed, half killed), the
// ground ring to 1.05 s, 17 debris 15 times a second to 0.75 s, the
// distortion flash to 0.2 s and the flare to 0.4 s.
EffectCyclesRun PlainBlows() {
  // The particle handles are attached to the address of their holder's model, so a holder must not
  // move: each lives behind a unique_ptr and stays put while the vector grows.
  struct Holder {
    CEngModel model;
    CEngParticles main, wave;
    CEngTrails sparks[2], rings[4], ground;
    CEngLensFlare flare;
  };
  std::vector<std::unique_ptr<Holder>> holders;
  for (int i = 0; i < kBlows; ++i) {
    auto h = std::make_unique<Holder>();
    h->model.Load(kBlowModel);
    h->main.Attach(&h->model, h->model.FindNode("Dummy01"));
    h->wave.Attach(&h->model, h->model.FindNode("Dummy02 (+dudv_pass)"));
    // Each spark or ring trail takes at most 30 points a frame, 15 steps of two points, within the
    // 31 segments set here; the ground ring takes 28.
    for (CEngTrails* t : {&h->sparks[0], &h->sparks[1], &h->rings[0], &h->rings[1], &h->rings[2], &h->rings[3]}) {
      t->SetSegments(31);
      t->SetDrawMode(3);
    }
    h->ground.SetSegments(31);
    h->ground.SetDrawMode(1);
    h->flare.SetType(2);
    holders.push_back(std::move(h));
  }
  const EffectCyclesRun run = TimeCycles(kCycles, [&](int) {
    // Both times restart with each cycle, so every cycle plays the same timeline from its
    // beginning.
    float t = 0, previous = 0;
    for (int frame = 0; frame < kBlowFrames; ++frame) {
      t += kFrameStep;
      for (int i = 0; i < kBlows; ++i) {
        Holder& h = *holders[size_t(i)];
        const Vector3 at = StandingAt(i);
        // Sparks and ring take their slots from the end of the particle array. With n = 200 the
        // ring uses slots 199 to 140 and the sparks 139 to 110, while the flash has slot 0; a
        // change to one range must leave the others free.
        const int n = h.main.GetNParticles(), nB = h.wave.GetNParticles();
        h.model.SetPos(at);
        h.model.SetSortBias(-87, 0);
        if (t <= 0.8f) {
          for (CEngTrails& s : h.sparks) s.Clear();
          for (int k = 0; k < 30; ++k) {
            // k / 15 shares the 30 sparks between two trails, and each spark adds a lower and an
            // upper point.
            h.sparks[k / 15].AddPointFull(at, 20, 0x20FFD25A);
            h.sparks[k / 15].AddPointFull(Vector3{at.x, at.y + 200, at.z}, 20, 0xFFFF500A);
            h.main.SetParticle(n - 61 - k, at.x, at.y, at.z, 50, 0x10E6E191, 2, 0);
          }
          h.main.SetParticle(0, at.x, at.y, at.z, 300, 0x40B4B4FF, 5, 0);
        }
        if (t <= 1.45f) {
          for (CEngTrails& r : h.rings) r.Clear();
          // The first 30 steps draw the visible half of the ring and the other 30 kill their
          // particles in both handles, so the cost of hiding is counted too. Only rings 0 and 1
          // get points; 2 and 3 are just cleared.
          for (int k = 0; k < 60; ++k) {
            const Vector3 p{at.x + float(k), at.y, at.z};
            if (k < 30) {
              h.rings[k / 15].AddPointFull(p, 300, 0x40E65514);
              h.rings[k / 15].AddPointFull(Vector3{p.x, p.y + 400, p.z}, 300, 0xFFE65514);
              h.main.SetParticle(n - 1 - k, p.x, p.y, p.z, 200, 0x08E6A550, 1, 0);
              h.wave.SetParticle(nB - 1 - k, p.x, p.y, p.z, 180, 0x80808080, 1, 0);
            } else {
              h.main.KillParticle(n - 1 - k);
              h.wave.KillParticle(nB - 1 - k);
            }
          }
        }
        if (t <= 1.05f) {
          h.ground.Clear();
          for (int k = 0; k < 28; ++k) h.ground.AddPointFull(Vector3{at.x + float(k), at.y + 1, at.z}, 0, 0x40FFA032);
        }
        // The whole part of 15 * t changes once every 1/15 s, about each fourth frame. Up to 0.75
        // s it changes 11 times, so a blow emits 11 * 17 = 187 pieces of debris.
        if (t <= 0.75f && int(15 * t) != int(15 * previous))
          for (int k = 0; k < 17; ++k) Emit(h.main, at);
        // Slots 2 to 11 of the wave handle grow with the square of their index, from 6.4 at k = 2
        // to 193.6 at k = 11.
        if (t <= 0.2f)
          for (int k = 2; k <= 11; ++k) h.wave.SetParticle(k, at.x, at.y, at.z, 1.6f * k * k, 0x80808080, 2, 0);
        if (t <= 0.4f) {
          h.flare.SetPos(at);
          h.flare.SetActive(true);
          // The flare fades as the blow goes on, from about 0.48 in the first frame to about 0.1
          // at 0.4 s, and is then switched off until the next cycle.
          h.flare.SetIntensity(0.5f - t);
          h.flare.SetScale(1);
        } else {
          h.flare.SetActive(false);
        }
      }
      previous = t;
    }
    // Trails and particles are emptied here so that the next cycle doesn't start with what this
    // one left.
    for (auto& h : holders) {
      for (CEngTrails* t : {&h->sparks[0], &h->sparks[1], &h->rings[0], &h->rings[1], &h->rings[2], &h->rings[3],
                            &h->ground})
        t->Reset();
      h->main.KillAll();
      h->wave.KillAll();
    }
  });
  return run;
}

// Creates the characters in g_World, which must therefore exist before the call.
std::vector<WalkChar*> Standing(const char* model) {
  std::vector<WalkChar*> all;
  char name[16];
  for (int i = 0; i < kBlows; ++i) {
    const Vector3 p = StandingAt(i);
    std::snprintf(name, sizeof name, "Standing%d", i);
    auto* w = static_cast<WalkChar*>(g_World->CreateEntity(name, p.x, p.y, p.z, "WalkChar"));
    w->SetModel(model, 1, 1, 1, 1);
    // The loops here step only the world's clock and the pools, so the model is put in its place
    // by hand.
    w->GetModel()->SetPos(p);
    all.push_back(w);
  }
  return all;
}

// World, pool and characters are made before the cycles begin, so the cycles hold only the
// starting and updating of blows.
EffectCyclesRun Blows() {
  g_World = new World();
  g_World->SetPlayerCamPos(0, Vector3{0, 95, 600});
  ObjPool* pool = g_World->GetObjPool(gvFXBettyAttackFile.Str());
  pool->cullDistSq = 0;
  // One object per blow that runs at once, made ahead of the cycles.
  pool->Preallocate(kBlows, 87);
  const std::vector<WalkChar*> bettys = Standing(kBody);
  const EffectCyclesRun run = TimeCycles(kCycles, [&](int) {
    for (WalkChar* b : bettys)
      if (auto* fx = StartPooled<cFXBettyAttack>(gvFXBettyAttackFile.Str(), 1.9f, [](PoolObject&) {})) {
        fx->SetBetty(b);
        const Vector3& at = b->GetPosition();
        fx->Start(at.x, at.y - 120, at.z - 65);
      }
    // The clock steps before the pool, so whatever an update reads from it is this frame's time.
    for (int frame = 0; frame < kBlowFrames; ++frame) {
      g_World->Clock().Update(kFrameStep);
      pool->Update(kFrameStep);
    }
  });
  // The pool and characters came from this world, so nothing may use them past this point.
  delete g_World;
  g_World = nullptr;
  return run;
}

// The spikes' frames made of the same calls: per burst its ribbons cleared
// and given their transparency, then each spike's two ribbon points and its
// glow.
EffectCyclesRun PlainSpikes() {
  // Ten ribbons of 15 spikes hold the 150 of a lunge; a kill's 75 use five. More than 150 spikes
  // would run past the array.
  struct Holder {
    CEngModel model, body;
    CEngParticles glows;
    CEngTrails ribbons[10];
    int spikes = 0;
  };
  std::vector<std::unique_ptr<Holder>> holders;
  // Holders 0 to 7 are lunges and 8 to 15 kills. The remainder by kBlows puts kill 8 on the same
  // place as lunge 0.
  for (int i = 0; i < 2 * kBlows; ++i) {
    auto h = std::make_unique<Holder>();
    h->spikes = i < kBlows ? cFXDTritusAttack::kSpikes : cFXDTritusKill::kSpikes;
    h->model.Load(i < kBlows ? kLungeModel : kKillModel);
    h->body.Load(kBody);
    h->body.SetPos(StandingAt(i % kBlows));
    h->glows.Attach(&h->model, h->model.FindNode("Dummy01"));
    for (int r = 0; r < h->spikes / 15; ++r) {
      h->ribbons[r].SetSegments(31);
      h->ribbons[r].SetDrawMode(3);
    }
    holders.push_back(std::move(h));
  }
  // One lookup serves every holder, since all the bodies load the same model.
  const int torso = holders[0]->body.FindNode(cFXDTritusAttack::kTorsoNode);
  Vector3 torsoPoint;
  const EffectCyclesRun run = TimeCycles(kCycles, [&](int) {
    for (int frame = 0; frame < kSpikeFrames; ++frame)
      for (size_t i = 0; i < holders.size(); ++i) {
        Holder& h = *holders[i];
        const Vector3 at = StandingAt(int(i) % kBlows);
        h.model.SetPos(at);
        h.model.SetSortBias(-78, 0);
        // Only lunges ask for a torso vertex. The point isn't used for drawing: the call is there
        // for its cost.
        if (i < size_t(kBlows)) h.body.GetRandomVerticesEx(&torsoPoint, nullptr, nullptr, 1, 0, nullptr, torso, nullptr);
        for (int r = 0; r < h.spikes / 15; ++r) {
          h.ribbons[r].Clear();
          h.ribbons[r].SetTransparency(40);
        }
        h.glows.BirthRate = 0;
        h.glows.ApplyParams();
        for (int j = 0; j < h.spikes; ++j) {
          // Spike j goes to ribbon j / 15, so spike 149 lands in ribbon 9, and each full ribbon
          // gets 30 points.
          h.ribbons[j / 15].AddPointFull(at, 40, 0x40F54019);
          h.ribbons[j / 15].AddPointFull(Vector3{at.x, at.y, at.z + 400}, 40, 0xFFE1190A);
          h.glows.SetParticle(j, at.x, at.y, at.z, 60, 0x28F54019, 2, 0);
        }
      }
    for (auto& h : holders) {
      for (CEngTrails& t : h->ribbons) t.Reset();
      h->glows.KillAll();
    }
  });
  return run;
}

// Runs both pools in one world, and each of the eight bodies serves as a lunge's attacker and a
// kill's victim at once.
EffectCyclesRun Spikes() {
  g_World = new World();
  g_World->SetPlayerCamPos(0, Vector3{0, 95, 600});
  ObjPool* lunges = g_World->GetObjPool(gvFXDTritusAttackFile.Str());
  ObjPool* kills = g_World->GetObjPool(gvFXDTritusKillFile.Str());
  for (ObjPool* pool : {lunges, kills}) pool->cullDistSq = 0;
  lunges->Preallocate(kBlows, 78);
  kills->Preallocate(kBlows, 77);
  const std::vector<WalkChar*> bodies = Standing(kBody);
  const EffectCyclesRun run = TimeCycles(kCycles, [&](int) {
    for (WalkChar* d : bodies) {
      if (auto* fx = StartPooled<cFXDTritusAttack>(gvFXDTritusAttackFile.Str(), 0.8f, [](PoolObject&) {}))
        fx->SetDTritus(d);
      if (auto* fx = StartPooled<cFXDTritusKill>(gvFXDTritusKillFile.Str(), 1.0f, [](PoolObject&) {})) {
        fx->SetVictim(d);
        fx->SetAngles(0, 3.1415927f, 0);
      }
    }
    for (int frame = 0; frame < kSpikeFrames; ++frame) {
      g_World->Clock().Update(kFrameStep);
      lunges->Update(kFrameStep);
      kills->Update(kFrameStep);
    }
  });
  delete g_World;
  g_World = nullptr;
  return run;
}

// The distortion pass is on for both sides.
template <class Effect, class Plain>
void Measure(benchmark::State& state, const char* title, int frames, Effect effect, Plain plain) {
  // The setting is global, so its old value is kept and put back for whatever runs after this
  // benchmark.
  const int warp = gvR_SceneDuDvRTarget.value;
  gvR_SceneDuDvRTarget.value = 1;
  // The plain loop goes before the effect here, the reverse of this function's own order. Both are
  // functions of the same type, so the compiler wouldn't notice a swap.
  EffectsVersusPlain(state, title, "olvex_bench_betty_wave", "effect_vs_plain", frames, plain, effect);
  gvR_SceneDuDvRTarget.value = warp;
}

void BM_BettyBlowsVersusHandleLoop(benchmark::State& state) {
  // The frame count must match what the loops run: 8 * 120 = 960 frames.
  Measure(state, "betty wave", kCycles * kBlowFrames, Blows, PlainBlows);
}
// One iteration is enough, as each side already repeats its cycles itself.
BENCHMARK(BM_BettyBlowsVersusHandleLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DtritusSpikesVersusHandleLoop(benchmark::State& state) {
  Measure(state, "dtritus spikes", kCycles * kSpikeFrames, Spikes, PlainSpikes);
}
BENCHMARK(BM_DtritusSpikesVersusHandleLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
