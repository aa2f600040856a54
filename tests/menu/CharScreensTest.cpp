/*
 * Checks the cop meter, the mission map, the talking head, the monitor and the news panel over
 * simulated time. The tests feed them through named settings and shared state such as the alarm,
 * the mission state and the pending speech, then draw frames of a chosen length. Most results are
 * read from the recorded draw calls of the latest frame; the news panel paints a texture instead,
 * so its tests copy that back and look at the middle pixel. Fixtures that change shared state
 * restore or clear it in TearDown, ahead of the base's own.
 */
#include "HudFixture.h"
#include "game/global/Language.h"
#include "game/global/SaveVars.h"
#include "game/menu/CharHud/HeadMonitorRequest.h"
#include "game/menu/MissionState.h"
#include "game/menu/NewsPanel.h"
#include "game/engine3d/OlvexEngine.h"
#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/frame/D3DApp.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/texture/NewsPanelTarget.h"
#include "game/world/SpeechText.h"

#include <string>

namespace {

constexpr int kLight = 10; // right glow 10, left glow 11, housing 12

class HudCopMeter : public HudTest {
public:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    meter_ = AddHud("CopMeter");
    Set(meter_, "LightIndex", kLight);
    Set(meter_, "BarIndex", 3);
  }
  // The two are set apart because the meter uses them apart: the bar follows the level, and the
  // siren runs as long as the flag is on.
  void Alarm(float level, bool on) {
    g_World->Alarm().Level = level;
    g_World->Alarm().On = on;
  }
  ScorerItem* meter_ = nullptr;
};

TEST_F(HudCopMeter, BarClimbsRedFallsBlueAndTheMeterFadesOut) {
  for (int i = 0; i < 5; ++i) {
    DrawItem(meter_, 0.1f);
    EXPECT_TRUE(hud_.ops.empty()) << "level 0 never draws";
  }
  Alarm(0.5f, false);
  // The bar climbs at 2 a second, 0.2 in each 0.1 s frame, and stops at the level: 0.2, 0.4, then
  // 0.5 instead of 0.6.
  const float climb[] = {0.2f, 0.4f, 0.5f};
  for (float level : climb) {
    DrawItem(meter_, 0.1f);
    const std::vector<HudRecorder::Op> bar = hud_.Of("gauge");
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_NEAR(bar[0].fill, level, 1e-5);
    EXPECT_EQ(bar[0].colour & 0xFFFFFF, 0xFF2020u);
  }
  // The fade-out is timed from full below, so the fade-in has to be finished first.
  for (int i = 0; i < 3; ++i) DrawItem(meter_, 0.1f); // faded fully in
  Alarm(0, false);
  DrawItem(meter_, 0.1f);
  EXPECT_NEAR(hud_.Of("gauge")[0].fill, 0.3f, 1e-5) << "falls at 2 a second";
  EXPECT_EQ(hud_.Of("gauge")[0].colour & 0xFFFFFF, 0x2020FFu);
  // Counts the falling frame just drawn. The loop then runs for 2 s, twice the fade, so the meter
  // is gone before it ends.
  int drawn = 1;
  for (int i = 0; i < 20; ++i) {
    DrawItem(meter_, 0.1f);
    drawn += hud_.ops.empty() ? 0 : 1;
  }
  EXPECT_NEAR(drawn, 10, 1) << "the fade from full takes one second";
}

TEST_F(HudCopMeter, SirenFlashesFasterAsTheLevelGrows) {
  struct Case {
    float level;
    // Over 3.6 s, 4 bursts mean one about every 0.9 s and 3 mean one about every 1.2 s.
    int bursts; // of the right light in 3.6 s
  } cases[] = {{1.0f, 4}, {0.5f, 3}};
  for (const Case& c : cases) {
    Alarm(c.level, true);
    // One second is enough for the bar to cross its whole range, which takes 0.5 s at 2 a second.
    for (int i = 0; i < 100; ++i) DrawItem(meter_, 0.01f); // the bar settles
    int bursts = 0;
    // Starts as lit, so a burst already under way when counting begins is not counted; each change
    // from dark to lit adds one.
    bool lit = true;
    for (int i = 0; i < 360; ++i) {
      DrawItem(meter_, 0.01f);
      const std::vector<HudRecorder::Op> right = hud_.Of("frame", kLight);
      ASSERT_EQ(right.size(), 1u) << "the alarm's flag keeps the siren on";
      // A dark light is still drawn, with alpha 0, so the alpha has to be read rather than the
      // number of draw calls.
      const bool now = right[0].colour >> 24 != 0;
      bursts += now && !lit ? 1 : 0;
      lit = now;
    }
    EXPECT_EQ(bursts, c.bursts) << c.level;
  }
  Alarm(0, false);
}

