// Ten characters dying at once, again and again: the death effect's frames
// (the frozen clock, 120 beams in trails and glows a death, glitter, sparks
// and the burst of chips) over cycles of 2.2 s at 60 frames a second on the
// sample's models, every model counted as seen. The reference is a plain
// loop making the same handle calls on holders of the same models, in the
// same run (target: at most 1.5 times its time). The allocations made after
// the first cycle are counted too (the goal is none).
#include "EffectCycles.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/entities/Char/WalkChar.h"
#include "game/world/FX/Chars/CharFXDispatch.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kDeaths = 10, kCycles = 16, kFramesPerCycle = 132, kBeams = 120, kTrails = 8;
constexpr float kFrameStep = 1.0f / 60.0f;
// About 120 beams at 3.5 phases a second restart seven times a frame.
constexpr int kBeamStartsPerFrame = 7;
constexpr const char* kDeathModel = "Models/GFX/CharacterDeath.M3D";
constexpr const char* kBody = "Models/Chars/Walker/Walker.M3D";
constexpr unsigned kRamp[9] = {0x08fff078, 0x08f8d25f, 0x10ebaa50, 0x20e17d3c, 0x40be5f28,
                               0x809c4114, 0xc06e230f, 0xff4c0a05, 0xff000000};

Vector3 DyingAt(int i) { return Vector3{float(i % 5) * 200 - 400, 95, float(i / 5) * -200 - 400}; }

void Shot(CEngParticles& p, const Vector3& at, const Matrix4& world) {
  p.BirthRate = 0;
  p.InitPosMin = p.InitPosMax = at;
  p.InitVelMin = p.InitVelMax = Vector3{0, 20, 0};
  p.InitAccMin = p.InitAccMax = Vector3{0, -30, 0};
  p.LifeTime = 0.2f;
  p.SizeIni = 10;
  p.SizeEnd = 12;
  p.ApplyParams();
  p.SetColorRamp(true);
  p.SetColorRampTable(kRamp);
  p.EmitAt(1, false, world);
}

// The death's timeline made of the same calls: the model placed and the
// clock slowed each frame, beams redrawn (and some restarted on a vertex)
// from 0.55 to 1.6 s, glitter each 0.025 s from 0.15 to 0.55 s, sparks in
// every other of those bursts from 0.1 to 0.5 s, the burst at 1 s.
EffectCyclesRun PlainCycles() {
  struct Holder {
    CEngModel model, body;
    CEngParticles glows, sparks, chips;
    CEngTrails trails[kTrails];
    cTimer clock;
  };
  std::vector<std::unique_ptr<Holder>> holders;
  for (int i = 0; i < kDeaths; ++i) {
    auto h = std::make_unique<Holder>();
    h->model.Load(kDeathModel);
    h->body.Load(kBody);
    h->body.SetPos(DyingAt(i));
    h->glows.Attach(&h->model, h->model.FindNode("Dummy01"));
    h->sparks.Attach(&h->model, h->model.FindNode("Dummy02"));
    h->chips.Attach(&h->model, h->model.FindNode("Dummy03"));
    for (CEngTrails& t : h->trails) {
      t.SetSegments(31);
      t.SetDrawMode(3);
    }
    holders.push_back(std::move(h));
  }
  const Matrix4 world = Matrix4{}.SetIdentity();
  Vector3 points[96];
  const EffectCyclesRun run = TimeCycles(kCycles, [&](int) {
    float e = 0, glitter = 0;
    bool crackle = false;
    for (int frame = 0; frame < kFramesPerCycle; ++frame) {
      e += kFrameStep;
      glitter += kFrameStep;
      const bool glitters = glitter >= 0.025f && e >= 0.15f && e <= 0.55f;
      const bool crackles = glitter >= 0.025f && (crackle ^= true);
      if (glitter >= 0.025f) glitter = 0;
      for (auto& h : holders) {
        h->clock.SetSpeed(e < 0.7f ? 1 - e / 0.7f : 0);
        h->model.SetPos(DyingAt(0));
        h->model.SetSortBias(-61, 0);
        if (e >= 0.55f && e <= 1.6f) {
          for (CEngTrails& t : h->trails) {
            t.Clear();
            t.SetTransparency(0);
          }
          for (int j = 0; j < kBeams; ++j) {
            const Vector3 p = DyingAt(j % kDeaths);
            h->trails[j / 15].AddPointFull(Vector3{p.x, p.y - 20, p.z}, 10, 0x80c88c3c);
            h->trails[j / 15].AddPointFull(Vector3{p.x, p.y + 20, p.z}, 10, 0x80c88c3c);
            h->glows.SetParticle(j, p.x, p.y, p.z, 20, 0x80c88c3c, 5, 0);
          }
        }
        if (e >= 0.55f && e < 1.6f)
          for (int k = 0; k < kBeamStartsPerFrame; ++k)
            h->body.GetRandomVerticesEx(points, nullptr, nullptr, 1, -1, nullptr, -1, nullptr);
        if (glitters) {
          h->body.GetRandomVerticesEx(points, nullptr, nullptr, 24, -1, nullptr, -1, nullptr);
          for (int k = 0; k < 24; ++k) Shot(h->sparks, points[k], world);
        }
        // Every other crackle between 0.1 and 0.5 s: a flash, a glow and
        // about twelve sparks.
        if (crackles && e >= 0.1f && e <= 0.5f) {
          h->body.GetRandomVerticesEx(points, nullptr, nullptr, 2, -1, nullptr, -1, nullptr);
          h->sparks.SetSparks(true);
          for (int k = 0; k < 14; ++k) Shot(h->sparks, points[0], world);
          h->sparks.SetSparks(false);
        }
        if (e >= 1.0f && e - kFrameStep < 1.0f) {
          h->body.GetRandomVerticesEx(points, nullptr, nullptr, 96, -1, nullptr, -1, nullptr);
          for (const Vector3& p : points) {
            Shot(h->chips, p, world);
            Shot(h->sparks, p, world);
          }
        }
      }
    }
  });
  return run;
}

EffectCyclesRun DeathCycles() {
  g_World = new World();
  g_World->SetPlayerCamPos(0, Vector3{0, 95, 0});
  ObjPool* pool = g_World->GetObjPool(kDeathModel);
  pool->Preallocate(kDeaths, 61);
  std::vector<WalkChar*> dying;
  char name[16];
  for (int i = 0; i < kDeaths; ++i) {
    const Vector3 p = DyingAt(i);
    std::snprintf(name, sizeof name, "Dying%d", i);
    auto* w = static_cast<WalkChar*>(g_World->CreateEntity(name, p.x, p.y, p.z, "WalkChar"));
    w->SetModel(kBody, 1, 1, 1, 1);
    w->GetModel()->SetPos(p);
    dying.push_back(w);
  }
  const EffectCyclesRun run = TimeCycles(kCycles, [&](int) {
    for (WalkChar* w : dying) {
      w->GetModel()->Enable();
      w->Clock().SetSpeed(1);
      w->SetFX("CharacterDeath");
    }
    for (int frame = 0; frame < kFramesPerCycle; ++frame) {
      g_World->Clock().Update(kFrameStep);
      pool->Update(kFrameStep);
    }
  });
  delete g_World;
  g_World = nullptr;
  return run;
}

void BM_CharacterDeathsVersusHandleLoop(benchmark::State& state) {
  EffectsVersusPlain(state, "character lifecycle", "olvex_bench_lifecycle_fx", "deaths_vs_plain",
                     kCycles * kFramesPerCycle, PlainCycles, DeathCycles);
}
BENCHMARK(BM_CharacterDeathsVersusHandleLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
