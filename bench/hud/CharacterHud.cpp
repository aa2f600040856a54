// The walking character's HUD: the gear's target search around the player
// over 200 characters within its 3000-unit sphere, one search a frame, as a
// ratio to the bare sphere query with an empty callback over the same world
// (the collision grid's walk and the entities' sphere tests); and the 2D
// items of the character HUD (special-action panel aiming, alarm meter,
// mission map and monitor) drawn into a counting output, as a ratio to the
// same number of plain sprite frames drawn on the headless device.

#include "CountingHud2D.h"
#include "HudWorldScene.h"
#include "Timing.h"

#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Char/WalkChar.h"
#include "game/filesys/Packs.h"
#include "game/menu/CharHud/GearAim.h"
#include "game/menu/Hud2D.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/Scorers.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kCharacters = 200;

double g_hudClock = 0;

// Counts the mirrored frames, gauges, strips and texts too, and projects
// what lies ahead (-z) onto the screen around its centre.
class ProjectingOutput : public CountingHud2D {
public:
  void DrawFrameEx(CSprite2D*, int, float, float, int, int) override { ++draws; }
  void DrawGauge(CSprite2D*, float, float, float, int, float, const float*, const float*, unsigned,
                 unsigned) override {
    ++draws;
  }
  void DrawStrip(CSprite2D*, int, float, float, float, float) override { ++draws; }
  void Print(CFont*, float, float, int, D3DCOLOR, bool, const char*) override { ++draws; }
  bool Project(const Vector3& p, float* s, float* scale) override {
    s[0] = 320 + p.x * 0.1f, s[1] = 240 - p.y * 0.1f, *scale = 1;
    return p.z < 0;
  }
};

// The characters each player's walker sees: a player with a follow camera,
// and 200 walkers scattered within 2800 units of it.
class HudWorld : public World {
public:
  void SetPlayer(Entity* e) { players_[0] = e; }
};

void CountCandidate(cAbstractFile*) {}

class CharacterHudScene : public HudWorldScene {
public:
  bool Open() {
    if (!OpenHud("character hud bench", [] { return g_hudClock; })) return false;
    world_ = new HudWorld();
    g_World = world_;
    g_World->Grid().Init(Vector3{-20000, -20000, -20000}, Vector3{20000, 20000, 20000}, Vector3{2000, 2000, 2000});
    me_ = static_cast<WalkChar*>(g_World->CreateEntity("Me", 0, 0, 0, "WalkChar"));
    world_->SetPlayer(me_);
    FCam* cam = static_cast<FCam*>(g_World->CreateEntity("Cam", 0, 100, 300, "FCam"));
    cam->SetTarget(me_);
    g_World->SetCam(0, "Cam");
    for (int i = 0; i < kCharacters; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Walker%d", i);
      const float a = static_cast<float>(i) * 0.7f, r = 200.0f + static_cast<float>(i % 20) * 130.0f;
      auto* w = static_cast<WalkChar*>(
          g_World->CreateEntity(name, r * std::sin(a), static_cast<float>(i % 7) * 20, -r * std::cos(a), "WalkChar"));
      w->Sphere().SetRadius(30);
      w->SetActive(true);
      w->SetCMask(16);
      w->SetPos(w->GetPosition());
    }
    Scorer* scorer = GetScorer(0);
    const char* sheet = "2D/Menu/Tabs.alpha.tga";
    panel_ = scorer->AddItem("SpecialAction", "SpecialAction", true);
    for (const char* attr : {"Sprite", "CannonSprite", "IconSprite1"})
      panel_->GetSetVar(attr, true, &sheet, nullptr, nullptr);
    for (auto [attr, value] : {std::pair{"CharAction", 3}, {"BackIndex", 1}, {"EnergyBarIndex", 1},
                               {"IconIndex", 1}, {"CannonIndex", 1}, {"CrossHairIndex", 1}})
      panel_->GetSetVar(attr, true, nullptr, nullptr, &value);
    meter_ = scorer->AddItem("CopMeter", "CopMeter", true);
    mission_ = scorer->AddItem("Mission", "Mission", true);
    monitor_ = scorer->AddItem("Monitor", "Monitor", true);
    int on = 1;
    mission_->GetSetVar("Status0", true, nullptr, nullptr, &on);
    g_World->Alarm().Level = 0.6f;
    g_World->Alarm().On = true;
    plain_ = new CSprite2D(sheet, nullptr, 3, 0x10060);
    SetHud2D(&output_);
    return true;
  }

