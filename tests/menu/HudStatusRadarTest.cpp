/*
 * Checks the HUD's life display and radar, mostly through a recorder that notes each draw as an
 * operation with its kind, place and colour. The tests put values on the viewer's ship, draw one
 * item for a given time and read the operations back; the radar's map is noted as a "fan", just
 * like its icons. The last fixture does without the recorder and looks at real pixels. The foe
 * counter and the map's file name are globals, so the tests put them back.
 */
#include "HudFixture.h"
#include "game/menu/FlightHud/RadarScorer.h"
#include "game/sound/SoundParams.h"
#include "support/NetRole.h"

namespace {

class HudStatus : public HudTest {
public:
  // A fatal assertion in the base only leaves the base's own SetUp, so the failure has to be asked
  // for before ship_ is used. Index 5 lets the hull's frame be picked out later.
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    status_ = AddHud("Status");
    Set(status_, "HullIconIndex", 5);
    ship_->MinLife = 0, ship_->MaxLife = 100;
  }
  // The life number's text op of the last frame.
  HudRecorder::Op LifeText() {
    const std::vector<HudRecorder::Op> texts = hud_.Of("text");
    return texts.empty() ? HudRecorder::Op{} : texts.back();
  }
  ScorerItem* status_ = nullptr;
};

TEST_F(HudStatus, LifeColourAndDangerLoopFollowTheLevels) {
  // The levels are tried at their edge: on a range of 0 to 100, 25 is still yellow and 26 already
  // white, and only 10 runs the loop.
  struct Case {
    int life;
    unsigned colour;
    int loopVolume; // 1: the loop is stopped
  } cases[] = {
      // At scorer time 0.3 the danger pulse's green is |255 - 307| = 52.
      {10, 0xFFFF3400, GainToMillibel(1)},
      {25, 0xFFFFFF00, 1},
      {26, 0xFFFFFFFF, 1},
  };
  for (const Case& c : cases) {
    // The time is set back for each case because the pulse depends on it: 0.25 plus the 0.05 drawn
    // gives the 0.3 the red case was worked out for.
    scorer_->time = 0.25f;
    ship_->Life = c.life;
    DrawItem(status_, 0.05f);
    EXPECT_EQ(LifeText().text, std::to_string(c.life)) << c.life;
    EXPECT_EQ(LifeText().colour, c.colour) << c.life;
    EXPECT_EQ(hud_.loops["LifeDanger"], c.loopVolume) << c.life;
  }
  // Dead: "0" in red, never blinking.
  ship_->Life = 0;
  for (int i = 0; i < 10; ++i) {
    DrawItem(status_, 0.05f);
    EXPECT_EQ(LifeText().text, "0");
    EXPECT_EQ(LifeText().colour, 0xFFFF2020u);
  }
}

TEST_F(HudStatus, HullGaugeSpansTheShipsLifeRange) {
  ship_->MinLife = 50, ship_->MaxLife = 150, ship_->Life = 100;
  DrawItem(status_, 0.05f);
  ASSERT_EQ(hud_.Of("frame", 5).size(), 1u);
  // Life 100 on 50 to 150 is (100 - 50) / 100 = 0.5 of the range, and 0.5 * 255 = 127.5 ends as
  // alpha 127.
  EXPECT_EQ(hud_.Of("frame", 5)[0].colour >> 24, 127u);
  // A ship without a life range counts as whole rather than dividing by 0.
  ship_->MinLife = 0, ship_->MaxLife = 0, ship_->Life = 10;
  DrawItem(status_, 0.05f);
  EXPECT_EQ(LifeText().colour, 0xFFFFFFFFu);
}

class HudRadar : public HudTest {
public:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    radar_ = static_cast<RadarScorer*>(AddHud("Radar"));
    Set(radar_, "IconsSprite", "2D/Menu/Tabs.alpha.tga");
    // IconAc picks the slot that the IconIndex after it writes to, so the order matters. The last
    // pick, 5, stays in force and is read back in BadScriptValuesAreRefused.
    for (int slot : {0, 4, 5}) {
      Set(radar_, "IconAc", slot);
      Set(radar_, "IconIndex", 1);
    }
  }
  int Icons() { return static_cast<int>(hud_.Of("fan").size()) - 1; } // less the map
  RadarScorer* radar_ = nullptr;
};