class HudMission : public HudTest {
public:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    // The mission state is shared by the whole program: keep a copy for TearDown and start each
    // test from an empty one.
    saved_ = Missions();
    Missions() = MissionState{};
    LoadLanguage("English", true); // the station names
    mission_ = AddHud("Mission");
    Set(mission_, "BackIndex", 1);
    Set(mission_, "PrimaryIndex", 2);
  }
  void TearDown() override {
    Missions() = saved_;
    // Saved variables are not part of MissionState, so the map name a test stored has to be
    // removed separately.
    SaveVarDelPrefix("Mission.");
    FreeLanguage();
    HudTest::TearDown();
  }
  const char* Station() const { return Missions().stationText.Str(); }
  MissionState saved_;
  ScorerItem* mission_ = nullptr;
};

TEST_F(HudMission, BlinkTogglesEveryTenthFrameAtSixtyHertz) {
  Set(mission_, "BlinkTime", 15.0);
  // Lengths of the alternating shown and hidden stretches. A change of visibility opens a new
  // counter, and each frame adds to the last one.
  std::vector<int> runs{0};
  bool shown = true;
  for (int i = 0; i < 120; ++i) {
    DrawItem(mission_, 1.0f / 60);
    const bool now = !hud_.ops.empty();
    if (now != shown) runs.push_back(0);
    shown = now;
    ++runs.back();
  }
  ASSERT_GE(runs.size(), 12u);
  // The first and last stretches are skipped, as the start and end of the loop may cut them short.
  // The others must last 8 to 10 frames, which gives at least 12 stretches in 120 frames.
  for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_NEAR(runs[i], 9, 1) << i;
  // Once the blink time is over the map stays shown.
  Set(mission_, "BlinkTime", 0.2);
  for (int i = 0; i < 30; ++i) DrawItem(mission_, 1.0f / 60);
  EXPECT_FALSE(hud_.ops.empty());
}

TEST_F(HudMission, StationTextFollowsTheMissionMap) {
  LogCapture log;
  struct Case {
    const char* map;
    bool text;
  } cases[] = {{"Downtown", true}, {"Orbit", false}, {"AMissionMapNameTooLong24", false}};
  for (const Case& c : cases) {
    // Cleared before each case, so that a text left by the one before cannot pass for a new one.
    Missions().stationText.Assign("");
    SaveVarSet("Mission.Map", c.map);
    // Raising a status is what looks up the station of the map saved just above, so the map has to
    // be stored first.
    Set(mission_, "Status0", 1);
    EXPECT_EQ(*Station() != 0, c.text) << c.map;
  }
  EXPECT_EQ(log.Lines().size(), 1u) << "the long name is logged";
  // Mission.Map still holds the overlong name here, so a text naming Harbour shows that the forced
  // map goes first.
  Set(mission_, "ForceMap", "Harbour");
  Set(mission_, "Status0", 1);
  EXPECT_NE(std::string(Station()).find("Harbour"), std::string::npos);
  Set(mission_, "Status0", 0);
  EXPECT_STREQ(Station(), "");
}

TEST_F(HudMission, LastStatusIsTheLatestRaisedLowerIndexOnTies) {
  auto last = [&] {
    int value = -1;
    mission_->GetSetVar("LastStatus", false, nullptr, nullptr, &value);
    return value;
  };
  // The higher index is raised first on purpose: without a draw between them both carry the same
  // time, and the lower index wins although it came second.
  Set(mission_, "Status2", 1);
  Set(mission_, "Status1", 1);
  EXPECT_EQ(last(), 1) << "same frame";
  // Moves the clock on, so that raising status 2 again is later than status 1 and no longer a tie.
  DrawItem(mission_, 0.1f);
  Set(mission_, "Status2", 1);
  EXPECT_EQ(last(), 2);
  Set(mission_, "StatusClear", 1);
  EXPECT_EQ(last(), 0);
  LogCapture log;
  Set(mission_, "TabBlendingMode", 7);
  int mode = -1;
  mission_->GetSetVar("TabBlendingMode", false, nullptr, nullptr, &mode);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(log.Lines().size(), 1u);
}

