/*
 * Draws the decorative menu widgets (slider, tab frame, logo and circuit) one frame at a time and
 * checks the draws noted by the recorder together with the variables the items report. A test sets
 * variables by name, fakes the accept button with HoldAccept, places the scorer's cursor item and
 * then calls DrawItem. DrawItem moves only the scorer's clock, so tests of items that also follow
 * Now() advance both by the same step.
 */
#include "HudFixture.h"
#include "game/input/ActionSet.h"

#include <algorithm>
#include <string>

namespace {

class DecorWidgetTest : public HudTest {
public:
  void TearDown() override {
    // Each call moves the current state into the previous one, so it takes two to clear both
    // halves of the shared action.
    HoldAccept(false);
    HoldAccept(false);
    HudTest::TearDown();
  }
  // Plays one frame of input. A change from up to down is a fresh press, while a second call with
  // true reads as a button still held, so the number of calls between draws matters.
  static void HoldAccept(bool held) {
    InputAction& accept = GetActionSet(SET_MENU).Set[MENU_ACCEPT];
    accept.previous[0] = accept.current[0];
    accept.current[0] = held ? 1.0f : 0.0f;
  }
  static double Number(ScorerItem* item, const char* name) {
    // Stays -1 if the item does not write a number, which none of the values expected here could
    // be mistaken for.
    double value = -1;
    item->GetSetVar(name, false, nullptr, &value, nullptr);
    return value;
  }
  // The alpha of tube 0 (neon frame 1, left of the lightning anchors).
  unsigned TubeZeroAlpha() const {
    for (const HudRecorder::Op& op : hud_.Of("frame", 1))
      if (op.x < 150) return op.colour >> 24;
    // Records the failure without leaving the function, as a method that returns a value cannot
    // use the fatal assertions. The 0 returned also fails the callers' alpha checks.
    ADD_FAILURE() << "tube 0 not drawn";
    return 0;
  }
  static int IntVar(ScorerItem* item, const char* name) {
    int value = -1;
    item->GetSetVar(name, false, nullptr, nullptr, &value);
    return value;
  }
};

TEST_F(DecorWidgetTest, SliderDragsOnlyAPressBegunOnIt) {
  ScorerItem* slider = Add("Volume", "Slider", 100, 100, 200, 32);
  Set(slider, "File", "2D/Widgets/Slider.alpha.tga");
  Set(slider, "BackSpriteIndex", 1);
  Set(slider, "SliderSpriteIndex", 2);
  Set(slider, "MaxValue", 100.0);
  Set(slider, "OnChange", "!TestAccept");
  ScorerItem* cursor = Add("Cursor", "Sprite", 0, 0, 0, 0);
  scorer_->cursorItem = cursor;
  cursor->x = 100 + 200 * 0.75f; // the bar frame is 200 wide
  // Pressed while another item has focus: focus moving on does not drag.
  scorer_->focusName.Assign("Other");
  HoldAccept(true);
  DrawItem(slider, 0.02f);
  // The focus name differs from the item's name in case only and still matches. The next
  // HoldAccept(true) makes the button held rather than newly pressed, so no drag may begin.
  scorer_->focusName.Assign("volume");
  HoldAccept(true);
  DrawItem(slider, 0.02f);
  EXPECT_EQ(Number(slider, "Value"), 0);
  EXPECT_EQ(Texts(), "");
  // A fresh press on it drags; holding still runs no callback.
  HoldAccept(false);
  DrawItem(slider, 0.02f);
  // The first pass is the fresh press that starts the drag: the cursor at 250 is 150 / 200 along
  // the bar, giving 75 of 100. The other two passes leave the value unchanged.
  for (int i = 0; i < 3; ++i) {
    HoldAccept(true);
    DrawItem(slider, 0.02f);
  }
  EXPECT_DOUBLE_EQ(Number(slider, "Value"), 75);
  EXPECT_EQ(Texts(), "accept(0,Volume);");
  // Past the end pins the value; MaxValueForced caps drags only.
  cursor->x = 400;
  // No HoldAccept call comes in between, so the button is still down and the same drag goes on.
  // The bar ends at 300, and 400 is pinned to that end.
  DrawItem(slider, 0.02f);
  EXPECT_DOUBLE_EQ(Number(slider, "Value"), 100);
  Set(slider, "MaxValueForced", 50.0);
  DrawItem(slider, 0.02f);
  EXPECT_DOUBLE_EQ(Number(slider, "Value"), 50);
  Calls().clear();
  HoldAccept(false);
  // 80 is above the forced maximum of 50 but is kept, since it does not come from a drag. The -5
  // below is still raised to the range's start.
  Set(slider, "Value", 80.0);
  EXPECT_DOUBLE_EQ(Number(slider, "Value"), 80);
  Set(slider, "Value", -5.0);
  EXPECT_DOUBLE_EQ(Number(slider, "Value"), 0);
  EXPECT_EQ(Texts(), "") << "scripts' values run no callback";
}

// A bound that inverts the range is refused once, when set; the slider keeps
// drawing its range. One bound set alone may lie beyond the other's start:
// such a slider is not drawn, and that is said once.
TEST_F(DecorWidgetTest, SliderRefusesAnInvertedRangeWhenSetAndDrawsAnEmptyOne) {
  ScorerItem* slider = Add("Volume", "Slider", 100, 100, 200, 32);
  EXPECT_EQ(Set(slider, "MinValue", 5.0), VAR_NUMBER) << "the first bound in either order";
  EXPECT_EQ(Set(slider, "MaxValue", 5.0), VAR_NUMBER);
  DrawItem(slider, 0.02f);
  EXPECT_EQ(hud_.Of("frame").size(), 2u) << "bar and knob, no division by zero";
  // With the range at 5..5, a maximum of 1 or a minimum of 9 would invert it. The log keeps
  // growing, so each refusal is counted against the number before it.
  for (const auto& [bound, value] : {std::pair{"MaxValue", 1.0}, std::pair{"MinValue", 9.0}}) {
    const int errors = LogLines::Count("refused");
    EXPECT_EQ(Set(slider, bound, value), VAR_NONE) << bound;
    EXPECT_EQ(LogLines::Count("refused"), errors + 1) << bound;
  }
  for (int frame = 0; frame < 3; ++frame) {
    DrawItem(slider, 0.02f);
    EXPECT_EQ(hud_.Of("frame").size(), 2u) << "the range stays 5..5";
  }
  EXPECT_EQ(LogLines::Count("not drawn"), 0) << "nothing logged per frame";

  ScorerItem* half = Add("Half", "Slider", 100, 200, 200, 32);
  // MaxValue is still at its default of 0, so the bound is accepted but leaves the range 5..0.
  // Three frames then draw nothing and log a single message.
  Set(half, "MinValue", 5.0);
  for (int frame = 0; frame < 3; ++frame) {
    DrawItem(half, 0.02f);
    EXPECT_TRUE(hud_.Of("frame").empty());
  }
  EXPECT_EQ(LogLines::Count("MaxValue 0 below MinValue 5; not drawn"), 1);

  EXPECT_EQ(Set(slider, "HighRes", 2), VAR_NONE);
  EXPECT_EQ(IntVar(slider, "HighRes"), 0);
  EXPECT_EQ(Set(slider, "BlendingMode", 7), VAR_NONE);
  // The refused 7 leaves the mode at 3, where it stood before, instead of being clamped or reset
  // to zero.
  EXPECT_EQ(IntVar(slider, "BlendingMode"), 3);
  EXPECT_EQ(LogLines::Count("HighRes 2"), 1);
}

TEST_F(DecorWidgetTest, TabLaysOutWholeCellsWithinTheScreen) {
  ScorerItem* tab = Add("Frame", "Tab", 20, 30, 0, 0);
  Set(tab, "File", "2D/Widgets/TabCells.alpha.tga");
  Set(tab, "TabSpriteIndex", 1);
  Set(tab, "SizeY", 100.0);
  Set(tab, "SizeX", 200.0);
  EXPECT_EQ(IntVar(tab, "TabEnd"), 14) << "trunc(200 / 14)";
  EXPECT_EQ(IntVar(tab, "TabMax"), 14);
  DrawItem(tab, 0.02f);
  float right = 0, bottom = 0;
  // A fan is recorded at its sprite's position, so the largest x and y belong to the last column
  // and row. A height of 100 gives trunc(100 / 14) = 7 rows, the last of them starting 6 x 14 = 84
  // below the top.
  for (const HudRecorder::Op& fan : hud_.Of("fan")) right = std::max(right, fan.x), bottom = std::max(bottom, fan.y);
  EXPECT_FLOAT_EQ(right, 20 + 13 * 14) << "the last of 14 cells: 196 pixels wide";
  EXPECT_FLOAT_EQ(bottom, 30 + 6 * 14);
  // A panel larger than the screen keeps its cells on it.
  Set(tab, "SizeX", 100000.0);
  // Setting SizeX works out TabEnd, as checked above, so the oversized TabEnd has to be set after
  // it to stand.
  Set(tab, "TabEnd", 100000);
  Set(tab, "SizeTabQuad", 100000);
  DrawItem(tab, 0.02f);
  for (const HudRecorder::Op& fan : hud_.Of("fan")) {
    EXPECT_LT(fan.x, 20 + 640);
    EXPECT_LT(fan.y, 30 + 480);
  }
}

TEST_F(DecorWidgetTest, LogoStepIsCappedAndTheHiddenSpotDimsTubeZero) {
  ScorerItem* logo = Add("Logo", "TarnveldeMainMenu", 320, 40, 0, 0);
  Set(logo, "FileNeon", "2D/Widgets/Neon.alpha.tga");
  Set(logo, "FileLighting", "2D/Widgets/Lighting.alpha.tga");
  EXPECT_EQ(Set(logo, "HighRes", 2), VAR_NONE) << "refused";
  EXPECT_EQ(IntVar(logo, "HighRes"), 0);
  const char* file = nullptr;
  EXPECT_EQ(logo->GetSetVar("FileLogo", false, &file, nullptr, nullptr), VAR_NONE);
  ScorerItem* cursor = Add("Cursor", "Sprite", 105, 170, 0, 0);
  scorer_->cursorItem = cursor;
  HoldAccept(true);
  // Tube 0 is neon frame 1; whatever it does it shows 32 to 63, or 92 to 107.
  for (int i = 0; i < 40; ++i) {
    // Forty steps of 0.05 s cover 2 s of the tube's flicker, so the alpha is tested in many states
    // and not just at one moment.
    Now() += 0.05;
    DrawItem(logo, 0.05f);
    const unsigned alpha = TubeZeroAlpha();
    EXPECT_TRUE((alpha >= 32 && alpha <= 63) || (alpha >= 92 && alpha <= 107)) << alpha;
  }
  HoldAccept(false);
  cursor->x = 200;
  bool bright = false;
  for (int i = 0; i < 40 && !bright; ++i) {
    Now() += 0.05;
    DrawItem(logo, 0.05f);
    // 200 is well above 107, the most a dimmed tube shows. The loop ends at the first bright frame
    // because a lit tube may flicker too.
    bright = TubeZeroAlpha() >= 200;
  }
  EXPECT_TRUE(bright) << "released, the tube lights up again";
}

TEST_F(DecorWidgetTest, CircuitPulsesStartAfterTheFirstDraw) {
  ScorerItem* circuit = Add("Board", "Circuit", 100, 0, 0, 0);
  Set(circuit, "FileFlare", "2D/Widgets/Flare.alpha.tga");
  EXPECT_EQ(Set(circuit, "BlendingMode", 5), VAR_INT);
  EXPECT_EQ(IntVar(circuit, "BlendingMode"), 5);
  Now() = 3;
  // The clock already stands at 3 and the frame lasts 0 s. A first draw that counted the time
  // since 0 would send out pulses at once.
  DrawItem(circuit, 0);
  EXPECT_EQ(hud_.Of("frame").size(), 1u) << "the board only: the first draw advances nothing";
  int dots = 0;
  for (int i = 0; i < 30; ++i) {
    Now() += 0.05;
    DrawItem(circuit, 0.05f);
    for (const HudRecorder::Op& op : hud_.Of("frame")) {
      // Frame 0 is the board itself; the other frames are pulses, which must stay within the
      // board's area, shifted by a few pixels because they are placed by their corner.
      if (op.frame == 0) continue;
      ++dots;
      EXPECT_GE(op.x, 100 - 7);
      EXPECT_LE(op.x, 100 - 7 + 210 * 0.5f);
      EXPECT_GE(op.y, -8);
      EXPECT_LE(op.y, 512 - 8);
    }
  }
  // Without this the bounds above would also hold if no pulse had ever been drawn.
  EXPECT_GT(dots, 0);
}

} // namespace
