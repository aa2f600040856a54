/*
 * Checks the special-action panel and its targeting reticle by setting named values on the panel,
 * stepping it frame by frame and reading back the draw calls recorded for the latest frame.
 * HudSpecialAction puts a walking character in the player's slot, and the tests steer the panel
 * through that character's energy fields and through global variables. HudGearAim adds candidates
 * to aim at and a simple projection, so that screen positions follow from world positions by plain
 * sums. Icon state, aim state, alarm and global variables outlive a test, so TearDown puts them
 * back.
 */
#include "HudFixture.h"
#include "game/entities/Char/Type/SpecialAction.h"
#include "game/entities/Char/WalkChar.h"
#include "game/entities/Char/WalkCharControl.h"
#include "game/logic/CharView.h"
#include "game/menu/CharHud/GearAim.h"
#include "game/menu/CharHud/SpecialActionScorer.h"

#include <cmath>

namespace {

// ARGB. The two differ in the green byte, 0 against 0xFF, so a fade between them can be followed
// in green alone.
constexpr unsigned kInactive = 0xFF0000FF, kActive = 0xFF00FF00;
// The background and the reticle may share index 1: the background is recorded as a "frame", the
// reticle as a "fan".
constexpr int kBack = 1, kEnergyBar = 2, kBattery = 7, kIcon = 3, kGlow = 4, kReticle = 1;

// High above the sample map's buildings: nothing blocks the view there.
constexpr float kSkyY = 8000;

// A walking character acting as the kind of that name.
class KindWalker : public WalkChar {
public:
  KindWalker(const char* name, const char* kind, float x, float z) : WalkChar(name, x, kSkyY, z), kind_(kind) {
    Sphere().SetRadius(30);
    SetActive(true);
    SetCMask(16);
    SetPos(GetPosition()); // filed in the collision grid
  }
  const char* GetActiveClassName() override { return kind_; }

private:
  // The pointer is kept, not a copy, so the string must outlive the walker; the tests pass
  // literals.
  const char* kind_;
};

class HudSpecialAction : public HudTest {
public:
  void SetUp() override {
    HudTest::SetUp();
    // A failed ASSERT leaves just the function it stands in, so the base's failure has to be
    // checked here before its objects are used.
    if (HasFatalFailure()) return;
    // The grid must exist before the first walker, whose constructor files itself in it. The box
    // reaches 20000 each way, so walkers at kSkyY lie inside.
    g_World->Grid().Init(Vector3{-20000, -20000, -20000}, Vector3{20000, 20000, 20000}, Vector3{2000, 2000, 2000});
    savedAim_ = GearAim();
    me_ = new KindWalker("Me", "", 0, 0);
    world_->SetPlayer(0, me_);
    panel_ = AddHud("SpecialAction");
    Set(panel_, "BackIndex", kBack);
    Set(panel_, "EnergyBarIndex", kEnergyBar);
    Set(panel_, "BatteryBarIndex", kBattery);
    Set(panel_, "IconIndex", kIcon);
    Set(panel_, "GlowIconIndex", kGlow);
    Set(panel_, "IconIndexSprite0", 10);
    for (const char* prefix : {"Inactive", "Active"}) {
      // Splits an ARGB colour into four settings: for kActive, 0xFF00FF00 >> 8 & 0xFF gives
      // ActiveColorGreen 255, while red and blue get 0.
      const unsigned c = std::string(prefix) == "Active" ? kActive : kInactive;
      for (auto [channel, shift] : {std::pair{"Red", 16}, {"Green", 8}, {"Blue", 0}, {"Alpha", 24}})
        Set(panel_, (std::string(prefix) + "Color" + channel).c_str(), int(c >> shift & 0xFF));
    }
  }
  void TearDown() override {
    // The icon state is shared by every panel for the whole run: back to
    // "available" as the program starts.
    Set(panel_, "CharAction", 5);
    // Half a second of drawing, well past the 0.2 s the icon takes to change state.
    for (int i = 0; i < 10; ++i) DrawItem(panel_, 0.05f);
    gvSpecialActionActive = gvSpecialActionActive.def;
    gvWalkCameraCenter = gvWalkCameraCenter.def;
    gvGearLowWeaponEnergy = gvGearLowWeaponEnergy.def;
    gvGearTargetCrossBlinkTime = gvGearTargetCrossBlinkTime.def;
    gvGearTargetName.value.Assign("");
    g_World->Alarm().On = false;
    GearAim() = savedAim_;
    world_->SetPlayer(0, nullptr);
    HudTest::TearDown();
  }
  // One frame of `dt` seconds on the scorer's and the world's clocks.
  void Frame(float dt) {
    // The clock moves before the draw, so the panel sees this frame's time. Tests that call
    // DrawItem directly leave the world's clock standing.
    g_World->Clock().Update(dt);
    DrawItem(panel_, dt);
  }
  std::vector<HudRecorder::Op> Icons() const { return hud_.Of("frame", kIcon); }