// A head model with one animation, as the scripts preload it.
class HudHeads : public HudTest {
public:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(scorer_->AddModel("Betty", "Models/Heads/Betty/Betty", "Models/Heads/Betty/Betty", 1, 12, 0, 1));
  }
  void TearDown() override {
    // The head request and the speech are shared state and would otherwise reach the next test's
    // monitor.
    SetScorerHeadMonitor("", "", 0);
    DismissSpeechText();
    HudTest::TearDown();
  }
  // Heads and live views render models: their frames run inside an engine
  // frame.
  void Draw3D(ScorerItem* item, float dt) {
    Frame([&] { DrawItem(item, dt); });
  }
};

TEST_F(HudHeads, HeadWithTooFewAnimationsPlaysTheFirstAndLogsIt) {
  ScorerItem* head = AddHud("Head");
  LogCapture log;
  Set(head, "HeadAnimIndex", 0);
  int anim = -1;
  head->GetSetVar("HeadAnimIndex", false, nullptr, nullptr, &anim);
  EXPECT_EQ(anim, 1) << "no head yet: the index stays";
  // Betty has one animation, so 0 is the sole valid index. The index 1 held until now falls
  // outside it, and loading the head sets it to 0 and logs that.
  Set(head, "HeadModel", "Betty");
  EXPECT_TRUE(log.Contains("Minority Report : Head with invalid animation (1), reseted"));
  head->GetSetVar("HeadAnimIndex", false, nullptr, nullptr, &anim);
  EXPECT_EQ(anim, 0);
  Set(head, "HeadAnimIndex", 3);
  head->GetSetVar("HeadAnimIndex", false, nullptr, nullptr, &anim);
  EXPECT_EQ(anim, 0) << "outside the head's animations: refused";
  Draw3D(head, 0.05f);
  EXPECT_TRUE(hud_.Of("viewport").empty()) << "no rectangle yet";
  Set(head, "VW", 100.0);
  Set(head, "VH", 80.0);
  Draw3D(head, 0.05f);
  EXPECT_EQ(hud_.Of("viewport").size(), 1u);
}

class HudMonitor : public HudHeads {
public:
  void SetUp() override {
    HudHeads::SetUp();
    if (HasFatalFailure()) return;
    monitor_ = AddHud("Monitor");
    monitor_->x = 100, monitor_->y = 100;
    Set(monitor_, "ObjetiveIndex", 5);
    enemy_ = MakeShip("Enemy", 0, 0, 500);
    // Forty characters, which take 2 s to type at 20 a second.
    const char* text = "0123456789012345678901234567890123456789";
    enemy_->GetSetString("Descriptor", &text, true);
    // The target is chosen by name, so the ship has to exist first.
    ship_->Targets().SetTarget("Enemy");
  }
  // The typed text: the first print at the text line, or "" when none.
  std::string Typed() const {
    for (const HudRecorder::Op& op : hud_.Of("text"))
      if (op.y == monitor_->y + 76) return op.text;
    return "";
  }
  // Frames until the screen is fully on (typing starts).
  void SwitchOn() {
    // Gives up after 40 frames, 2 s, so a monitor that stays off makes the caller's check fail
    // instead of looping for ever.
    for (int i = 0; i < 40 && Typed().empty(); ++i) Draw3D(monitor_, 0.05f);
  }
  // The static is told from the other frames by its width. The expression has to match the drawn
  // scale to the last bit, as the floats are compared for equality.
  bool NoiseShown() const {
    for (const HudRecorder::Op& op : hud_.Of("frame"))
      if (op.scaleX == 118 / 0.8f) return true;
    return false;
  }
  ScorerItem* monitor_ = nullptr;
  Car* enemy_ = nullptr;
};

