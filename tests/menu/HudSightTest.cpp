/*
 * Checks the sights of the flight HUD: the cannon's crosshair and aim marks, the target rectangle
 * and arrow, and the waypoint marker. Each test sets up the ship, its weapon or a target in the
 * fixture's world, draws one or more frames and looks at the fans, texts and sounds recorded.
 * Blinks, recharging and lock effects run on different clocks, some on world time and some on the
 * scorer's, so tests set the one that matters. The recorder also answers projections and line
 * tests, which lets a test put a target off the screen or behind a wall without real geometry.
 */
#include "HudFixture.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/entities/Vehicle/VehicleControl.h"
#include "game/menu/FlightHud/CannonScorer.h"
#include "game/sound/SoundParams.h"
#include "game/world/WorldGVars.h"

#include <cmath>

namespace {

std::string g_fx;
NativeCallback kSetFx("TestHudSetFx", [](cAbstractFile*) { g_fx += "fx;"; });

class HudCannon : public HudTest {
public:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    cannon_ = AddHud("Cannon");
    Set(cannon_, "Sprite", "2D/Menu/Tabs.alpha.tga");
    Set(cannon_, "CrossHairIndex", 1);
    Set(cannon_, "AimAc", 0);
    Set(cannon_, "AimIndex", 2);
    // Weapon 0 gets a callback that only leaves a note, so a test can tell whether the sight ran
    // it; the styling tests bind a real one instead.
    g_World->Weapons().Weap(0)->SetFx.SetFunc("!TestHudSetFx");
    g_fx.clear();
  }
  ScorerItem* cannon_ = nullptr;
};

TEST_F(HudCannon, WithoutACameraOnlyTheCrossHairShows) {
  g_World->SetCam(0, "");
  DrawItem(cannon_, 0.05f);
  ASSERT_EQ(hud_.Of("fan").size(), 1u) << "the crosshair alone";
  EXPECT_FLOAT_EQ(hud_.Of("fan")[0].x, 320);
  EXPECT_FLOAT_EQ(hud_.Of("fan")[0].y, 240);
  EXPECT_EQ(g_fx, "");
  // With the ship in view the weapon's callback runs and three marks show.
  g_World->SetCam(0, "Cam");
  // With ammo aboard the marks do not blink, so the count is steady: one crosshair and three
  // marks.
  ship_->Weapons().SetAmmo(0, 100);
  DrawItem(cannon_, 0.05f);
  EXPECT_EQ(g_fx, "fx;");
  EXPECT_EQ(hud_.Of("fan").size(), 4u);
}

TEST_F(HudCannon, LockTextShowsUpToOneAndAHalfSeconds) {
  ship_->SetUserIndex(0);
  // The update rebuilds the players from the entities, which is how the ship with user index 0
  // becomes the player whose lock is shown.
  g_World->Update(0);
  ship_->Control().targetKey = true;
  struct Case {
    float lockTime;
    // 1.5 s still shows the text and 1.51 s does not, so the limit itself is included.
    const char* text;
  } cases[] = {{0, "Searching..."}, {1.5f, "Target Lock"}, {1.51f, nullptr}};
  for (const Case& c : cases) {
    ship_->Control().lockTime = c.lockTime;
    DrawItem(cannon_, 0.05f);
    const std::vector<std::string> texts = hud_.Texts();
    if (c.text) {
      ASSERT_EQ(texts.size(), 1u) << c.lockTime;
      EXPECT_EQ(texts[0], c.text);
      // 50 pixels above the middle of the 480-line screen.
      EXPECT_FLOAT_EQ(hud_.Of("text")[0].y, 190);
    } else {
      EXPECT_TRUE(texts.empty()) << c.lockTime;
    }
  }
}

