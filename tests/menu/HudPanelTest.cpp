/*
 * Checks two HUD panels, the weapon display and the speech text, by drawing them frame by frame
 * and reading the recorder's icons, gauges, texts and viewports. Weapon tests change the ship's
 * weapons and ammo, then draw. Speech tests start a text through the global speech functions and
 * let DrawItem run its time down, with the Use action written straight into the walking action
 * set. Since speech state lives outside the scorer, HudTalk clears it after each test.
 */
#include "HudFixture.h"
#include "game/input/ActionSet.h"
#include "game/world/SpeechText.h"

#include <cstring>

namespace {

class HudWeapon : public HudTest {
public:
  void SetUp() override {
    HudTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so without this check the code
    // below would use a ship that may not exist.
    if (HasFatalFailure()) return;
    g_World->Weapons().Ammo(0)->Name.Assign("Laser"); // the sample ship's two mounts
    ship_->SetModel("S", 1, 1, 1, 1);
    ASSERT_TRUE(ship_->GetModel()->HasModel());
    weapon_ = AddHud("Weapon");
    Set(weapon_, "Weapons3DSprite", "2D/Menu/Tabs.alpha.tga");
    for (int i = 0; i < 7; ++i) {
      // WeaponIconAc picks the table entry that the next WeaponIconIndex fills, so the two have to
      // be set in this order for each weapon.
      Set(weapon_, "WeaponIconAc", i);
      Set(weapon_, "WeaponIconIndex", 1);
    }
  }
  // The strip's icons: those drawn at three quarters of their size.
  std::vector<HudRecorder::Op> StripIcons() {
    std::vector<HudRecorder::Op> icons;
    for (const HudRecorder::Op& op : hud_.Of("frame"))
      if (op.scaleX == 0.75f) icons.push_back(op);
    return icons;
  }
  ScorerItem* weapon_ = nullptr;
};

TEST_F(HudWeapon, StripCentresTheOwnedWeaponsAndFadesOut) {
  // Weapon 2 is left out on purpose: the strip must close the gap, so three icons 38 pixels apart
  // are centred on 320.
  for (int i : {0, 1, 3}) ASSERT_EQ(ship_->Weapons().SetWeaponFlags(i, 1), 1);
  ship_->Weapons().SetAmmo(0, 10);
  ship_->Control().SetWeapon(1); // a change asked for shows the strip
  DrawItem(weapon_, 0.05f);
  // Asks for weapon 0 again, so that no change is pending in the frames below and the strip can
  // run out.
  ship_->Control().SetWeapon(0);
  std::vector<HudRecorder::Op> icons = StripIcons();
  ASSERT_EQ(icons.size(), 3u);
  std::vector<float> xs;
  for (const HudRecorder::Op& op : icons) xs.push_back(op.x);
  EXPECT_EQ(xs, (std::vector<float>{282, 320, 358}));
  // Shown for 1 s at alpha 192, fading over the last 0.1 s.
  struct Step {
    float dt;
    unsigned alpha; // 0: gone
  } steps[] = {{0.5f, 192}, {0.35f, 192}, {0.05f, 96}, {0.05f, 0}, {0.05f, 0}};
  // The first draw already used 0.05 s of the 1 s. The steps leave 0.45, 0.1, 0.05, 0 and 0 s, so
  // the third one shows 192 x 0.05 / 0.1 = 96.
  for (const Step& s : steps) {
    DrawItem(weapon_, s.dt);
    icons = StripIcons();
    if (!s.alpha) {
      EXPECT_TRUE(icons.empty() || icons[0].colour >> 24 == 0);
      continue;
    }
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_NEAR(double(icons[0].colour >> 24), s.alpha, 1);
  }
}

TEST_F(HudWeapon, AmmoCountTruncatesAndBayFlagsFillTheSlots) {
  ship_->Weapons().SetWeaponFlags(0, 3);
  ship_->Weapons().SetAmmo(0, 12.9f);
  DrawItem(weapon_, 0.05f);
  EXPECT_EQ(hud_.Texts(), std::vector<std::string>{"12"});
  const std::vector<HudRecorder::Op> gauges = hud_.Of("gauge");
  ASSERT_EQ(gauges.size(), 1u) << "no upgrade: the slots alone";
  EXPECT_FLOAT_EQ(gauges[0].fill, 0.45f);
  // An empty count blinks five times a second.
  ship_->Weapons().SetAmmo(0, 0);
  int shown = 0;
  // 20 frames make 1 s. Each blink lasts 0.2 s, two frames with the count and two without, so it
  // is seen in 10.
  for (int i = 0; i < 20; ++i) {
    DrawItem(weapon_, 0.05f);
    shown += hud_.Texts().empty() ? 0 : 1;
  }
  EXPECT_EQ(shown, 10);
}

TEST_F(HudWeapon, TableIndicesAndBlendModesOutsideTheirRangesAreRefused) {
  LogCapture log;
  struct Case {
    const char* ac;
    int bad;
  } cases[] = {{"WeaponIconAc", 7}, {"UpgradeIconAc", 13}, {"AmmoIconAc", -1}};
  for (const Case& c : cases) {
    // A valid 2 goes in first, so the reading after the refusal shows that the old choice is kept
    // and not replaced by a default.
    Set(weapon_, c.ac, 2);
    EXPECT_EQ(Set(weapon_, c.ac, c.bad), VAR_NONE) << "answered as a refusal";
    int ac = -1;
    weapon_->GetSetVar(c.ac, false, nullptr, nullptr, &ac);
    EXPECT_EQ(ac, 2) << c.ac;
  }
  Set(weapon_, "TabBlendingMode", 2);
  Set(weapon_, "TabBlendingMode", 7);
  int mode = -1;
  weapon_->GetSetVar("TabBlendingMode", false, nullptr, nullptr, &mode);
  EXPECT_EQ(mode, 2);
  // One line for each of the three bad indices and one for the blending mode; the accepted values
  // log nothing.
  EXPECT_EQ(log.Lines().size(), 4u);
}

std::string g_speechEnd;
// Reads the parameters in the order they were added: a string as a 4-byte length and its bytes,
// then a float and an integer. The result is appended, so a second run of the callback would show.
NativeCallback kSpeechEnd("TestHudSpeechEnd", [](cAbstractFile* p) {
  int32_t length = 0;
  p->Read(&length, 4);
  std::string text(static_cast<size_t>(length), '\0');
  p->Read(text.data(), length);
  float f = 0;
  int32_t i = 0;
  p->Read(&f, 4);
  p->Read(&i, 4);
  g_speechEnd += text + "," + std::to_string(f).substr(0, 3) + "," + std::to_string(i) + ";";
});

class HudTalk : public HudTest {
public:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    talk_ = AddHud("Talk");
    talk_->x = 320, talk_->y = 400;
    g_speechEnd.clear();
  }
  void TearDown() override {
    GetActionSet(SET_WALK).Set[WALK_USE].current[0] = 0;
    DismissSpeechText();
    gvFullTalkTime = 0.0f;
    SetScorerSpeechCallback("");
    HudTest::TearDown();
  }
  // The first line shown in the three-line window, from the text ops' rows.
  int FirstShownLine() {
    const std::vector<HudRecorder::Op> texts = hud_.Of("text");
    const std::vector<HudRecorder::Op> view = hud_.Of("viewport");
    if (texts.empty() || view.empty()) return -1;
    const float lineHeight = texts[1].y - texts[0].y;
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i].y >= view[0].y - lineHeight / 4) return static_cast<int>(i) + 1;
    return -1;
  }
  ScorerItem* talk_ = nullptr;
};