TEST_F(HudMonitor, DescriptionIsTypedAtTwentyCharactersASecond) {
  Set(monitor_, "TargetView", 1);
  SwitchOn();
  ASSERT_FALSE(Typed().empty());
  EXPECT_FALSE(NoiseShown()) << "the target view keeps the static away";
  size_t typed = 0;
  // 40 frames of 0.05 s are 2 s, long enough for the full text whatever SwitchOn had already
  // typed. The length may not shrink on the way.
  for (int i = 0; i < 40; ++i) {
    Draw3D(monitor_, 0.05f);
    EXPECT_GE(Typed().size(), typed);
    typed = Typed().size();
    EXPECT_FALSE(NoiseShown());
  }
  EXPECT_EQ(typed, 40u);
  for (const std::string& t : hud_.Texts()) EXPECT_NE(t, "\x80") << "no cursor once the text is out";
}

TEST_F(HudMonitor, EmiFillsTheScreenWithNoise) {
  ship_->EMICounter = 5;
  Draw3D(monitor_, 0.05f);
  // Stays 0 when no noise is drawn, so the one check covers both its presence and its strength.
  unsigned noiseAlpha = 0;
  for (const HudRecorder::Op& op : hud_.Of("frame"))
    if (op.scaleX == 118 / 0.8f) noiseAlpha = op.colour >> 24;
  EXPECT_EQ(noiseAlpha, 115u);
  for (const std::string& t : hud_.Texts()) EXPECT_NE(t, "NO SIGNAL") << "0.9 is below the caption's level";
  ship_->EMICounter = 0;
}

TEST_F(HudMonitor, ObjectiveBracketGrowsOntoAPhotoTargetInAQuarterSecond) {
  // Gives -1 unless exactly four corners are drawn, a size that no check below accepts where a
  // bracket is due.
  auto bracket = [&] {
    const std::vector<HudRecorder::Op> corners = hud_.Of("frame", 5);
    return corners.size() == 4 ? corners[0].scaleX : -1.0f;
  };
  Draw3D(monitor_, 0.05f);
  EXPECT_FLOAT_EQ(bracket(), 0.5f);
  enemy_->Arrow().CanPhoto = true;
  // The bracket grows from 0.5 to 1.5 in 0.25 s. At 0.05 s a frame, the fourth draw is 0.2 s in
  // and still short of 1.5, and the fifth reaches it; the sixth shows that it stops there.
  std::vector<float> sizes;
  for (int i = 0; i < 6; ++i) {
    Draw3D(monitor_, 0.05f);
    sizes.push_back(bracket());
  }
  EXPECT_GT(sizes[0], 0.5f);
  EXPECT_LT(sizes[3], 1.5f);
  EXPECT_FLOAT_EQ(sizes[4], 1.5f);
  EXPECT_FLOAT_EQ(sizes[5], 1.5f);
  enemy_->Arrow().CanPhoto = false;
  for (int i = 0; i < 5; ++i) Draw3D(monitor_, 0.05f);
  EXPECT_FLOAT_EQ(bracket(), 0.5f);
}

TEST_F(HudMonitor, ScriptedHeadShowsWhileTheSpeechLasts) {
  SetScorerHeadMonitor("Betty", "Radio check", 0);
  // The speech has to be up before the first draw, because the monitor drops a head request that
  // has no speech. Its 5 s outlast the 2.15 s drawn here at most.
  SetScorerSpeechText("Radio check", 5, 255, 255, 255);
  ASSERT_TRUE(IsSpeechTextShown());
  SwitchOn();
  // Three frames of 0.05 s bring three more characters at 20 a second, enough to tell "Rad" from
  // the target's digits.
  for (int i = 0; i < 3; ++i) Draw3D(monitor_, 0.05f);
  EXPECT_EQ(Typed().substr(0, 3), "Rad") << "the message, not the target's description";
  DismissSpeechText();
  Draw3D(monitor_, 0.05f);
  EXPECT_STREQ(PendingHeadMonitor().head, "") << "the request is dropped with the speech";
}