TEST_F(HudCannon, EmptyWeaponBlinksAtFiveHertzWithASoundPerDarkEdge) {
  ship_->Weapons().SetAmmo(0, 0);
  int shown = 0;
  for (int i = 0; i < 20; ++i) {
    // The blink follows the world's clock, which DrawItem does not move, so it is set here for
    // every frame.
    g_World->Clock().SetTime(i * 0.05f); // 1 s of world time
    DrawItem(cannon_, 0.05f);
    // The crosshair is drawn even in the dark phase, so only more than one fan means that the
    // marks are lit. A 0.2 s blink gives two lit and two dark frames, hence 10 of 20 and five
    // changes to dark.
    shown += hud_.Of("fan").size() > 1 ? 1 : 0;
  }
  EXPECT_EQ(shown, 10);
  EXPECT_EQ(hud_.sounds.size(), 5u) << "one per dark edge";
  EXPECT_EQ(hud_.sounds[0], "NoAmmo@" + std::to_string(GainToMillibel(1)));
}

// The three aim marks of the last frame (the crosshair is the first fan).
std::vector<HudRecorder::Op> AimMarks(const HudRecorder& hud) {
  std::vector<HudRecorder::Op> fans = hud.Of("fan");
  // Erasing the first element of an empty vector is undefined, so a frame without fans is returned
  // as it is.
  if (!fans.empty()) fans.erase(fans.begin());
  return fans;
}

TEST_F(HudCannon, TheActiveWeaponsSightCallbackStylesTheMarks) {
  g_World->Weapons().Weap(0)->SetFx.SetFunc("!ATPCFX");
  ship_->Weapons().SetAmmo(0, 100);
  struct Case {
    // Negative while the weapon recharges, rising to 0 when it is ready.
    float fireStamp;
    float scale; // 24 pixels at the sight's size 20
    unsigned colour;
  } cases[] = {
      {-1.375f, 30, 0xBFFBF1AE},  // half recharged
      {-0.125f, 30, 0xDFFBF1FF},  // about to be ready: opaquer and bluer
      {0, 24, 0xBFFBF1AE},        // ready
  };
  for (const Case& c : cases) {
    // While recharging, the marks are drawn at 30 pixels, a size of 25 instead of 20. Just before
    // the weapon is ready, alpha goes from 0xBF to 0xDF and blue from 0xAE to 0xFF.
    ship_->Weapons().FireStamp = c.fireStamp;
    DrawItem(cannon_, 0.05f);
    const std::vector<HudRecorder::Op> marks = AimMarks(hud_);
    ASSERT_EQ(marks.size(), 3u) << c.fireStamp;
    EXPECT_FLOAT_EQ(marks[0].scaleX, c.scale) << c.fireStamp;
    EXPECT_EQ(marks[0].colour, c.colour) << c.fireStamp;
  }
}

TEST_F(HudCannon, TheLaserSightFadesWithItsAmmoAndBlinksWhenLow) {
  g_World->Weapons().Weap(0)->SetFx.SetFunc("!LaserFX");
  // With a maximum of 100, the ammo values in the cases are percentages of a full load.
  g_World->Weapons().Ammo(0)->Max = 100;
  struct Case {
    float ammo;
    unsigned colour;
  } cases[] = {
      {100, 0xBFFBF1AE}, // full: the cannon colour
      {50, 0xBFFB8B68},  // half: green and blue fall
      {20, 0xBFFBCCCC},  // two shots left: blinking, at 0.05 s of the scorer clock
  };
  for (const Case& c : cases) {
    ship_->Weapons().SetAmmo(0, c.ammo);
    // Restarting the clock makes every case draw at 0.05 s, so the low-ammo blink is caught at the
    // same point whichever case runs first.
    scorer_->time = 0;
    DrawItem(cannon_, 0.05f);
    const std::vector<HudRecorder::Op> marks = AimMarks(hud_);
    ASSERT_EQ(marks.size(), 3u) << c.ammo;
    EXPECT_EQ(marks[0].colour, c.colour) << c.ammo;
    EXPECT_FLOAT_EQ(marks[0].scaleX, 24) << c.ammo;
  }
}

