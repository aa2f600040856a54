// The per-frame work of 1,000 visible coin and pick-up glows (500 coins of
// four particles, 500 pick-ups pulsing two), over 3,000 frames of 1/60 s on the
// sample's object models. The reference is a plain loop making the same
// particle handle calls on handles bound to the same nodes, in the same run
// (target: at most 1.3 times its time).
#include "CoreRounds.h"
#include "EffectData.h"
#include "HeadlessRenderer.h"
#include "Timing.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/entities/EmbeddedFX.h"
#include "game/entities/Obj.h"
#include "game/global/Random.h"
#include "game/world/World.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// The frames run in rounds, the two sides taking turns, and each side's
// figure is its quickest round times the rounds: on a shared machine the
// load swings within a second, and a long run or a whole run's total of one
// side meets other load than the other's.
constexpr int kEach = 500, kFrames = 3000, kRoundFrames = 100;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr const char* kCoin = "Models/Objects/Coin1.m3d";
constexpr const char* kPickUp = "Models/Objects/Life.m3d";


Vector3 GlowAt(int i) { return Vector3{float(i % 40) * 150, 50, float(i / 40) * -150 - 500}; }

// The reference: the glows' particle calls on bare handles.
class PlainGlows {
public:
  PlainGlows() {
    for (int i = 0; i < kEach; ++i) {
      for (auto [list, file, node] :
           {std::tuple{&coins_, kCoin, "DOB_Coin1_Glow"}, std::tuple{&pickUps_, kPickUp, "DC_Motion"}}) {
        auto h = std::make_unique<Holder>();
        h->model.Load(file);
        h->model.SetPos(GlowAt(i));
        h->particles.Attach(&h->model, h->model.FindNode(node));
        list->push_back(std::move(h));
      }
    }
  }

  double Frames(int frames) {
    return CpuSecondsPer(1, [&] {
      for (int frame = 0; frame < frames; ++frame) {
        for (auto& h : coins_) {
          CEngParticles& p = h->particles;
          p.SetParticle(0, 0, 0, 0, 160, 0xA09746FF, 5, 0);
          p.SetParticle(1, 0, 0, 0, 55, 0xE69746FF, 2, 0);
          p.SetParticle(2, -25, 0, 0, 55, 0xE19746FF, 2, 0);
          p.SetParticle(3, 25, 0, 0, 55, 0xE69746FF, 2, 0);
        }
        for (auto& h : pickUps_) {
          CEngParticles& p = h->particles;
          p.SetAlpha(0.6f);
          p.SetParticle(0, 0, 0, 0, 2200, 0x2AB05EB4, 2, 0);
          p.SetParticle(1, 0, 0, 0, 2150, 0x84B05EB4, 1, 1.0f);
        }
      }
    });
  }

private:
  struct Holder {
    CEngModel model;
    CEngParticles particles;
  };
  std::vector<std::unique_ptr<Holder>> coins_, pickUps_;
};

// The glows of sample objects in a world of their own.
class EffectGlows {
public:
  EffectGlows() {
    g_World = new World();
    g_World->SetPlayerCamPos(0, Vector3{0, 0, 0});
    char name[16];
    for (int i = 0; i < kEach; ++i) {
      for (const char* file : {kCoin, kPickUp}) {
        std::snprintf(name, sizeof name, "G%d%c", i, file == kCoin ? 'c' : 'p');
        const Vector3 at = GlowAt(i);
        auto* o = static_cast<Obj*>(g_World->CreateEntity(name, at.x, at.y, at.z, "Obj"));
        o->SetModel(file, 1, 1, 1, 1);
        o->SetFX("");
        if (o->GetEmbeddedFX()) effects_.push_back(o->GetEmbeddedFX());
      }
    }
  }
  ~EffectGlows() {
    delete g_World;
    g_World = nullptr;
  }
  EffectGlows(const EffectGlows&) = delete;
  EffectGlows& operator=(const EffectGlows&) = delete;

  bool AllInstalled() const { return effects_.size() == 2 * kEach; }

  double Frames(int frames) {
    return CpuSecondsPer(1, [&] {
      for (int frame = 0; frame < frames; ++frame) {
        g_World->Clock().Update(kFrameStep);
        for (EmbeddedFX* fx : effects_) fx->Update(kFrameStep);
      }
    });
  }

private:
  std::vector<EmbeddedFX*> effects_;
};

// The processor time of all frames of each side from its quickest round, the
// rounds alternating, each pair of rounds on the next processor (see
// CoreRounds); 0 for the glows when not all of them installed.
void TimeBothSides(double& plain, double& effects) {
  PlainGlows plainGlows;
  EffectGlows effectGlows;
  plain = effects = 0;
  if (!effectGlows.AllInstalled()) return;
  double plainRound = 1e9, effectRound = 1e9;
  CoreRounds cores;
  for (int done = 0, round = 0; done < kFrames; done += kRoundFrames, ++round) {
    cores.Enter(round);
    plainRound = std::min(plainRound, plainGlows.Frames(kRoundFrames));
    effectRound = std::min(effectRound, effectGlows.Frames(kRoundFrames));
  }
  plain = plainRound * kFrames / kRoundFrames;
  effects = effectRound * kFrames / kRoundFrames;
}

void BM_EmbeddedGlowsVersusHandleLoop(benchmark::State& state) {
  HeadlessRenderer renderer;
  if (!renderer.Open("embedded glows", 320, 240) || !OpenEffectData("Models", "olvex_bench_embedded_glows")) {
    state.SkipWithError("no device or no sample data");
    renderer.Close();
    return;
  }
  // Every model counts as seen, as on screen.
  const int seen = gvR_SplitScreen.value;
  gvR_SplitScreen.value = 1;
  SeedRandom(7);
  double effects = 0, plain = 0;
  for (auto _ : state) {
    TimeBothSides(plain, effects);
    if (effects <= 0) state.SkipWithError("the sample glows did not all install");
    state.SetIterationTime(effects);
  }
  gvR_SplitScreen.value = seen;
  CloseEffectData();
  renderer.Close();
  state.counters["us_per_frame"] = effects * 1e6 / kFrames;
  state.counters["glows_vs_plain"] = effects / plain;
}
BENCHMARK(BM_EmbeddedGlowsVersusHandleLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
