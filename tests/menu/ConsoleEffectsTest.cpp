/*
 * Drives the full-screen console and the scorer item effects and checks what they leave behind.
 * Console tests hand finished lines to ConsoleLineEntered and read the result from the history,
 * the shared input string, the log or a native callback that records what it was given. Effect
 * tests bind a callback to an item's OnRender and step it through Render, so each call is one
 * frame of a chosen length. Console state is global, so TearDown puts it back between tests.
 */
#include "HudFixture.h"
#include "game/input/ActionSet.h"
#include "game/input/InputString.h"
#include "game/menu/FullScreenConsole.h"
#include "game/menu/ScorerItemEffects.h"

#include <string>

namespace {

NativeCallback kConsoleLine("TestConsoleLine", [](cAbstractFile* p) {
  char line[256] = {};
  p->ReadString(line, sizeof line);
  MenuTest::Calls().push_back({std::string("line:") + line, MenuTest::Now()});
});

class FullScreenConsoleTest : public HudTest {
public:
  // The console is closed before the input string is emptied, because closing it brings back the
  // text typed before it opened. All of this is global and would otherwise reach the next test.
  void TearDown() override {
    ShowFullScreenConsole(false);
    gvFullScreenConsoleCallback.value.Clear();
    ResetConsoleHistory();
    GetInputString(0).Set("");
    ResetScorerItemEffects();
    HudTest::TearDown();
  }
  // The item's OnRender as the scorer runs it, in a frame of `dt` seconds.
  void Render(ScorerItem* item, float dt) {
    scorer_->prevTime = scorer_->time;
    scorer_->time += dt;
    scorer_->dt = dt;
    // The parameters are queued afresh for each run, the integer first and then the item's name,
    // by which an effect finds its item.
    item->onRender.AddParamInt(0);
    item->onRender.AddParamString(item->name.Str());
    item->onRender.Execute();
  }
  static int Alpha(ScorerItem* item) {
    int a = -1;
    item->GetSetVar("Alpha", false, nullptr, nullptr, &a);
    return a;
  }
};

TEST_F(FullScreenConsoleTest, HistoryKeepsFifteenLinesAndBrowsesBackToTheTypedOne) {
  gvFullScreenConsoleCallback.value.SetFunc("!TestConsoleLine");
  // One line more than the history holds, so line1 drops out: entry 1 is the newest, entry 15 is
  // line2 and entry 16 is null.
  for (int i = 1; i <= 16; ++i) ConsoleLineEntered(0, ("line" + std::to_string(i)).c_str());
  EXPECT_STREQ(ConsoleHistoryEntry(1), "line16");
  EXPECT_STREQ(ConsoleHistoryEntry(15), "line2");
  EXPECT_EQ(ConsoleHistoryEntry(16), nullptr);
  GetInputString(0).Set("half typed");
  ConsoleHistoryOlder();
  EXPECT_STREQ(GetInputString(0).text, "line16");
  // From line16, 14 steps reach line2 and the other six must not count. Otherwise the 15 newer
  // steps below, 14 to line16 and one to the typed text, would fall short.
  for (int i = 0; i < 20; ++i) ConsoleHistoryOlder();
  EXPECT_STREQ(GetInputString(0).text, "line2") << "stays on the oldest";
  for (int i = 0; i < 15; ++i) ConsoleHistoryNewer();
  EXPECT_STREQ(GetInputString(0).text, "half typed");
}

TEST_F(FullScreenConsoleTest, ABoundCallbackTakesPlainLinesOnly) {
  ConsoleLineEntered(0, "print(1)");
  EXPECT_EQ(LogLines::Count("print(1)"), 1) << "unbound: every line runs as a statement";
  gvFullScreenConsoleCallback.value.SetFunc("!TestConsoleLine");
  // One line of each kind: only the plain one reaches the callback, while the prefixes :, ! and /
  // are turned into statements that show up in the log.
  for (const char* line : {"hello", ":Gravity 3", "!print(2)", "/quit"}) ConsoleLineEntered(0, line);
  EXPECT_EQ(Texts(), "line:hello;");
  EXPECT_EQ(LogLines::Count("Olvex.Set('Gravity',3)"), 1);
  EXPECT_EQ(LogLines::Count("print(2)"), 1);
  EXPECT_EQ(LogLines::Count("QuickConsole.quit()"), 1);
  { Scorer levelStart(3); } // each scorer's construction unbinds it
  EXPECT_FALSE(gvFullScreenConsoleCallback.value.IsSet());
}

TEST_F(FullScreenConsoleTest, OpenConsoleTakesTheFrameUntilTheSetChanges) {
  const int set = GetCurrentActionSet();
  GetInputString(0).Set("kept");
  ShowFullScreenConsole(true);
  EXPECT_TRUE(IsFullScreenConsoleOpen());
  EXPECT_EQ(GetCurrentActionSet(), SET_INACTIVE);
  EXPECT_STREQ(GetInputString(0).text, "");
  EXPECT_TRUE(DrawFullScreenConsole());
  EXPECT_EQ(hud_.Of("text").size(), 24u) << "23 log lines and the input line";
  // Opening switched the action set to SET_INACTIVE, so putting the old set back is itself what
  // closes the console and restores the typed text.
  SetCurrentActionSet(set);
  EXPECT_FALSE(IsFullScreenConsoleOpen());
  EXPECT_STREQ(GetInputString(0).text, "kept");
  EXPECT_FALSE(DrawFullScreenConsole());
}

TEST_F(FullScreenConsoleTest, FadesStepAtLeastOneAndUnbindThemselves) {
  ScorerItem* text = Add("Title", "Text", 10, 10, 0, 0);
  Set(text, "Alpha", 250);
  Set(text, "Visible", 0);
  Set(text, "OnRender", "!ScorerSpriteFadeIn");
  for (int frame = 1; frame <= 5; ++frame) {
    ASSERT_TRUE(text->onRender.IsSet()) << frame;
    // Fades move 1000 alpha a second, so 0.0005 s is worth half a step and would truncate to
    // nothing; the minimum of one takes 250 to 255 in five frames.
    Render(text, 0.0005f);
    EXPECT_EQ(Alpha(text), 250 + frame);
  }
  EXPECT_FALSE(text->onRender.IsSet()) << "done in the fifth frame";
  EXPECT_TRUE(text->visible);
  Set(text, "OnRender", "!ScorerSpriteFadeOut");
  Render(text, 0.2f);
  EXPECT_EQ(Alpha(text), 55);
  // The first 0.2 s takes 200 off 255 and leaves 55; the second would go below zero and stops at
  // 0.
  Render(text, 0.2f);
  EXPECT_EQ(Alpha(text), 0);
  EXPECT_FALSE(text->visible);
  EXPECT_FALSE(text->onRender.IsSet());
}

TEST_F(FullScreenConsoleTest, FinalFadeCoversOverItsTime) {
  ScorerItem* cover = Add("Cover", "Text", 0, 0, 0, 0);
  Set(cover, "OnRender", "!ScorerSpriteFadeOutFinal");
  for (int i = 0; i < 25; ++i) Render(cover, 0.1f);
  EXPECT_NEAR(Alpha(cover), 128, 1) << "half way at 2.5 s of 5";
  // 25 more frames complete the 5 s; the 26th allows for rounding in the summed 0.1 s steps. The
  // loop stops once the effect has unbound itself.
  for (int i = 0; i < 26 && cover->onRender.IsSet(); ++i) Render(cover, 0.1f);
  EXPECT_EQ(Alpha(cover), 255);
  EXPECT_FALSE(cover->onRender.IsSet());
  GVarFloat& time = *static_cast<GVarFloat*>(FindGVar("FadeOutFinalTime"));
  const float saved = time.value;
  time.value = 0;
  Set(cover, "Alpha", 0);
  Set(cover, "OnRender", "!ScorerSpriteFadeOutFinal");
  Render(cover, 0.1f);
  time.value = saved;
  EXPECT_EQ(Alpha(cover), 255) << "no time to fade covers at once";
}

TEST_F(FullScreenConsoleTest, GlowMetroAndBadNames) {
  ScorerItem* glow = Add("Glow", "Text", 0, 0, 0, 0);
  Set(glow, "OnRender", "!ScorerSpriteGlow");
  for (int i = 0; i < 20; ++i) {
    Render(glow, 0.037f);
    EXPECT_GE(Alpha(glow), 128);
    EXPECT_LE(Alpha(glow), 255);
  }
  ScorerItem* rings[4];
  for (int i = 0; i < 4; ++i) rings[i] = Add(("Ring" + std::to_string(i)).c_str(), "Sprite", 0, 0, 0, 0);
  ScorerItem* driver = Add("RingX", "Text", 0, 0, 0, 0);
  Set(driver, "OnRender", "!ScorerMetroUsrHere");
  // Only RingX has the callback, yet it moves Ring0 to Ring3. At phase 0.25, ring 3 has scale 3.25
  // / 2 = 1.625, ring 0 has alpha trunc(63.75) = 63 and ring 3 the remainder, 192.
  Render(driver, 0.25f);
  double scale = 0;
  rings[3]->GetSetVar("ScaleX", false, nullptr, &scale, nullptr);
  EXPECT_DOUBLE_EQ(scale, (3 + 0.25) / 2);
  EXPECT_EQ(Alpha(rings[0]), 63);
  EXPECT_EQ(Alpha(rings[3]), 255 - 63);
  ScorerItem* longName = Add("ANameOfTwentyLetters", "Text", 0, 0, 0, 0);
  // 7 lies outside the glow's range of 128 to 255, so a glow that ran in spite of the long name
  // would show.
  Set(longName, "Alpha", 7);
  Set(longName, "OnRender", "!ScorerSpriteGlow");
  Render(longName, 0.1f);
  EXPECT_EQ(Alpha(longName), 7);
  EXPECT_EQ(LogLines::Count("item name of 20 characters (at most 19)"), 1);
}

} // namespace