  GearAimState savedAim_;
  KindWalker* me_ = nullptr;
  ScorerItem* panel_ = nullptr;
};

TEST_F(HudSpecialAction, ActiveSwitchHidesOrBlinksTheEnergy) {
  Set(panel_, "CharAction", 5);
  gvSpecialActionActive = 0;
  DrawItem(panel_, 0.05f);
  EXPECT_TRUE(hud_.ops.empty()) << "the background is hidden too";
  // With 0 nothing is drawn, with 1 the gauge blinks over a steady background, with 2 both are
  // steady.
  struct Case {
    int active;
    int gaugesShown; // of 16 frames of 1/16 s
  } cases[] = {{1, 8}, {2, 16}};
  for (const Case& c : cases) {
    gvSpecialActionActive = c.active;
    int gauges = 0, backs = 0;
    for (int i = 0; i < 16; ++i) {
      // A sixteenth is exact in binary, so sixteen steps make exactly one second and rounding
      // cannot shift the blink count.
      DrawItem(panel_, 1.0f / 16);
      gauges += int(hud_.Of("gauge").size());
      backs += int(hud_.Of("frame", kBack).size());
    }
    EXPECT_EQ(gauges, c.gaugesShown) << c.active;
    EXPECT_EQ(backs, 16) << c.active;
  }
}

TEST_F(HudSpecialAction, BatteriesShowAsChargeAndAtMostFourMarks) {
  Set(panel_, "CharAction", 10);
  // The energy left is 1 - EnergyUsed: its fraction fills the gauge and its whole part gives the
  // marks. -1.5 leaves 2.5, half a charge and 2 marks; -4.5 leaves 5.5, whose 5 marks are cut to
  // 4; 0.25 leaves 0.75 and no mark.
  struct Case {
    float energy;
    float charge;
    size_t marks;
  } cases[] = {{-1.5f, 0.4999f, 2}, {-4.5f, 0.4999f, 4}, {0.25f, 0.7499f, 0}};
  for (const Case& c : cases) {
    me_->EnergyUsed = c.energy;
    DrawItem(panel_, 0.05f);
    const std::vector<HudRecorder::Op> gauges = hud_.Of("gauge");
    ASSERT_EQ(gauges.size(), 1u) << c.energy;
    EXPECT_NEAR(gauges[0].fill, c.charge, 1e-4) << c.energy;
    const std::vector<HudRecorder::Op> marks = hud_.Of("frame", kBattery);
    EXPECT_EQ(marks.size(), c.marks) << c.energy;
    for (size_t k = 1; k < marks.size(); ++k) EXPECT_FLOAT_EQ(marks[k].x - marks[k - 1].x, 18);
  }
  // After the 0.2 s change the states settle: R 2.5 available, R 0.75 not.
  for (float energy : {-1.5f, 0.25f}) {
    me_->EnergyUsed = energy;
    for (int i = 0; i < 8; ++i) DrawItem(panel_, 0.05f);
    ASSERT_EQ(Icons().size(), 1u);
    EXPECT_EQ(Icons()[0].colour, energy < 0 ? kActive : kInactive) << energy;
  }
}

TEST_F(HudSpecialAction, IconFadesIntoARunningStateWithItsGlow) {
  Set(panel_, "CharAction", 9);
  me_->EnergyUsed = 0.9f; // below the functionary's low mark: unavailable
  for (int i = 0; i < 10; ++i) DrawItem(panel_, 0.05f);
  ASSERT_EQ(Icons()[0].colour, kInactive);
  me_->EnergyUsed = 0;
  me_->EnergyBarConstantDecr = 1; // a running drain: the action runs
  std::vector<unsigned> greens, glowAlphas;
  // The frame that notices the change still draws the old colour. At 0.05 s a frame, frames 1 to 3
  // then lie inside the 0.2 s fade and frame 4 ends it; the rest show that the colour stays.
  for (int i = 0; i < 7; ++i) {
    DrawItem(panel_, 0.05f);
    greens.push_back(Icons()[0].colour >> 8 & 0xFF);
    const std::vector<HudRecorder::Op> glows = hud_.Of("frame", kGlow);
    // A glow that is not drawn counts as alpha 0, the same as a fully transparent one.
    glowAlphas.push_back(glows.empty() ? 0 : glows[0].colour >> 24);
  }
  EXPECT_EQ(greens.front(), 0u) << "the change starts from the inactive colour";
  for (size_t i = 1; i < 4; ++i) EXPECT_GT(greens[i], greens[i - 1]);
  EXPECT_EQ(greens.back(), 0xFFu) << "shown as running after 0.2 s";
  EXPECT_EQ(glowAlphas.front(), 0u);
  // Without an icon frame nothing changes state.
  Set(panel_, "IconIndex", 0);
  DrawItem(panel_, 0.05f);
  EXPECT_TRUE(Icons().empty());
  EXPECT_TRUE(hud_.Of("frame", kGlow).empty());
}

// An action outside the handlers' table is refused when set, with one
// logged line; the panel goes on with the action it had.
TEST_F(HudSpecialAction, AnActionOutsideTheTableIsRefusedOnceWhenSet) {
  Set(panel_, "CharAction", 5);
  LogCapture log;
  for (int action : {15, -1}) EXPECT_EQ(Set(panel_, "CharAction", action), VAR_NONE) << action;
  EXPECT_EQ(log.Lines().size(), 2u);
  // Starts at a value the panel must not report, so a read that writes nothing fails the check.
  int action = -1;
  panel_->GetSetVar("CharAction", false, nullptr, nullptr, &action);
  EXPECT_EQ(action, 5);
  for (int frame = 0; frame < 3; ++frame) {
    DrawItem(panel_, 0.05f);
    EXPECT_EQ(Icons().size(), 1u) << "action 5's icon";
  }
  EXPECT_EQ(log.Lines().size(), 2u) << "nothing logged per frame";
}

class HudGearAim : public HudSpecialAction {
public:
  void SetUp() override {
    HudSpecialAction::SetUp();
    if (HasFatalFailure()) return;
    Set(panel_, "CannonSprite", "2D/Menu/Tabs.alpha.tga");
    Set(panel_, "CannonIndex", kReticle);
    Set(panel_, "CharAction", 3);
    // Which way the character looks: candidates stand ahead, and only what
    // is ahead projects onto the screen at (320 + x, 240).
    ahead_ = IsPointInView(me_, Vector3{0, kSkyY, 500}, 1500, 1.5f, 1.5f, false) ? 1.0f : -1.0f;
    // Screen x is 320 plus world x whatever the distance, so a candidate at x -20 appears at 300.
    // The lambda reads ahead_ at each call and reports points behind the character as not visible.
    hud_.project = [this](const Vector3& p, float* s, float* scale) {
      s[0] = 320 + p.x, s[1] = 240, *scale = 1;
      return p.z * ahead_ > 0;
    };
    // The aim state is shared, so each test starts from a known place: from (100, 100) the way to
    // the centre is 220 across and 140 down.
    GearAim().reticleX = 100, GearAim().reticleY = 100;
    GearAim().settled = false;
    GearAim().travelTime = 0;
    GearAim().target = nullptr;
  }
  // Takes z as the distance ahead, whichever way the character looks. SetPos does not do this, so
  // a later move has to multiply by ahead_ itself.
  KindWalker* Candidate(const char* name, const char* kind, float x, float z) {
    return new KindWalker(name, kind, x, z * ahead_);
  }
  // The reticle's centre and size: its three copies sit a third of a turn
  // apart around it, at 1.2 times its size.
  bool Reticle(float* cx, float* cy, float* size) const {
    const std::vector<HudRecorder::Op> fans = hud_.Of("fan");
    // Without exactly three copies the outputs stay unset, so callers must check the result before
    // reading them.
    if (fans.size() != 3) return false;
    *cx = (fans[0].x + fans[1].x + fans[2].x) / 3;
    *cy = (fans[0].y + fans[1].y + fans[2].y) / 3;
    *size = fans[0].scaleX / 1.2f;
    return true;
  }
  // The sign of z in front of the character, 1 or -1.
  float ahead_ = 1;
};

TEST_F(HudGearAim, WithNothingInRangeTheReticleGlidesBackToTheCentre) {
  gvGearTargetName.value.Assign("Old");
  float cx, cy, size;
  // Half of a 0.3 s flight: smoothstep(0.5) is 0.5, so x is 100 + 220 / 2 = 210. The next 0.2 s
  // pass the end, and the reticle must stop at the centre.
  Frame(0.15f);
  EXPECT_STREQ(gvGearTargetName.Str(), "");
  ASSERT_TRUE(Reticle(&cx, &cy, &size));
  EXPECT_NEAR(cx, 210, 0.5f) << "half way at half the flight (smoothstep)";
  EXPECT_FLOAT_EQ(size, 20) << "no target: no shrinking flight";
  Frame(0.2f);
  ASSERT_TRUE(Reticle(&cx, &cy, &size));
  EXPECT_NEAR(cx, 320, 1e-3);
  EXPECT_NEAR(cy, 240, 1e-3);
  EXPECT_EQ(GearAim().target, nullptr);
}

TEST_F(HudGearAim, ASwitchOfTargetRestartsTheFlightTheSameTargetNever) {
  Candidate("A", "", 60, 500);
  // B projects to 300 and A to 380, which is 20 against 60 pixels from the centre, so B wins at
  // equal depth.
  KindWalker* b = Candidate("B", "", -20, 500);
  float cx, cy, size;
  Frame(0.1f);
  ASSERT_TRUE(Reticle(&cx, &cy, &size));
  EXPECT_GT(size, 20) << "the flight starts large";
  for (int i = 0; i < 3; ++i) Frame(0.1f);
  EXPECT_STREQ(gvGearTargetName.Str(), "B") << "nearest the screen centre";
  for (int i = 0; i < 5; ++i) {
    Frame(0.1f);
    ASSERT_TRUE(Reticle(&cx, &cy, &size));
    EXPECT_FLOAT_EQ(size, 20) << "staying on the same target never restarts";
    EXPECT_FLOAT_EQ(cx, 300);
  }
  b->SetPos(Vector3{-20, kSkyY, 5000 * ahead_}); // out of the search sphere
  Frame(0.1f);
  // The name is empty during the flight and appears on arrival: the three further frames bring the
  // flight to 0.4 s, past its 0.3 s.
  EXPECT_STREQ(gvGearTargetName.Str(), "");
  ASSERT_TRUE(Reticle(&cx, &cy, &size));
  EXPECT_GT(size, 20);
  EXPECT_GT(cx, 300);
  EXPECT_LT(cx, 380);
  for (int i = 0; i < 3; ++i) Frame(0.1f);
  EXPECT_STREQ(gvGearTargetName.Str(), "A");
  EXPECT_EQ(me_->Control().GetTarget(), GearAim().target);
}

TEST_F(HudGearAim, UnderAlarmAVisibleSentinelBeatsANearerPlainCharacter) {
  // Plain stands at the very centre of the screen and closer; Watcher is 200 pixels off and
  // farther away, so only its kind can make it win.
  Candidate("Plain", "", 0, 500);
  Candidate("Watcher", "Sentinel", 200, 800);
  gvWalkCameraCenter = 1;
  me_->Control().centreHeld = true; // the control holds its target
  Frame(0.05f);
  EXPECT_STREQ(GearAim().target->GetName(), "Plain") << "without the alarm the kinds do not count";
  // Drops Plain from the held control, so that the second search starts without a target.
  me_->Control().SetTarget(nullptr);
  g_World->Alarm().On = true;
  Frame(0.05f);
  ASSERT_NE(GearAim().target, nullptr);
  EXPECT_STREQ(GearAim().target->GetName(), "Watcher");
  // With the control free and the camera centring on, the search stops.
  me_->Control().centreHeld = false;
  hud_.ops.clear();
  Frame(0.05f);
  EXPECT_TRUE(hud_.Of("fan").empty());
}

TEST_F(HudGearAim, EnergyAtTheLowMarkBlinksTheReticleRed) {
  me_->EnergyUsed = 0.87f;
  // Computed rather than written as 0.13, which might differ from the subtraction in its last bit
  // and miss the equality.
  gvGearLowWeaponEnergy = 1 - me_->EnergyUsed; // exactly at the mark
  int shown = 0;
  // Half a second in all. The bounds ask for a reticle seen in 6 to 14 of the 20 frames, so
  // neither a steady nor a missing one passes.
  for (int i = 0; i < 20; ++i) {
    Frame(0.025f);
    const std::vector<HudRecorder::Op> fans = hud_.Of("fan");
    if (fans.empty()) continue;
    ++shown;
    EXPECT_EQ(fans[0].colour & 0xFFFFFF, 0xFF2020u);
  }
  EXPECT_GT(shown, 5);
  EXPECT_LT(shown, 15);
  ASSERT_EQ(Icons().size(), 1u);
  EXPECT_NE(Icons()[0].colour, kActive) << "unavailable";
}

} // namespace