TEST_F(HudCannon, HomingSightsDrawANewLockInAndPulseWithTheirUpgrades) {
  // A reference into the item, so it shows the values of the latest draw. The cast throws if the
  // kind registered as Cannon is another class.
  CrosshairMarks& marks = dynamic_cast<CannonScorer&>(*cannon_).marks;
  Car* foe = MakeShip("Foe", 0, 0, 3000);
  struct Case {
    const char* callback;
    int level;
    float size, rotation;
    unsigned alpha;
  } cases[] = {
      // Locked 0.4 s ago (the lock value at -0.1): w = 0.6.
      {"!SwarmFX", 4, 20, 0.4f * 0.7853982f, 217},   {"!SwarmFX", 3, 22.8f, 0, 217},
      {"!InfernoFX", 11, 20, 0.4f * 0.7853982f, 217}, {"!InfernoFX", 12, 22.8f, 0, 217},
      {"!InfernoFX", 0, 20, 0, 0xBF},
  };
  for (const Case& c : cases) {
    g_World->Weapons().Weap(0)->SetFx.SetFunc(c.callback);
    // The weapon has to offer the upgrade before the ship can be given it.
    g_World->Weapons().Weap(0)->Upgrd[c.level] = 1;
    ASSERT_TRUE(ship_->Weapons().SetUpgrade(0, c.level));
    // Linking a target starts a new lock, whose age then grows by 0.05 s with each draw.
    ship_->Cannon().target.Set(foe);
    DrawItem(cannon_, 0.05f);
    // A new lock starts large and turned, and fades in.
    EXPECT_FLOAT_EQ(marks.width, 50 * 0.85f + 20) << c.callback;
    EXPECT_NEAR(marks.rotation, 0.85f * 1.5707964f, 1e-4) << c.callback;
    EXPECT_EQ(marks.color, 0x1DFBF1AEu) << c.callback << ": alpha 192 - trunc(192 x 0.85)";
    // Seven more frames bring the lock to 0.4 s, when the marks have drawn in and only the pulse
    // is left. With 1 - w = 0.4, levels 4 and 11 turn by 0.4 x 0.785 = 0.314 radians, levels 3 and
    // 12 grow by 2.8 to 22.8, and level 0 has no pulse.
    for (int i = 0; i < 7; ++i) DrawItem(cannon_, 0.05f);
    EXPECT_NEAR(marks.width, c.size, 1e-3) << c.callback << " " << c.level;
    EXPECT_NEAR(marks.height, c.size, 1e-3) << c.callback << " " << c.level;
    EXPECT_NEAR(marks.rotation, c.rotation, 1e-4) << c.callback << " " << c.level;
    EXPECT_EQ(marks.color >> 24, c.alpha) << c.callback << " " << c.level;
    // Losing the target forgets the lock.
    ship_->Cannon().target.Unlink();
    DrawItem(cannon_, 0.05f);
    EXPECT_EQ(marks.color, 0xBFFBF1AEu) << c.callback;
  }
}

class HudTarget : public HudTest {
public:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    target_ = AddHud("Target");
    Set(target_, "Sprite", "2D/Menu/Tabs.alpha.tga");
    Set(target_, "TargetRectIndex", 1);
    Set(target_, "TargetArrowIndex", 1);
    // The kind is known by now because kProbeKind registers it during static initialisation,
    // before any test runs.
    probe_ = AddHud("HudTextProbe");
    ship_->Arrow().TgType = ArrowIndicator::kGreen;
    for (const char* name : {"A", "B"}) MakeShip(name, 100, 100, 5000)->Arrow().TgType = ArrowIndicator::kRed;
  }
  ScorerItem* target_ = nullptr;
  ScorerItem* probe_ = nullptr;
};

// Notes the text variables its scorer sends.
class TextProbe : public ScorerItem {
public:
  void Draw(int) override {}
  void SetTextVar(const char* varName, const char* value) override { seen += std::string(varName) + "=" + value + ";"; }
  std::string seen;
};
struct ProbeKind {
  // The cast gives the lambda a return type of ScorerItem* instead of TextProbe*.
  ProbeKind() { RegisterScorerItemKind("HudTextProbe", [] { return static_cast<ScorerItem*>(new TextProbe); }); }
} kProbeKind;

TEST_F(HudTarget, SwitchSoundOnChangeAndLossNotOnGain) {
  struct Case {
    const char* target;
    size_t sounds;
  } cases[] = {{"A", 0}, {"A", 0}, {"B", 1}, {"", 2}, {"A", 2}};
  for (const Case& c : cases) {
    // DrawItem clears the draws but not the sounds, so the counts add up: gaining and keeping A is
    // silent, B makes one, losing it makes two, and gaining A again adds none.
    ship_->Targets().SetTarget(c.target);
    DrawItem(target_, 0.05f);
    EXPECT_EQ(hud_.sounds.size(), c.sounds) << c.target;
    // The first frame with the target in view tells the scorer it is seen.
    if (&c == cases) {
      EXPECT_EQ(static_cast<TextProbe*>(probe_)->seen, "TargetView=1;");
    }
  }
}

