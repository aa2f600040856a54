/*
 * Injected mouse and pad events are turned into action values and typed characters here, and the
 * tests check the numbers at the far end. A test picks an action set, injects motion, buttons,
 * axes or a hat angle, runs an update with Step, then reads an action's value for one player or
 * that player's input line. Sensitivity, inversion and dead zone are globals that outlive a test,
 * so the tests that change them set them again at the end.
 */
#include "InputFixture.h"
#include "game/input/PcMouse.h"
#include "game/input/PcPad.h"

#include <cmath>

namespace {

using MouseDevice = InputFixture;

// Speed is motion times sensitivity times 0.0025, divided by the elapsed time: 10 * 2 * 0.0025 /
// 0.04 = 1.25 in the first case. The menu case expects a plain 0.625 upwards despite a sensitivity
// of 4 and inversion, so neither applies in that set.
TEST_F(MouseDevice, MotionBecomesSpeedWithTheSetsSensitivityAndInversion) {
  struct Case {
    int set;
    float sensitivityH, sensitivityV;
    int invert;
    int dx, dy;
    int action;
    float value;
    int oppositeAction;
  } cases[] = {
      {SET_WALK, 2, 1, 0, 10, 0, WALK_TURNRIGHT, 10 * 2 * 0.0025f / 0.04f, WALK_TURNLEFT},
      {SET_RACER, 1, 1, 1, 0, -10, RACER_DOWN, 10 * 0.0025f / 0.04f, RACER_UP},
      {SET_RACER, 1, 3, 0, 0, -10, RACER_UP, 10 * 3 * 0.0025f / 0.04f, RACER_DOWN},
      {SET_MENU, 4, 4, 1, 0, -10, MENU_CURSORUP, 10 * 0.0025f / 0.04f, MENU_CURSORDOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "set " << c.set << " motion " << c.dx << "," << c.dy);
    SetCurrentActionSet(c.set);
    GetMouse().ResetMotion();
    gvMouseSensitivityH = c.sensitivityH;
    gvMouseSensitivityV = c.sensitivityV;
    gvInvertMouse = c.invert;
    InjectMouseMotion(c.dx, c.dy);
    Step(0.04f);
    EXPECT_NEAR(Action(c.set, c.action).current[0], c.value, 1e-4);
    EXPECT_EQ(Action(c.set, c.oppositeAction).current[0], 0.0f);
  }
  gvMouseSensitivityH = 1;
  gvMouseSensitivityV = 1;
  gvInvertMouse = 0;
}

// Motion adds up until the window is long enough. One step of 0.02 s is too short; the second
// makes it 0.04 s and both motions count, 20 * 0.0025 / 0.04 = 1.25.
TEST_F(MouseDevice, SpeedIsMeasuredOverAtLeastAThirtiethOfASecond) {
  SetCurrentActionSet(SET_WALK);
  GetMouse().ResetMotion();
  InjectMouseMotion(10, 0);
  Step(0.02f);
  EXPECT_EQ(Action(SET_WALK, WALK_TURNRIGHT).current[0], 0.0f) << "window still open";
  InjectMouseMotion(10, 0);
  Step(0.02f);
  EXPECT_NEAR(Action(SET_WALK, WALK_TURNRIGHT).current[0], 20 * 0.0025f / 0.04f, 1e-4);
  // A new window is only 0.01 s old here, so there is no new speed yet and the action must not
  // drop to zero.
  Step(0.01f);
  EXPECT_NEAR(Action(SET_WALK, WALK_TURNRIGHT).current[0], 20 * 0.0025f / 0.04f, 1e-4) << "the last speed stays";
}

TEST_F(MouseDevice, WheelNotchesAndButtonsPress) {
  SetCurrentActionSet(SET_RACER);
  InjectMouseWheel(120);
  Step();
  EXPECT_TRUE(Action(SET_RACER, RACER_NEXTWEAPON).Pressed(0));
  Step();
  EXPECT_TRUE(Action(SET_RACER, RACER_NEXTWEAPON).Released(0));
  // Three times the first turn, and the other way, still gives 1.0 and not 3.
  InjectMouseWheel(-360);
  InjectMouseButton(2, true);
  Step();
  EXPECT_EQ(Action(SET_RACER, RACER_PREVWEAPON).current[0], 1.0f) << "the sign only";
  EXPECT_TRUE(Action(SET_RACER, RACER_CM).Pressed(0));
}

TEST_F(MouseDevice, AnActiveBoardCursorFollowsTheMouseAndButtonOneTypes) {
  InputString& line = GetInputString(0);
  line.cursorActive = true;
  line.SetCursorToChar('A');
  InjectMouseMotion(40, 0); // speed 40 * 0.0025 / 0.05 = 2 keys per second in the menu
  Step(0.05f);
  // This is 0.5 + 0.8 = 1.3, inside the second key of the row, which is why the button then types
  // B.
  EXPECT_NEAR(line.cursorX, 0.5f + 2 * 4 * 0.05f * 2, 1e-4);
  InjectMouseButton(0, true);
  Step(0.05f);
  Step(0.05f);
  EXPECT_STREQ(line.text, "B");
}

// The part beyond the dead zone is stretched to the full range and keeps its sign: 0.6 with a zone
// of 0.2 gives (0.6 - 0.2) / (1 - 0.2) = 0.5, and a full push stays 1.
TEST(PadDeadZone, CutsTheDeadZoneAndRescalesTheRest) {
  struct Case {
    float deadZone, raw, value;
  } cases[] = {{0.2f, 0.15f, 0}, {0.2f, 0.6f, 0.5f}, {0.2f, -0.6f, -0.5f}, {0.2f, 1, 1},
               {0.2f, -0.199f, 0}, {0, 0.3f, 0.3f},  {0.5f, 0.75f, 0.5f}};
  float saved = gvPCPadDeadZone.value;
  for (const Case& c : cases) {
    gvPCPadDeadZone = c.deadZone;
    EXPECT_NEAR(PadDeadZone(c.raw), c.value, 1e-5) << c.raw << " with " << c.deadZone;
  }
  gvPCPadDeadZone = saved;
}

using PadDevice = InputWithPadsFixture;

TEST_F(PadDevice, AxesBeyondTheDeadZoneFeedTheirHalves) {
  SetCurrentActionSet(SET_WALK);
  // Player 0's push is too small to count. Player 1's -600 gives 0.5 forward, which fits -0.6 with
  // a dead zone of 0.2.
  InjectPadAxis(0, kPadX, 150);
  InjectPadAxis(1, kPadY, -600);
  Step();
  EXPECT_EQ(Action(SET_WALK, WALK_STRAFERIGHT).current[0], 0.0f);
  EXPECT_NEAR(Action(SET_WALK, WALK_FORWARD).current[1], 0.5f, 1e-5);
  EXPECT_EQ(Action(SET_WALK, WALK_FORWARD).current[0], 0.0f);
  EXPECT_FALSE(GetInputString(0).cursorActive);
  EXPECT_TRUE(GetInputString(1).cursorActive) << "a moved stick shows the board cursor";
}

TEST_F(PadDevice, TheHatFeedsSineAndCosineAndStepsTheCursorOncePerPush) {
  InputString& line = GetInputString(0);
  line.SetCursorToChar('A');
  // The angle is in hundredths of a degree clockwise from up, so 4500 is up and right in equal
  // parts, each 0.7071.
  InjectPadPov(0, 4500);
  Step();
  EXPECT_NEAR(Action(SET_MENU, MENU_ITEMRIGHT).current[0], 0.7071f, 1e-3);
  EXPECT_NEAR(Action(SET_MENU, MENU_ITEMUP).current[0], 0.7071f, 1e-3);
  EXPECT_EQ(Action(SET_MENU, MENU_ITEMLEFT).current[0], 0.0f);
  EXPECT_TRUE(line.cursorActive);
  EXPECT_EQ(line.GetCursorChar(), ';') << "one key right and one up, wrapping to the last row";
  Step();
  EXPECT_EQ(line.GetCursorChar(), ';') << "a held push moves once";
  // Only a centred hat ends the push; the next angle then moves the cursor again, from ';' one key
  // right to '-'.
  InjectPadPov(0, kPovCentred);
  Step();
  EXPECT_EQ(Action(SET_MENU, MENU_ITEMRIGHT).current[0], 0.0f);
  InjectPadPov(0, 9000);
  Step();
  EXPECT_EQ(line.GetCursorChar(), '-');
}

TEST_F(PadDevice, ButtonsTypeBackspaceAndEndTheLine) {
  InputString& line = GetInputString(1);
  line.SetCursorToChar('k');
  // Held over two updates, the button types one k; the second k needs a release and a new press.
  InjectPadButton(1, 0, true);
  Step();
  Step();
  InjectPadButton(1, 0, false);
  Step();
  InjectPadButton(1, 0, true);
  Step();
  InjectPadButton(1, 0, false);
  Step();
  EXPECT_STREQ(line.text, "kk");
  InjectPadButton(1, 2, true);
  Step();
  InjectPadButton(1, 2, false);
  Step();
  EXPECT_STREQ(line.text, "k");
  EXPECT_EQ(line.GetCursorChar(), 'k') << "back on the key it was on";
  // This button puts the cursor on the end-of-line key and leaves the text as it was.
  InjectPadButton(1, 3, true);
  Step();
  EXPECT_STREQ(line.text, "k");
  EXPECT_EQ(line.GetCursorChar(), '\n');
}

} // namespace