TEST_F(HudTalk, LongSpeechScrollsThroughItsWindowAsItsTimeRuns) {
  ScopedGVar<GVarFloat, float> narrow(gvMaxTalkLineSizePix, 1); // a word per line
  SetScorerSpeechText("one two three four five", 10, 255, 255, 255);
  ASSERT_EQ(GetSpeechLines().count, 5);
  struct Probe {
    float until;
    float first; // the first line in view; fractions while it scrolls
  } probes[] = {{0.1f, 1}, {2.9f, 1}, {5.0f, 2}, {7.1f, 3}, {9.9f, 3}};
  float now = 0;
  for (const Probe& p : probes) {
    DrawItem(talk_, p.until - now);
    now = p.until;
    EXPECT_EQ(FirstShownLine(), int(p.first)) << p.until;
  }
}

TEST_F(HudTalk, HoldingUseAbortsAndTheCallbackRunsOnce) {
  SetScorerSpeechText("short", 10, 174, 229, 251);
  cPy_Function& callback = SetScorerSpeechCallback("!TestHudSpeechEnd");
  callback.AddParamString("a");
  callback.AddParamFloat(1.5f);
  callback.AddParamInt(2);
  float& use = GetActionSet(SET_WALK).Set[WALK_USE].current[0];
  DrawItem(talk_, 0.05f); // the hold timer starts full
  use = 1;
  for (int i = 0; i < 4; ++i) DrawItem(talk_, 0.1f);
  use = 0;
  DrawItem(talk_, 0.1f);
  EXPECT_TRUE(IsSpeechTextShown()) << "0.4 s of Use keeps the speech";
  use = 1;
  // 0.0625 is a power of two, so eight frames add up to exactly 0.5 s with no rounding to miss the
  // limit.
  for (int i = 0; i < 8; ++i) DrawItem(talk_, 0.0625f);
  use = 0;
  EXPECT_FALSE(IsSpeechTextShown()) << "0.5 s ends it";
  // Ending the speech does not run the callback inside the same draw; the first of the next two
  // draws runs it and the second must not repeat it.
  EXPECT_EQ(g_speechEnd, "");
  DrawItem(talk_, 0.05f);
  DrawItem(talk_, 0.05f);
  EXPECT_EQ(g_speechEnd, "a,1.5,2;") << "once, on the next frame";
}

TEST_F(HudTalk, BadTimesEndTheSpeechAndATextKeepsItsBounds) {
  // Every ordered comparison with NaN is false, so a plain test for a time that has run out would
  // let this one through.
  SetScorerSpeechText("x", std::nanf(""), 0, 0, 0);
  EXPECT_FALSE(IsSpeechTextShown());
  std::string words;
  // At a width of 1 pixel each word takes its own line, so 2000 words ask for far more lines than
  // the table has.
  for (int i = 0; i < 2000; ++i) words += "word ";
  ScopedGVar<GVarFloat, float> narrow(gvMaxTalkLineSizePix, 1);
  SetScorerSpeechText(words.c_str(), 5, 0, 0, 0);
  const SpeechLines lines = GetSpeechLines();
  EXPECT_EQ(lines.count, SpeechLines::kMaxLines);
  EXPECT_LT(strlen(lines.lines[lines.count - 1]), size_t(SpeechLines::kMaxText));
  // A whole time of 0 keeps the text still rather than dividing by it.
  gvFullTalkTime = 0.0f;
  DrawItem(talk_, 0.05f);
  EXPECT_EQ(FirstShownLine(), 38);
}

} // namespace