TEST_F(HudRadar, ScaleGrowsWithSpeedAndMarkersStayInsideTheRim) {
  ship_->Speed = 200;
  DrawItem(radar_, 0.5f);
  EXPECT_FLOAT_EQ(radar_->Scale(), 514);
  // With the camera's yaw 0 a point east of the ship lies right of the centre.
  const float s = radar_->Scale();
  struct Case {
    float pixels;
    int flags;
    unsigned alpha; // 0: not drawn
  } cases[] = {
      {56.25f, 0, 255},                // exactly on the rim is inside
      {156.25f, RADAR_FADE_OUT, 127}, // 100 pixels out: half the alpha
      {5000, RADAR_FADE_OUT, 0},      // faded below 10: not drawn
      {100, RADAR_HIDE_OUT, 0},
  };
  for (const Case& c : cases) {
    // DrawMarker is called without DrawItem here, so the last case's fan has to be removed by hand
    // or it would be counted again.
    hud_.ops.clear();
    radar_->DrawMarker(Vector3{c.pixels * s, 0, 0}, 5, 0, 4, c.flags, 0xFFFFFFFF, 0xFFFFFFFF);
    const std::vector<HudRecorder::Op> fans = hud_.Of("fan");
    ASSERT_EQ(fans.size(), c.alpha ? 1u : 0u) << c.pixels;
    if (!c.alpha) continue;
    EXPECT_EQ(fans[0].colour >> 24, c.alpha) << c.pixels;
    // A point beyond the rim is drawn on it: 156.25 pixels out lands at 56.25 from the centre,
    // which lies 55 right of the item's x.
    EXPECT_NEAR(fans[0].x - (radar_->x + 55), std::min(c.pixels, RadarScorer::kRim), 0.01f) << c.pixels;
  }
}

TEST_F(HudRadar, MarksFriendsAndFoesAndCountsTheFoes) {
  ship_->Arrow().TgType = ArrowIndicator::kGreen;
  struct Who {
    const char* name;
    int team;
  } others[] = {{"Mate", ArrowIndicator::kGreen}, {"Foe", ArrowIndicator::kRed}, {"Killer", ArrowIndicator::kKiller},
                {"Passer", ArrowIndicator::kNone}};
  for (const Who& w : others) MakeShip(w.name, 100, 0, 100)->Arrow().TgType = w.team;
  DrawItem(radar_, 0.5f);
  EXPECT_EQ(gvNumEnemiesInRadar.value, 2) << "the foe and the killer";
  std::vector<unsigned> colours;
  for (const HudRecorder::Op& op : hud_.Of("fan")) colours.push_back(op.colour);
  EXPECT_EQ(std::count(colours.begin(), colours.end(), 0xFF00FF00u), 1) << "the mate in green";
  EXPECT_EQ(std::count(colours.begin(), colours.end(), 0xFFFF0000u), 2) << "foes in red";
  EXPECT_EQ(Icons(), 4) << "three others and the viewer; the passer only with RadarShowAll";

  ship_->EMICounter = 5;
  DrawItem(radar_, 0.5f);
  EXPECT_EQ(Icons(), 0) << "under EMI the map is noise and nothing is marked";
  ASSERT_EQ(hud_.Of("fan").size(), 1u);
  EXPECT_EQ(hud_.Of("fan")[0].colour, 0xA4FFFFFFu);
  gvNumEnemiesInRadar.value = 0;
}

