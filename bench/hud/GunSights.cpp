// The flight HUD's gun sight with each weapon's sight callback, one frame
// each: the crosshair, the callback that restyles the aim marks (the
// Inferno and the Swarm with a locked target and their pulsing upgrade) and
// the marks. The drawing is left to a counting output that sees the aim
// point, so the figure is the item's own work, as a ratio to the same item
// whose weapon has no sight callback, measured in the same run.

#include "CountingHud2D.h"
#include "HudWorldScene.h"
#include "Timing.h"

#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/World.h"

#include <benchmark/benchmark.h>

namespace {

const struct {
  const char* callback;
  int upgrade;
} kSights[] = {{"!LaserFX", 0}, {"!VulcanFX", 0},  {"!DevastatorFX", 0}, {"!ATPCFX", 0},
               {"!TeslaFX", 0}, {"!SwarmFX", 4},   {"!InfernoFX", 12}};

double g_clock = 0;

// Counts the quads and sees the aim point in the middle of the screen, so
// that every frame draws the marks.
class SightOutput : public CountingHud2D {
public:
  bool Project(const Vector3&, float* screen, float* scale) override {
    screen[0] = 320, screen[1] = 240, *scale = 1;
    return true;
  }
};

class SightScene : public HudWorldScene {
public:
  bool Open(int sight) {
    if (!OpenHud("gun sight bench", [] { return g_clock; })) return false;
    g_World = new World();
    WeaponTables& t = g_World->Weapons();
    t.InitWeap(8);
    t.InitAmmo(3);
    for (int a = 0; a < 3; ++a) t.Ammo(a)->Max = 1000;
    t.Weap(0)->Upgrd[kSights[sight].upgrade] = 1;
    FCam* cam = static_cast<FCam*>(g_World->CreateEntity("Cam", 0, 0, -500, "FCam"));
    ship_ = static_cast<Car*>(g_World->CreateEntity("Player", 0, 0, 0, "Car"));
    cam->SetTarget(ship_);
    g_World->SetCam(0, "Cam");
    ship_->Weapons().SetAmmo(0, 500);
    ship_->Weapons().SetUpgrade(0, kSights[sight].upgrade);
    ship_->Cannon().target.Set(g_World->CreateEntity("Foe", 0, 0, -3000, "Car"));
    callback_ = kSights[sight].callback;
    cannon_ = GetScorer(0)->AddItem("Cannon", "Cannon", true);
    const char* sheet = "2D/Menu/Tabs.alpha.tga";
    cannon_->GetSetVar("Sprite", true, &sheet, nullptr, nullptr);
    int frame = 1;
    cannon_->GetSetVar("CrossHairIndex", true, nullptr, nullptr, &frame);
    cannon_->GetSetVar("AimIndex", true, nullptr, nullptr, &frame);
    SetHud2D(&output_);
    return true;
  }

  void Close() { CloseHud(); }

  // With or without the weapon's sight callback.
  void Bind(bool sight) {
    cPy_Function& fx = g_World->Weapons().Weap(0)->SetFx;
    if (sight) fx.SetFunc(callback_);
    else fx.Clear();
  }

  void HudFrame() {
    g_clock += 0.016;
    Scorer* scorer = GetScorer(0);
    scorer->dt = 0.016f;
    scorer->time = static_cast<float>(g_clock);
    cannon_->Draw(0);
  }

  long Draws() const { return output_.draws; }

private:
  SightOutput output_;
  Car* ship_ = nullptr;
  ScorerItem* cannon_ = nullptr;
  const char* callback_ = "";
};

void BM_GunSight(benchmark::State& state) {
  const int sight = static_cast<int>(state.range(0));
  state.SetLabel(kSights[sight].callback + 1);
  SightScene scene;
  if (!scene.Open(sight)) {
    state.SkipWithError("no game root or device");
    scene.Close();
    return;
  }
  auto cpuPer = [&](int times, bool bound) {
    scene.Bind(bound);
    const double start = CpuSeconds();
    for (int i = 0; i < times; ++i) scene.HudFrame();
    return (CpuSeconds() - start) / times;
  };
  double reference = cpuPer(2000, false);
  scene.Bind(true);
  scene.HudFrame();
  const long drawsBefore = scene.Draws();
  const double start = CpuSeconds();
  for (auto _ : state) scene.HudFrame();
  const double frames = double(state.iterations());
  const double item = (CpuSeconds() - start) / frames;
  reference = (reference + cpuPer(2000, false)) / 2;
  state.counters["quads/frame"] = double(scene.Draws() - drawsBefore) / frames;
  state.counters["reference_us"] = reference * 1e6;
  state.counters["x_reference"] = item / reference;
  scene.Close();
}
BENCHMARK(BM_GunSight)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(FixedIterations(20000));

} // namespace
