/*
 * Tests the OInput script functions with injected key presses in place of real devices. One test
 * goes through a table of calls and checks their answers and result codes; the other checks that
 * bound script functions are called back. The InputTest module written by the fixture appends the
 * arguments of every call to its list, so one comparison shows both how often a function was
 * called and with what.
 */
#include "game/input/Rumble.h"
#include "input/InputFixture.h"
#include "pyinterface/ScriptFixture.h"

#include <string>

namespace {

// The input devices on injected input, and a script module that records what
// the input calls back.
class OInputModule : public ScriptFixture {
protected:
  void SetUp() override {
    StartInjectedInput(0);
    // The input line is kept outside the fixture, so it is emptied here; the cursor and string
    // rows count on a known start.
    GetInputString(0).Set("");
    WriteScript("InputTest.py", "calls = []\n"
                                "def Record(*args):\n"
                                "    calls.append(args)\n");
    ScriptFixture::SetUp();
    Run("import OInput, InputTest");
  }
  void TearDown() override {
    ScriptFixture::TearDown();
    StopInjectedInput();
  }
  // Each edge gets its own update, so the press is handled before the release is injected. The key
  // must be a name the keyboard knows, written exactly so.
  static void Press(const char* key) {
    InjectKey(GetKeyboard().FindEntry(key, false), true);
    UpdateInput(0.05f);
    InjectKey(GetKeyboard().FindEntry(key, false), false);
    UpdateInput(0.05f);
  }
};

TEST_F(OInputModule, FunctionsAnswerTheirResultsAndCodes) {
  // The codes are particular to each function. AssingEntry answers 0 for success, 1 for the
  // device, 2 for the key, 3 for the user, 4 for the set and 5 for the action; its first row is
  // wrong in several places and gets 3, so the user is checked first. Sets and actions match in
  // any case, but 'kb' and 'f' are refused. SetActionSet, SetVirtualKeyboard and Rumble turn this
  // round and answer 1 for success. GetDefinedList and GetString give text on success and a number
  // on failure.
  struct Case {
    const char* expression;
    const char* answer;
  } cases[] = {
      {"OInput.SetActionSet('walk')", "1"},
      {"OInput.GetActionSet()", "'Walk'"},
      {"OInput.SetActionSet('Flying')", "0"},
      {"OInput.GetActionSet()", "'Walk'"},
      {"OInput.SetActionSet()", "<error>"},
      {"OInput.AssingEntry('Nope', 'Nope', 4, 'Nope', 'Fire')", "3"},
      {"OInput.AssingEntry('Kb', 'F', 0, 'racer', 'FIRE')", "0"},
      {"OInput.AssingEntry('kb', 'F', 0, 'Racer', 'Fire')", "1"},
      {"OInput.AssingEntry('Kb', 'f', 0, 'Racer', 'Fire')", "2"},
      {"OInput.AssingEntry('Kb', 'F', 0, 'Flying', 'Fire')", "4"},
      {"OInput.AssingEntry('Kb', 'F', 0, 'Racer', 'Shoot')", "5"},
      {"OInput.GetEntry('Kb', 'F', 'Racer')", "(0, 'Fire')"},
      {"OInput.GetEntry('Kb', 'Z', 'Racer')", "(-1, '')"},
      {"OInput.GetEntry('Joy9', 'F', 'Racer')", "(0, '')"},
      {"OInput.GetEntry('Kb', 'Nope', 'Racer')", "(1, '')"},
      {"OInput.GetEntry('Kb', 'F', 'Flying')", "(2, '')"},
      {"OInput.GetDefinedList(0, 'Racer', 'TrustUp')", "'Kb:M'"},
      {"OInput.GetDefinedList(7, 'Racer', 'TrustUp')", "1"},
      {"OInput.GetDefinedList(0, 'Flying', 'TrustUp')", "2"},
      {"OInput.GetDefinedEntry(0, 'Racer', 'TrustUp', 'Mouse')", "'M'"},
      {"OInput.GetDefinedEntry(9, 'Racer', 'TrustUp', 'Kb')", "''"},
      {"OInput.ClearDefinedList(0, 'Racer', 'TrustUp')", "0"},
      {"OInput.GetDefinedList(0, 'Racer', 'TrustUp', 1)", "''"},
      {"OInput.ClearDefinedList(0, 'Racer', 'Nope')", "3"},
      {"OInput.ResetToDefault()", "None"},
      {"OInput.GetDefinedList(0, 'Racer', 'TrustUp')", "'Kb:M'"},
      {"OInput.ListenToDefine(4, 'Racer', 'Fire', '')", "1"},
      {"OInput.ListenToDefine(0, 'Flying', 'Fire', '')", "2"},
      {"OInput.ListenToDefine(0, 'Racer', 'Shoot', '')", "3"},
      {"OInput.AbortListenToDefine()", "None"},
      {"OInput.Bind(0, 'Flying', 'Accept', '')", "2"},
      {"OInput.Bind(0, 'Menu', 'Acept', '')", "3"},
      {"OInput.Bind(0, 'Menu', 'Accept', '')", "0"},
      {"OInput.SetString(0, 'hello')", "0"},
      {"OInput.SetString(5, 'hello')", "1"},
      {"OInput.GetString(0)", "'hello'"},
      {"OInput.GetString(7)", "1"},
      {"OInput.GetCursorChar(0)", "(0.0, 0.0, 'A')"},
      {"OInput.GetCursorChar(-1)", "1"},
      {"OInput.SetVirtualKeyboard('Qwerty')", "0"},
      {"OInput.SetVirtualKeyboard('numbers')", "1"},
      {"OInput.GetVirtualKeyboard()", "(3, 4, '123456789\\x080\\n')"},
      {"OInput.SetVirtualKeyboard('Standard')", "1"},
      {"OInput.SetInputFunc(0, '')", "0"},
      {"OInput.SetInputFunc(9, '')", "1"},
      {"OInput.Rumble(4, 1, 1, 1)", "0"},
      {"OInput.Rumble(0, 0.04, 2.0, 60)", "1"},
      {"OInput.ResetToSplit()", "None"},
      {"[OInput.CheckPadButton(p, 5) for p in range(4)]", "[0, 0, 0, 0]"},
      {"OInput.SetString(1, 'x' * 200)", "0"},
      {"len(OInput.GetString(1))", "128"},
  };
  // The rows share one state and must keep their order: GetEntry finds the F assigned above it,
  // and the list emptied by ClearDefinedList is filled again by ResetToDefault.
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.answer) << c.expression;
  // These are the results of Rumble(0, 0.04, 2.0, 60): the weak left value drops to 0, the right
  // is cut to 1 and the time to 30.
  EXPECT_EQ(GetRumble(0).left, 0.0f);
  EXPECT_EQ(GetRumble(0).right, 1.0f);
  EXPECT_EQ(GetRumble(0).remaining, 30.0f);
  // Refusals are reported through the codes alone, so not even the bad rows may leave an ERROR in
  // the log.
  EXPECT_EQ(log.All().find("ERROR"), std::string::npos) << log.All();
}

