// The radar's markers and the target item's pointers over a world of 500
// active life-bearing entities around the player's ship (a third friends, a
// third foes, a third neutral), one frame each: the marker rules, the radar
// projection and the rim, the pointers' projections and their line tests.
// The drawing itself is left to a counting output, so the figure is the
// instruments' own work, as a ratio to one bare projection (WorldToScreen of
// the centre) per entity of the world list, measured in the same run.

#include "CountingHud2D.h"
#include "HudWorldScene.h"
#include "Timing.h"

#include "game/engine3d/render/ScreenFunctions.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/filesys/Packs.h"
#include "game/menu/Hud2D.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/Scorers.h"
#include "game/world/World.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kEntities = 500;

double g_clock = 0;

class RadarScene : public HudWorldScene {
public:
  bool Open() {
    if (!OpenHud("radar bench", [] { return g_clock; })) return false;
    g_World = new World();
    g_World->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000},
                         Vector3{20000, 20000, 20000});
    FCam* cam = static_cast<FCam*>(g_World->CreateEntity("Cam", 0, 0, -500, "FCam"));
    ship_ = static_cast<Car*>(g_World->CreateEntity("Player", 0, 0, 0, "Car"));
    cam->SetTarget(ship_);
    g_World->SetCam(0, "Cam");
    ship_->Arrow().TgType = ArrowIndicator::kGreen;
    for (int i = 0; i < kEntities; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Life%d", i);
      Entity* e = g_World->CreateEntity(name, float(i % 25 - 12) * 400, 0, float(i / 25) * 400 + 200, "WithLife");
      static_cast<WithLife*>(e)->Arrow().TgType =
          i % 3 == 0 ? ArrowIndicator::kGreen : i % 3 == 1 ? ArrowIndicator::kRed : ArrowIndicator::kNone;
    }
    Scorer* scorer = GetScorer(0);
    radar_ = scorer->AddItem("Radar", "Radar", true);
    target_ = scorer->AddItem("Target", "Target", true);
    for (ScorerItem* item : {radar_, target_}) {
      const char* sheet = "2D/Menu/Tabs.alpha.tga";
      item->GetSetVar(item == radar_ ? "IconsSprite" : "Sprite", true, &sheet, nullptr, nullptr);
    }
    for (int slot : {0, 4, 5}) {
      int value = slot;
      radar_->GetSetVar("IconAc", true, nullptr, nullptr, &value);
      value = 1;
      radar_->GetSetVar("IconIndex", true, nullptr, nullptr, &value);
    }
    SetHud2D(&output_);
    return true;
  }

  void Close() {
    CloseHud();
  }

  void HudFrame() {
    g_clock += 0.016;
    Scorer* scorer = GetScorer(0);
    scorer->dt = 0.016f;
    scorer->time = static_cast<float>(g_clock);
    radar_->Draw(0);
    target_->Draw(0);
  }

  // The reference: one projection of each entity's centre.
  void ReferenceFrame() {
    float screen[2], depth;
    int seen = 0;
    for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot()) {
      if (!e->IsType("Obj")) continue;
      Vector3 p;
      static_cast<Obj*>(e)->GetCenterPos(p);
      seen += WorldToScreen(p, screen, &depth) ? 1 : 0;
    }
    benchmark::DoNotOptimize(seen);
  }

  long Draws() const { return output_.draws; }

private:
  CountingHud2D output_;
  Car* ship_ = nullptr;
  ScorerItem* radar_ = nullptr;
  ScorerItem* target_ = nullptr;
};

void BM_RadarMarkers(benchmark::State& state) {
  RadarScene scene;
  if (!scene.Open()) {
    state.SkipWithError("no game root or device");
    scene.Close();
    return;
  }
  scene.HudFrame();
  // Both figures in the thread's processor time: other work on a busy
  // machine counts less.
  auto cpuPer = [](int times, auto work) {
    const double start = CpuSeconds();
    for (int i = 0; i < times; ++i) work();
    return (CpuSeconds() - start) / times;
  };
  double reference = cpuPer(2000, [&] { scene.ReferenceFrame(); });
  const long drawsBefore = scene.Draws();
  const double start = CpuSeconds();
  for (auto _ : state) scene.HudFrame();
  const double frames = double(state.iterations());
  const double hud = (CpuSeconds() - start) / frames;
  reference = (reference + cpuPer(2000, [&] { scene.ReferenceFrame(); })) / 2;
  state.counters["quads/frame"] = double(scene.Draws() - drawsBefore) / frames;
  state.counters["reference_us"] = reference * 1e6;
  state.counters["x_reference"] = hud / reference;
  scene.Close();
}
BENCHMARK(BM_RadarMarkers)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(FixedIterations(1000));

} // namespace
