#include "MenuFixture.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/main/AppGVars.h"
#include "game/menu/MissionState.h"
#include "game/menu/ScorerTexts.h"

namespace {

// The credits at fixed moments of their phases (fade in 1 s, stand until 2 s,
// fade out 1 s): how the engine is told to lay the target over the screen,
// and whether the lines are printed on the screen themselves.
TEST_F(MenuTest, CreditsFadeThroughTheTargetAndStandOnTheScreen) {
  ScorerItem* credits = scorer_->AddItem("Credits", "Credits", true);
  credits->x = 100, credits->y = 100;
  Set(credits, "FadeIn", 1.0), Set(credits, "Life", 2.0), Set(credits, "FadeOut", 1.0);
  ASSERT_EQ(Set(credits, "Text0", "Credits"), VAR_TEXT);
  ASSERT_EQ(Set(credits, "Text1", "Everybody"), VAR_TEXT);
  struct Moment {
    int step;  // of 0.1 s
    int alphaLow, alphaHigh, phase, clear;
    bool onScreen;
  } moments[] = {
      {1, 255, 255, 0, 1, false},   // the first frame clears the target
      {5, 169, 170, 0, 1, false},   // fading in: the target alone
      {8, 203, 204, 0, 1, true},    // the last quarter second: the screen too
      {15, 0, 0, 0, 1, true},       // standing
      {25, 127, 128, 1, 0, false},  // fading out through the target
      {35, 0, 0, 1, 0, false},      // gone
  };
  int step = 0;
  for (const Moment& m : moments) {
    while (step < m.step) Step(0.1f), ++step;
    SCOPED_TRACE(m.step);
    EXPECT_GE(gvR_CreditsAlpha.value, m.alphaLow);
    EXPECT_LE(gvR_CreditsAlpha.value, m.alphaHigh);
    EXPECT_EQ(gvR_CreditsPhase.value, m.phase);
    EXPECT_EQ(gvR_CreditsClear.value, m.clear);
    const Box ink = Ink(Screen());
    EXPECT_EQ(ink.count > 0, m.onScreen);
    if (m.onScreen) {
      EXPECT_GE(ink.left, 98) << "the title's shadow may reach a pixel to the left";
    }
  }
}

TEST_F(MenuTest, TheLabelGivesWayToAVisibleMissionMap) {
  ScorerItem* label = scorer_->AddItem("Label", "Label", true);
  label->x = 100, label->y = 100;
  SetScorerLabelText("Docked", 0);
  ScorerItem* mission = scorer_->AddItem("Mission", "Mission", true);
  struct Case {
    bool missionVisible;
    float solidRemaining;
    int xbox;
    bool shown;
  } cases[] = {
      {true, 0, 0, false},
      {true, 3, 0, false},
      {true, -0.5f, 0, true},  // the solid time has run out
      {false, 3, 0, true},
      {true, 3, 1, true},  // the console edition shows both
  };
  for (const Case& c : cases) {
    mission->visible = c.missionVisible;
    SetMissionSolidRemaining(c.solidRemaining);
    gvIsXbox = c.xbox;
    Step(0.05f);
    EXPECT_EQ(Ink(Screen()).count > 0, c.shown) << c.missionVisible << " " << c.solidRemaining << " " << c.xbox;
  }
  SetMissionSolidRemaining(0);
  SetScorerLabelText("", 0);
}

} // namespace