TEST_F(HudRadar, InANetworkGameTeamZeroSeesItsMatesRedAndTheOthersGreen) {
  ship_->Arrow().TgType = ArrowIndicator::kRed;
  // The mate east of the viewer (right of the radar's centre), the foe west.
  MakeShip("Mate", 2000, 0, 0)->Arrow().TgType = ArrowIndicator::kRed;
  MakeShip("Foe", -2000, 0, 0)->Arrow().TgType = ArrowIndicator::kGreen;
  // In role 0 the mate is green and the foe red; as server or client the colours swap for this
  // team. The foe count stays 1 in all three roles, so it does not follow the colour.
  struct Case {
    int role;
    unsigned mate, foe;
  } cases[] = {{0, 0xFF00FF00, 0xFFFF0000}, {kNetServer, 0xFFFF0000, 0xFF00FF00}, {kNetClient, 0xFFFF0000, 0xFF00FF00}};
  for (const Case& c : cases) {
    ScopedNetRole role(c.role);
    DrawItem(radar_, 0.5f);
    // The side tells the two apart, and fans within a pixel of the centre are passed over. A side
    // without a fan stays 0, which no case expects.
    unsigned mate = 0, foe = 0;
    const float centre = radar_->x + 55;
    for (const HudRecorder::Op& op : hud_.Of("fan")) {
      if (op.x > centre + 1) mate = op.colour;
      if (op.x < centre - 1) foe = op.colour;
    }
    EXPECT_EQ(mate, c.mate) << "role " << c.role;
    EXPECT_EQ(foe, c.foe) << "role " << c.role;
    EXPECT_EQ(gvNumEnemiesInRadar.value, 1) << "role " << c.role;
  }
  gvNumEnemiesInRadar.value = 0;
}

TEST_F(HudRadar, BadScriptValuesAreRefused) {
  LogCapture log;
  EXPECT_EQ(Set(radar_, "IconAc", 254), VAR_NONE);
  int ac = -1;
  radar_->GetSetVar("IconAc", false, nullptr, nullptr, &ac);
  EXPECT_EQ(ac, 5) << "an access outside the table is not taken";
  EXPECT_TRUE(log.Contains("IconAc 254"));

  char file[64];
  // The format gets one number, here 1. A %d takes it and %% becomes a plain percent sign, while
  // %s or a second %d would ask for an argument that is not there, so the black picture is named
  // instead.
  struct Case {
    const char* format;
    const char* file;
  } cases[] = {{"2D/Maps/Flight%d.tga", "2D/Maps/Flight1.tga"},
               {"2D/Maps/100%%.tga", "2D/Maps/100%.tga"},
               {"2D/Maps/%s.tga", "2D/Black.tga"},
               {"2D/Maps/%d%d.tga", "2D/Black.tga"}};
  for (const Case& c : cases) {
    RadarMapFileName(c.format, 1, file, sizeof file);
    EXPECT_STREQ(file, c.file) << c.format;
  }
  // A zero scale would put everything at infinity.
  Set(radar_, "Map2dScale", 0.0);
  DrawItem(radar_, 0.5f);
  EXPECT_GT(radar_->Scale(), 0);
}

} // namespace

// The radar drawn by the engine: the map shows through the mask's disc only.
class HudRadarPixels : public HudTest {
public:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    SetHud2D(nullptr);
    // The white map has to be named before AddHud, and the default goes back right after, so the
    // global is changed for this one call only.
    gvFileNameMap2D.value.Assign("2D/white.tga");
    radar_ = AddHud("Radar");
    gvFileNameMap2D.value.Assign(gvFileNameMap2D.def.Str());
    radar_->x = 100, radar_->y = 100;
    Set(radar_, "MaskSprite", "2D/HUD/RadarMask.alpha.tga");
    Set(radar_, "IconsSprite", "2D/HUD/RadarIcons.alpha.tga");
  }
  ScorerItem* radar_ = nullptr;
};

TEST_F(HudRadarPixels, MapShowsInsideTheMaskedDisc) {
  scorer_->dt = 1;
  Frame([&] { radar_->Draw(0); });
  // The first point lies 25 left of the centre column at x + 55 = 155, inside the 56.25 rim; the
  // second is 2 pixels from the item's corner at (100, 100), outside the disc.
  EXPECT_NE(Pixel(130, 155), kGrey) << "the disc shows the map";
  EXPECT_EQ(Pixel(102, 102), kGrey) << "the corner stays masked";
}