TEST_F(HudTarget, OffScreenArrowSitsOnACircleTowardsTheEdgePoint) {
  ship_->Targets().SetTarget("A");
  // Returning false says that the target is not on the screen, so the arrow takes its direction
  // from the edge point instead.
  hud_.project = [](const Vector3&, float* screen, float* scale) {
    screen[0] = screen[1] = 0, *scale = 0;
    return false;
  };
  hud_.edge[0] = 320, hud_.edge[1] = 480;
  DrawItem(target_, 0.05f);
  ASSERT_FALSE(hud_.Of("fan").empty());
  EXPECT_FLOAT_EQ(hud_.Of("fan")[0].x, 320);
  // The edge point lies straight below the centre (320, 240), so the arrow keeps x and sits 144
  // pixels down, on the circle rather than at the edge.
  EXPECT_FLOAT_EQ(hud_.Of("fan")[0].y, 384);
}

class HudWaypoint : public HudTest {
public:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    waypoint_ = AddHud("Waypoint");
    Set(waypoint_, "Sprite", "2D/Menu/Tabs.alpha.tga");
    Set(waypoint_, "WaypointArrowIndex", 1);
    Set(waypoint_, "WaypointDotIndex", 2);
    buoy_ = static_cast<Obj*>(g_World->CreateEntity("Buoy", 100, 100, 5000, "Obj"));
  }
  void TearDown() override {
    // The waypoint's name is a global variable and would still choose a waypoint in the next test.
    gvCurrentWaypointName.value.Assign("");
    HudTest::TearDown();
  }
  ScorerItem* waypoint_ = nullptr;
  Obj* buoy_ = nullptr;
};

TEST_F(HudWaypoint, UnnamedWaypointPulsesOnlyBehindWalls) {
  buoy_->RadarShow = 1;
  hud_.lineClear = true;
  DrawItem(waypoint_, 0.05f);
  EXPECT_TRUE(hud_.ops.empty()) << "in plain view";
  hud_.lineClear = false;
  // The wall test's answer is kept for 0.25 s. At 0.1 s after the first look the old, clear answer
  // still holds; the next draw, at 0.3 s, looks again and finds the wall.
  DrawItem(waypoint_, 0.1f);
  EXPECT_TRUE(hud_.ops.empty()) << "the next look comes 0.25 s after the last";
  DrawItem(waypoint_, 0.2f);
  ASSERT_EQ(hud_.Of("frame", 2).size(), 1u) << "behind a wall";
  const unsigned alpha = hud_.Of("frame", 2)[0].colour >> 24;
  // The pulse can be at any point of its cycle here, so only its range is checked.
  EXPECT_GE(alpha, 32u);
  EXPECT_LE(alpha, 143u);
}

TEST_F(HudWaypoint, OffScreenArrowStaysInsideTheInnerRectangle) {
  gvCurrentWaypointName.value.Assign("Buoy");
  const float edges[][2] = {{0, 0}, {640, 480}, {0, 240}, {640, 100}, {320, 0}};
  for (const auto& e : edges) {
    // e is captured by value, so the function kept in the recorder has its own copy of the two
    // coordinates.
    hud_.project = [e](const Vector3&, float* screen, float* scale) {
      screen[0] = e[0], screen[1] = e[1], *scale = 0;
      return false;
    };
    DrawItem(waypoint_, 0.05f);
    ASSERT_EQ(hud_.Of("fan").size(), 1u);
    const HudRecorder::Op arrow = hud_.Of("fan")[0];
    // The inner rectangle leaves a tenth of the screen free on each side: 64 of 640 across and 48
    // of 480 down.
    EXPECT_GE(arrow.x, 64);
    EXPECT_LE(arrow.x, 576);
    EXPECT_GE(arrow.y, 48);
    EXPECT_LE(arrow.y, 432);
    EXPECT_EQ(arrow.colour >> 24, 255u);
  }
}

} // namespace