TEST_F(OInputModule, ScriptFunctionsHearActionsLinesAndDefinitions) {
  // The function is bound for user 2 and G is assigned to that user, so of the two presses below
  // only G calls it, with the user number as its one argument.
  Run("OInput.Bind(2, 'Menu', 'Accept', 'InputTest.Record')");
  Run("OInput.AssingEntry('Kb', 'G', 2, 'Menu', 'Accept')");
  Press("RETURN");
  Press("G");
  EXPECT_EQ(Eval("InputTest.calls"), "[(2,)]");

  // Slice assignment empties the list in place, so Record goes on appending to the same list.
  Run("InputTest.calls[:] = []");
  Run("OInput.SetInputFunc(0, 'InputTest.Record')");
  // The carriage return finishes the line and is not part of the text handed to the function.
  for (char c : std::string("ok\r")) KeyboardCharInput(c);
  EXPECT_EQ(Eval("InputTest.calls"), "[(0, 'ok')]");

  Run("InputTest.calls[:] = []");
  // Here 0 means that listening has begun. The next key pressed becomes the entry for Fire, and
  // the function is then called once without arguments, which shows as a single empty tuple.
  EXPECT_EQ(Eval("OInput.ListenToDefine(0, 'Racer', 'Fire', 'InputTest.Record')"), "0");
  Press("H");
  EXPECT_EQ(Eval("OInput.GetEntry('Kb', 'H', 'Racer')"), "(0, 'Fire')");
  EXPECT_EQ(Eval("InputTest.calls"), "[()]");
}

} // namespace