  void Close() {
    delete plain_;
    CloseHud();
  }

  void Search() { SearchGearTarget(me_); }
  void BareQuery() {
    SharedCallback.SetNative(CountCandidate);
    g_World->SphereQuery(16, me_->GetPosition(), 3000, SharedCallback, false);
  }

  // One frame of the 2D items, with the world's clock moving on (the
  // monitor's live view renders its target in the scene).
  void HudFrame() {
    g_hudClock += 0.016;
    g_World->Clock().Update(0.016f);
    Scorer* scorer = GetScorer(0);
    scorer->dt = 0.016f;
    scorer->time = static_cast<float>(g_hudClock);
    RenderBeginScene();
    for (ScorerItem* item : {panel_, meter_, mission_, monitor_}) item->Draw(0);
    RenderEndScene();
  }
  // The reference of the items: `quads` plain sprite frames in a scene.
  void PlainFrames(long quads) {
    RenderBeginScene();
    for (long i = 0; i < quads; ++i) plain_->DrawFrame(1, float(i % 20) * 30, 100);
    RenderEndScene();
  }
  long Draws() const { return output_.draws; }

private:
  ProjectingOutput output_;
  HudWorld* world_ = nullptr;
  WalkChar* me_ = nullptr;
  ScorerItem* panel_ = nullptr;
  ScorerItem* meter_ = nullptr;
  ScorerItem* mission_ = nullptr;
  ScorerItem* monitor_ = nullptr;
  CSprite2D* plain_ = nullptr;
};

double CpuPer(int times, auto work) {
  const double start = CpuSeconds();
  for (int i = 0; i < times; ++i) work();
  return (CpuSeconds() - start) / times;
}

// False (the benchmark skipped, the scene closed) without a root or device.
bool OpenScene(CharacterHudScene& scene, benchmark::State& state) {
  if (scene.Open()) return true;
  state.SkipWithError("no game root or device");
  scene.Close();
  return false;
}

void BM_GearTargetSearch(benchmark::State& state) {
  CharacterHudScene scene;
  if (!OpenScene(scene, state)) return;
  scene.Search();
  double reference = CpuPer(500, [&] { scene.BareQuery(); });
  const double start = CpuSeconds();
  for (auto _ : state) scene.Search();
  const double search = (CpuSeconds() - start) / double(state.iterations());
  reference = (reference + CpuPer(500, [&] { scene.BareQuery(); })) / 2;
  state.counters["reference_us"] = reference * 1e6;
  state.counters["x_reference"] = search / reference;
  scene.Close();
}
BENCHMARK(BM_GearTargetSearch)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(FixedIterations(2000));

void BM_CharacterHudItems(benchmark::State& state) {
  CharacterHudScene scene;
  if (!OpenScene(scene, state)) return;
  scene.HudFrame();
  const long before = scene.Draws();
  const double start = CpuSeconds();
  for (auto _ : state) scene.HudFrame();
  const double frames = double(state.iterations());
  const double hud = (CpuSeconds() - start) / frames;
  const long quads = std::max(1L, long((scene.Draws() - before) / frames));
  const double reference = CpuPer(200, [&] { scene.PlainFrames(quads); });
  state.counters["quads/frame"] = double(quads);
  state.counters["reference_us"] = reference * 1e6;
  state.counters["x_reference"] = hud / reference;
  scene.Close();
}
BENCHMARK(BM_CharacterHudItems)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(FixedIterations(300));

} // namespace
