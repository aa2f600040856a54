/*
 * Input lines, the virtual keyboard they type from and the rumble requests are tested here, mostly
 * by direct calls without a device update. A line's cursor picks a key on the selected board, and
 * a press or a keyboard character edits the text or, at the end-of-line key, calls the armed
 * function with the player and the text. BeginFrame separates one update's presses from the next.
 * The rumble test has no fixture, so it sets up the action sets and restores the debug settings
 * itself.
 */
#include "InputFixture.h"
#include "game/global/GVar.h"
#include "game/global/GVarsCore.h"
#include "game/global/Log.h"
#include "game/input/Rumble.h"
#include "game/pyinterface/PyFunction.h"

#include <string>

namespace {

using InputLines = InputFixture;

// Positions count in keys, so the whole part selects the column or row and .5 is the middle of a
// key.
void Cursor(InputString& line, float x, float y) {
  line.cursorX = x;
  line.cursorY = y;
}

// On this board of 13 by 6 keys, leaving one edge enters at the opposite one in the same row or
// column: 12.7 + 0.5 = 13.2 becomes 0.2, and 0.2 - 0.5 = -0.3 becomes 12.7.
TEST_F(InputLines, TheCursorWrapsAroundTheBoard) {
  InputString& line = GetInputString(1);
  struct Case {
    float x, y, dx, dy;
    char before, after;
  } cases[] = {
      {12.7f, 5.2f, 0.5f, 0, '\n', ','}, {0.2f, 0.2f, -0.5f, 0, 'A', 'M'}, {0.5f, 5.5f, 0, 1, ',', 'A'},
      {3.5f, 0.5f, 0, -1, 'D', '!'},     {1.5f, 2.5f, 1, 1, 'b', 'p'},
  };
  for (const Case& c : cases) {
    Cursor(line, c.x, c.y);
    EXPECT_EQ(line.GetCursorChar(), c.before) << c.x << "," << c.y;
    line.MoveCursor(c.dx, c.dy);
    EXPECT_EQ(line.GetCursorChar(), c.after) << c.x << "," << c.y;
  }
  Cursor(line, 12.7f, 5.2f);
  line.MoveCursor(0.5f, 0);
  EXPECT_NEAR(line.cursorX, 0.2f, 1e-5);
  EXPECT_NEAR(line.cursorY, 5.2f, 1e-5);
  Cursor(line, 40, 40);
  EXPECT_EQ(line.GetCursorChar(), '\n') << "beyond the board: its last key";
}

// Names match in any letter case, and an unknown name leaves the current board selected, still 13
// keys wide.
TEST_F(InputLines, BoardsAreSelectedByName) {
  InputString& line = GetInputString(0);
  EXPECT_FALSE(VirtualKeyboard::Select("Qwerty"));
  EXPECT_EQ(VirtualKeyboard::Width(), 13);
  ASSERT_TRUE(VirtualKeyboard::Select("numbers"));
  EXPECT_EQ(VirtualKeyboard::Width(), 3);
  EXPECT_EQ(VirtualKeyboard::Height(), 4);
  EXPECT_EQ(std::string(VirtualKeyboard::Keys()), "123456789\b0\n");
  ASSERT_TRUE(VirtualKeyboard::Select("CONSOLE"));
  EXPECT_EQ(VirtualKeyboard::Height(), 8);
  ASSERT_TRUE(line.SetCursorToChar('='));
  EXPECT_EQ(line.cursorX, 6.5f) << "the first of the two '=' keys";
  EXPECT_EQ(line.cursorY, 4.5f);
  ASSERT_TRUE(line.SetCursorToChar('\xA1'));
  EXPECT_EQ(line.cursorX, 12.5f);
  EXPECT_EQ(line.cursorY, 5.5f);
  EXPECT_FALSE(line.SetCursorToChar('\xE9'));
  EXPECT_EQ(line.cursorX, 12.5f) << "a missing key leaves the cursor";
}

// The second Press within one update and the presses of the following updates all belong to the
// same held button.
TEST_F(InputLines, AHeldButtonTypesOneKey) {
  InputString& line = GetInputString(2);
  line.SetCursorToChar('Q');
  for (int update = 0; update < 3; ++update) {
    line.BeginFrame();
    line.Press(2);
    line.Press(2);
  }
  EXPECT_STREQ(line.text, "Q");
  // One BeginFrame still remembers the last press. It takes a second one, with no press between,
  // to count as a release.
  line.BeginFrame();
  line.BeginFrame();
  line.Press(2);
  EXPECT_STREQ(line.text, "QQ");
}

TEST_F(InputLines, TheLineStopsAtItsMaximumAndBackspaceShortensIt) {
  InputString& line = GetInputString(0);
  line.Set(std::string(MAX_INPUT_STRING_SIZE, 'a').c_str());
  line.SetCursorToChar('A');
  line.TypeCursorKey(0);
  EXPECT_EQ(line.length, MAX_INPUT_STRING_SIZE);
  EXPECT_EQ(std::string(line.text), std::string(MAX_INPUT_STRING_SIZE, 'a'));
  line.SetCursorToChar('\b');
  line.TypeCursorKey(0);
  EXPECT_EQ(std::string(line.text), std::string(MAX_INPUT_STRING_SIZE - 1, 'a'));
  line.Set("");
  line.SetCursorToChar('\b');
  line.TypeCursorKey(0);
  EXPECT_EQ(line.length, 0) << "backspace on an empty line";
}

// Characters typed on the keyboard go through the selected board too: with "Numbers" the x has no
// key and is ignored, while the 5 is added.
TEST_F(InputLines, KeyboardTypingGoesToLineZeroWhenTheBoardHasTheKey) {
  InputString& line = GetInputString(0);
  for (char c : std::string("Hi 5!")) KeyboardCharInput(static_cast<unsigned char>(c));
  EXPECT_STREQ(line.text, "Hi 5!") << "every character of one update counts";
  EXPECT_FALSE(line.cursorActive);
  KeyboardCharInput(8);
  EXPECT_STREQ(line.text, "Hi 5");
  ASSERT_TRUE(VirtualKeyboard::Select("Numbers"));
  KeyboardCharInput('x');
  KeyboardCharInput('5');
  EXPECT_STREQ(line.text, "Hi 55");
  EXPECT_STREQ(GetInputString(1).text, "");
}

std::string g_lineText;
int g_linePlayer = -1, g_lineCalls = 0;
// The parameters must be read in the order they were written, first the player, then the text.
void OnTestLine(cAbstractFile* params) {
  ++g_lineCalls;
  g_linePlayer = ReadIntParam(params);
  char text[256];
  params->ReadString(text, sizeof text);
  g_lineText = text;
}
NativeCallback g_testLine("InputTestLine", OnTestLine);

// The call count runs on through the whole test: 1 after the first return, 2 after player 3's
// press, and no more after that.
TEST_F(InputLines, EndOfLineCallsTheArmedFunctionOnce) {
  g_lineCalls = 0;
  InputString& line = GetInputString(0);
  line.Set("go");
  EXPECT_TRUE(line.SetInputFunc("!InputTestLine"));
  KeyboardCharInput(13); // return is the end-of-line key
  EXPECT_EQ(g_lineCalls, 1);
  EXPECT_EQ(g_linePlayer, 0);
  EXPECT_EQ(g_lineText, "go");
  EXPECT_STREQ(line.text, "go");
  KeyboardCharInput(13);
  EXPECT_EQ(g_lineCalls, 1) << "disarmed until set again";

  InputString& pad = GetInputString(3);
  pad.Set("p3");
  pad.SetInputFunc("!InputTestLine");
  pad.SetCursorToChar('\n');
  pad.Press(3);
  EXPECT_EQ(g_lineCalls, 2);
  EXPECT_EQ(g_linePlayer, 3);
  EXPECT_EQ(g_lineText, "p3");
  pad.SetInputFunc("!InputTestLine");
  ResetInputState();
  // Two frames without a press make the next one count as new. Otherwise the held-button rule
  // alone could keep the count at 2 and hide a function that is still armed.
  pad.BeginFrame();
  pad.BeginFrame();
  pad.Press(3);
  EXPECT_EQ(g_lineCalls, 2) << "a level unload disarms the lines";
}

// The debug hook is a lambda without captures, so the text it collects has to live outside the
// test.
std::string g_logged;

TEST(Rumble, RequestsAreClampedAgedAndDroppedInMenus) {
  InitActionSets();
  Rumble& r = GetRumble(1);
  EXPECT_EQ(r.player, 1);
  // A strength of 0.04 is dropped to 0, 1.5 is cut to 1 and a duration of 45 to 30; negative
  // values below become 0.
  r.Set(0.04f, 1.5f, 45);
  EXPECT_EQ(r.left, 0.0f);
  EXPECT_EQ(r.right, 1.0f);
  EXPECT_EQ(r.remaining, 30.0f);
  r.Set(0.3f, -1, -2);
  EXPECT_EQ(r.right, 0.0f);
  EXPECT_EQ(r.remaining, 0.0f);

  r.Set(0.5f, 0.25f, 1.0f);
  // Update takes the current time, not a step. The calls at 0.1, 0.5 and 1.2 therefore age a
  // request by the differences between them.
  r.Update(0.04); // within 0.05 s of the last update: nothing
  EXPECT_EQ(r.left, 0.5f);
  EXPECT_EQ(r.reportedLeft, 0.0f);
  r.Update(0.1);
  EXPECT_EQ(r.left, 0.0f) << "the menu set drops every request";

  SetCurrentActionSet(SET_RACER);
  r.Set(0.5f, 0.25f, 1.0f);
  int debug = gvDebug.value;
  gvDebug = 2;
  gvLogRumble = 1;
  g_logged.clear();
  SetDebugOutputHook([](const char* text, unsigned) { g_logged += text; });
  r.Update(0.5);
  SetDebugOutputHook(nullptr);
  gvLogRumble = 0;
  gvDebug = debug;
  // Each bar is ten places wide and fractions of a mark are dropped, so 0.25 shows two marks.
  EXPECT_EQ(g_logged, "L:#####        R:##        \n");
  EXPECT_EQ(r.reportedLeft, 0.5f);
  // From 0.1 to 0.5 is 0.4 s, which leaves 0.6 of the 1.0 requested; the next 0.7 s uses that up.
  EXPECT_NEAR(r.remaining, 0.6f, 1e-5);
  r.Update(1.2);
  EXPECT_EQ(r.reportedRight, 0.0f) << "the duration ran out";
  EXPECT_EQ(r.remaining, 0.0f);
  r.Set(1, 1, 5);
  StopAllRumbles();
  EXPECT_EQ(r.left + r.right + r.remaining, 0.0f);
  InitActionSets();
}

} // namespace
