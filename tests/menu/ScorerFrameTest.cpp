/*
 * Runs a screen of three linked entries and a cursor frame by frame and checks focus, callbacks
 * and timing. Keys are injected before a frame and read in it; the callbacks note the player, the
 * entry and in some cases a second entry, and Texts joins these notes for comparison. The scorer
 * ignores input for its first two frames, so tests that need input spend those first.
 */
#include "MenuFixture.h"

#include <cmath>

namespace {

// Three focusable entries linked up and down, and a cursor item.
class MenuInput : public MenuTest {
public:
  void SetUp() override {
    MenuTest::SetUp();
    if (HasFatalFailure()) return;
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
      ScorerItem* item = Add(names[i], "Sprite", 100, 100 + 50.0f * i, 100, 40);
      Set(item, "OnAccept", "!TestAccept");
      Set(item, "OnGainFocus", "!TestGain");
      Set(item, "OnLooseFocus", "!TestLoose");
      Set(item, "Up", i > 0 ? names[i - 1] : "");
      // Neighbours are linked by name, so A can point to B before B has been added.
      Set(item, "Down", i < 2 ? names[i + 1] : "");
    }
    cursor_ = Add("Cursor", "Sprite", 0, 0, 0, 0);
    cursor_->visible = false;
    scorer_->SetCursor("Cursor");
  }

  // A tap takes two frames: the release gets its own so that the next tap counts as a new press.
  void Tap(const char* key, float dt = 0.05f) {
    Key(key, true);
    Step(dt);
    Key(key, false);
    Step(dt);
  }

  ScorerItem* cursor_ = nullptr;
};

TEST_F(MenuInput, TheFirstTwoFramesIgnoreKeysThenItemKeysMoveTheFocus) {
  Tap("DOWN");
  EXPECT_TRUE(scorer_->focusName.IsNull()) << "two frames without input";
  Tap("DOWN");
  EXPECT_STREQ(scorer_->focusName.Str(), "A") << "no focus: the first entry takes it, no callbacks";
  EXPECT_EQ(MenuTest::Texts(), "");
  Tap("DOWN");
  EXPECT_STREQ(scorer_->focusName.Str(), "B");
  EXPECT_EQ(MenuTest::Texts(), "loose(0,A,B);gain(0,B,A);");
  MenuTest::Calls().clear();
  Tap("RIGHT");
  EXPECT_STREQ(scorer_->focusName.Str(), "B") << "no right neighbour";
  Tap("RETURN");
  EXPECT_EQ(MenuTest::Texts(), "accept(0,B);");
  // B spans x 100 to 200 and y 150 to 190, so its middle is (150, 170).
  EXPECT_FLOAT_EQ(cursor_->x, 150) << "the cursor stands on the focused entry";
  EXPECT_FLOAT_EQ(cursor_->y, 170);
  EXPECT_FALSE(cursor_->visible);
}

TEST_F(MenuInput, ItemKeyWithoutFocusGoesToTheDefaultOnly) {
  Step(0.05f);
  Step(0.05f);
  // Only the name is set here, unlike SetDefault, which gives the focus at once; the key then goes
  // to B rather than to the first entry.
  scorer_->defaultName.Assign("B");
  Tap("DOWN");
  EXPECT_STREQ(scorer_->focusName.Str(), "B");
  EXPECT_EQ(MenuTest::Texts(), "gain(0,B,);");
}

TEST_F(MenuInput, MultiPressRepeatsWhileAcceptIsHeld) {
  Step(0.01f);
  Step(0.01f);
  scorer_->SetDefault("A");
  ScorerItem* a = scorer_->FindItem("A");
  a->multiPress = true;
  MenuTest::Calls().clear();
  Key("RETURN", true);
  // One second held at 0.01 s a frame: the press and the repeats about 0.65, 0.72, 0.79 and 0.86 s
  // after it make up the five calls asked for below. The tolerances leave room for times that fall
  // between frames.
  for (int i = 0; i < 100; ++i) Step(0.01f);
  Key("RETURN", false);
  Step(0.01f);
  const auto& calls = MenuTest::Calls();
  ASSERT_GE(calls.size(), 5u) << MenuTest::Texts();
  const double press = calls[0].time;
  EXPECT_NEAR(calls[1].time - press, 0.65, 0.025);
  for (size_t i = 2; i < calls.size(); ++i) EXPECT_NEAR(calls[i].time - calls[i - 1].time, 0.07, 0.015);

  // A plain entry fires once per press.
  a->multiPress = false;
  MenuTest::Calls().clear();
  Key("RETURN", true);
  for (int i = 0; i < 100; ++i) Step(0.01f);
  Key("RETURN", false);
  Step(0.01f);
  EXPECT_EQ(MenuTest::Texts(), "accept(0,A);");
}

TEST_F(MenuInput, LongFramesMoveEffectsWholeAndItemsByAtMostATenth) {
  Step(0.05f);
  Step(0.05f);
  scorer_->SetDefault("A");
  scorer_->fade.Start(0x00000000, 0xFF000000, 1);
  Step(0.5f);
  // Half of a 1 s fade to alpha 255 is 127.5, cut to 127.
  EXPECT_EQ(scorer_->fade.Current() >> 24, 127u) << "the fade moved 0.5 s";
  EXPECT_FLOAT_EQ(scorer_->dt, 0.1f);
  EXPECT_NEAR(scorer_->markerFade, 0.6f, 1e-5) << "the marker moved 0.1 s";
}

TEST_F(MenuInput, TheCursorOverEmptySpaceDropsTheFocus) {
  Step(0.05f);
  Step(0.05f);
  scorer_->SetDefault("C");
  MenuTest::Calls().clear();
  cursor_->visible = true;
  cursor_->x = cursor_->y = 10;
  Step(0.05f);
  EXPECT_TRUE(scorer_->focusName.IsNull());
  EXPECT_EQ(MenuTest::Texts(), "loose(0,C,);");
  // This point is inside A's rectangle, x 100 to 200 and y 100 to 140. A visible cursor picks the
  // focus, while a hidden one follows it.
  cursor_->x = 150, cursor_->y = 120;
  Step(0.05f);
  EXPECT_STREQ(scorer_->focusName.Str(), "A");
}

TEST_F(MenuInput, CancelRunsTheScreenCallback) {
  Step(0.05f);
  Step(0.05f);
  scorer_->onCancel.SetFunc("!TestCancel");
  scorer_->SetDefault("B");
  MenuTest::Calls().clear();
  Tap("ESCAPE");
  EXPECT_EQ(MenuTest::Texts(), "cancel(0,B);");
}

// A render callback that replaces the screen while the items are drawn
// frees nothing under the walk: the old screen is drawn to its end and the
// new one from the next frame.
TEST_F(MenuInput, ACallbackClearingTheScorerMidWalkFreesNothingEarly) {
  Set(scorer_->FindItem("B"), "OnRender", "!TestReplaceScreen");
  // One frame is enough, as render callbacks do not wait for the two frames without input.
  Step(0.05f);
  EXPECT_EQ(MenuTest::Texts(), "render(0,B);");
  EXPECT_EQ(scorer_->FindItem("A"), nullptr);
  ASSERT_NE(scorer_->FindItem("Fresh"), nullptr);
  EXPECT_EQ(scorer_->FirstItem(), scorer_->FindItem("Fresh")) << "the old items went at the purge";
  EXPECT_EQ(scorer_->cursorItem, nullptr);
  Step(0.05f);
  EXPECT_EQ(MenuTest::Calls().size(), 1u);
}

} // namespace