// The news panel on scorer 0's clock, read back from its texture.
class NewsPanelTest : public HudHeads {
public:
  void SetUp() override {
    HudHeads::SetUp();
    if (HasFatalFailure()) return;
    // Paint and Centre work on this texture, so the tests cannot go on without it.
    ASSERT_NE(GetNewsPanelTarget(), nullptr);
    gvNewsPanelActive = 1;
  }
  void TearDown() override {
    gvNewsPanelActive = gvNewsPanelActive.def;
    gvNewsPanelShowHead = gvNewsPanelShowHead.def;
    g_World->Alarm().On = false;
    HudHeads::TearDown();
  }
  // Paints the texture one colour, so that a later draw shows.
  void Paint(D3DCOLOR colour) {
    Frame([&] {
      BeginRenderTarget("NewsPanel");
      ClearRect2D(0, 0, 640, 480, true, colour);
      EndRenderTarget();
    });
  }
  // One frame of the panel `dt` seconds after the last.
  void DrawPanel(float dt) {
    // The panel goes by the scorer's clock, so moving that clock is what makes a new frame; a dt
    // of 0 stands for a clock that is still.
    scorer_->time += dt;
    Frame([] { DrawNewsPanel(); });
  }
  // Returns the RGB of the middle pixel, without alpha, or 0 if the copy fails. The render target
  // is first copied into an image surface of the same size and format, because Direct3D 8 does not
  // let a default-pool render target be locked. The pixels are read as 32 bits each.
  uint32_t Centre() {
    Direct3DTexture8* panel = GetNewsPanelTarget();
    Direct3DSurface8 *level = nullptr, *image = nullptr;
    panel->GetSurfaceLevel(0, &level);
    D3DSURFACE_DESC desc{};
    level->GetDesc(&desc);
    Direct3DDevice8* dev = AppDevice();
    uint32_t pixel = 0;
    if (dev->CreateImageSurface(desc.Width, desc.Height, desc.Format, &image) == D3D_OK &&
        dev->CopyRects(level, nullptr, 0, image, nullptr) == D3D_OK) {
      D3DLOCKED_RECT locked{};
      image->LockRect(&locked, nullptr, D3DLOCK_READONLY);
      // Pitch is the row length in bytes and may exceed the width times the pixel size, so the row
      // is found with it.
      const auto* row = static_cast<const uint8_t*>(locked.pBits) + locked.Pitch * (desc.Height / 2);
      pixel = reinterpret_cast<const uint32_t*>(row)[desc.Width / 2] & 0xFFFFFF;
      image->UnlockRect();
    }
    if (image) image->Release();
    // GetSurfaceLevel added a reference, which has to be given back.
    level->Release();
    return pixel;
  }
};

TEST_F(NewsPanelTest, InactivePanelOrStillClockLeavesTheTarget) {
  gvNewsPanelActive = 0;
  Paint(0xFF00FF00);
  DrawPanel(0.1f);
  EXPECT_EQ(Centre(), 0x00FF00u);
  gvNewsPanelActive = 1;
  g_World->Alarm().On = true;
  DrawPanel(0.1f);
  // Red and yellow both have full red, so this holds at any moment of the flash.
  EXPECT_EQ(Centre() >> 16, 0xFFu) << "the alarm flashes the screen red to yellow";
  Paint(0xFF00FF00);
  // The alarm is still on and would repaint the screen, so green can stay only because the clock
  // stands still.
  DrawPanel(0);
  EXPECT_EQ(Centre(), 0x00FF00u) << "the clock has not moved";
}

TEST_F(NewsPanelTest, ClosedShowDrawsItsLogoOnceUntilTheDeviceIsRemade) {
  DrawPanel(0.1f);
  const uint32_t logo = Centre();
  for (int shift : {0, 8, 16}) EXPECT_GT(logo >> shift & 0xFF, 0xF0u) << "the logo's white band crosses the middle";
  // Covers the logo with green, so that a second drawing of it would show.
  Paint(0xFF00FF00);
  DrawPanel(0.1f);
  EXPECT_EQ(Centre(), 0x00FF00u) << "drawn once";
  // Stands in for a remade device, whose texture contents are lost. The count belongs to the
  // engine and is put back right after the draw.
  ++EngineTime.deviceRestores;
  DrawPanel(0.1f);
  --EngineTime.deviceRestores;
  EXPECT_EQ(Centre(), logo);
}

} // namespace
