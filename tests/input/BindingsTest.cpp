/*
 * Checks how device entries are bound to actions: by default, by script calls, from the
 * configuration file and by listening for the next press. A binding belongs to one entry of one
 * device and to one action set, and it names an action and a player, so the same key can serve a
 * different action in each set. An action of -1 marks an unbound entry. Most tests change bindings
 * first, then read them back through the device, the file or the defined lists. Some settings are
 * globals that the tests must restore themselves.
 */
#include "InputFixture.h"
#include "game/global/Config.h"
#include "game/input/PcKeyboard.h"
#include "game/input/PcMouse.h"
#include "game/pyinterface/PyFunction.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <cstring>
#include <string>

namespace {

using Bindings = InputFixture;

// The key code doubles as the entry index of the keyboard.
EntryBinding KbBinding(const char* key, int set) { return GetKeyboard().GetBinding(KeyCode(key), set); }

// A code without a name gets its lower-case hex number plus "Code": 84 is 0x54 and so "54Code".
// These names are written to the configuration file, so they must be found again.
TEST(KeyNames, NamedCodesFallBackToTheirHexNumber) {
  struct Case {
    int code;
    const char* name;
  } cases[] = {{1, "ESCAPE"}, {28, "RETURN"}, {57, "SPACE"},       {200, "UP"},    {0x1D, "LCONTROL"},
               {84, "54Code"}, {0, "0Code"},  {237, "MEDIASELECT"}, {255, "ffCode"}, {0xB7, "SYSRQ"}};
  for (const Case& c : cases) EXPECT_STREQ(GetKeyboard().GetEntryName(c.code), c.name) << c.code;
  int named = 0;
  for (int code = 0; code < 256; ++code)
    if (!std::strstr(GetKeyboard().GetEntryName(code), "Code")) ++named;
  EXPECT_EQ(named, 144);
  // The second argument makes the search ignore case.
  EXPECT_EQ(GetKeyboard().FindEntry("54code", true), 84);
  EXPECT_EQ(GetKeyboard().FindEntry("54code", false), -1);
  // Shown texts are the system's key names; a key it does not know shows its stored name.
  EXPECT_STRNE(GetKeyboard().GetEntryText(0x1D), "LCONTROL");
  EXPECT_STREQ(GetKeyboard().GetEntryText(84), "54Code");
}

// Saves changed bindings, wipes them and loads them again. F on Racer.Fire is not a default, so
// after the wipe only the file can bring it back.
TEST_F(Bindings, TheKeyboardBlockRoundTripsThroughTheConfigurationFile) {
  ScopedTempDir dir;
  ASSERT_EQ(BindEntry("Kb", "F", 0, "Racer", "Fire"), 0);
  ASSERT_EQ(BindEntry("Kb", "54Code", 3, "Walk", "Use"), 0);
  // LCONTROL already fires in the Racer set; binding it in Walk must leave that alone, as the last
  // checks confirm.
  ASSERT_EQ(BindEntry("Kb", "LCONTROL", 0, "Walk", "Possession"), 0);
  SaveConfig();
  std::string text = ReadWholeFile("Olvex.cfg");
  std::string open = "\n\nKb                             = <begin> # User Control definition\n";
  size_t begin = text.find(open);
  ASSERT_NE(begin, std::string::npos) << text;
  size_t end = text.find("Kb = <end>\n\n\n", begin);
  ASSERT_NE(end, std::string::npos);
  std::string block = text.substr(begin + open.size(), end - begin - open.size());
  // A line reads set, action and player on the left and the entry on the right, so an action with
  // two keys takes two lines.
  EXPECT_NE(block.find("\t\tRacer.Fire.0                             = LCONTROL\n"), std::string::npos);
  EXPECT_NE(block.find("\t\tRacer.Fire.0                             = F\n"), std::string::npos);
  EXPECT_NE(block.find("\t\tWalk.Use.3                               = 54Code\n"), std::string::npos);
  EXPECT_NE(block.find("\t\tMenu.Cancel.0                            = ESCAPE\n"), std::string::npos);
  EXPECT_LT(block.find("Menu."), block.find("Racer.")) << "sets in table order";

  // The next start: the file is read before the devices start.
  CloseInputDevices();
  GetKeyboard().ClearBindings();
  LoadConfig();
  // Starting the devices after the load must not put the defaults over what the file has bound.
  InitInputDevices();
  EXPECT_EQ(KbBinding("F", SET_RACER).action, RACER_FIRE);
  EXPECT_EQ(KbBinding("54Code", SET_WALK).player, 3);
  EXPECT_EQ(KbBinding("LCONTROL", SET_WALK).action, WALK_POSSESSION);
  EXPECT_EQ(KbBinding("LCONTROL", SET_RACER).action, RACER_FIRE);
  EXPECT_EQ(KbBinding("ESCAPE", SET_MENU).action, MENU_CANCEL);
}

// Each bad line is dropped by itself. Only the last two lines of the block bind anything, and
// since the block is complete, they replace the defaults.
TEST_F(Bindings, UnreadableLinesAreSkippedAndTheBlockStillBinds) {
  ScopedTempDir dir;
  // This setting is a global that outlives the test, so its value is kept here and put back at the
  // end.
  int invert = gvInvertMouse.value;
  WriteWholeFile("Olvex.cfg", "## Begin\n\n\nKb = <begin> # User Control definition\n"
                              "\t\tFlying.Fire.0 = A\n"        // no such set
                              "\t\tRacer.Shoot.0 = B\n"        // no such action
                              "\t\tRacer.Fire.4 = C\n"         // no such player
                              "\t\tRacer.Fire.x = D\n"         // not a player number
                              "\t\tRacer.Fire.0 = NOSUCHKEY\n" // no such entry
                              "\t\tRacer.Fire = E\n"           // no player
                              "\t\tRacerFire0 = G\n"           // no point
                              "\t\tno equals sign\n"
                              "\t\tRacer.MainMenu.0 = F1\n"    // a fixed key cannot be bound
                              "\t\tracer.FIRE.0 = 54code\n"    // names ignore case
                              "\t\tWalk.Use.1 = h\n"
                              "KB = <end>\n\n\n"
                              "InvertMouse = 1\n"
                              "\n## End");
  LoadConfig();
  int bound = 0;
  for (int e = 0; e < GetKeyboard().nEntries; ++e)
    for (int s = 0; s < NUM_SETS; ++s)
      if (GetKeyboard().GetBinding(e, s).action != -1) ++bound;
  EXPECT_EQ(bound, 2) << "the block replaces every earlier binding";
  EXPECT_EQ(GetKeyboard().GetBinding(84, SET_RACER).action, RACER_FIRE);
  EXPECT_EQ(KbBinding("H", SET_WALK).player, 1);
  // The closing line is written "KB", so the end of a block is also recognised without regard to
  // case.
  EXPECT_EQ(gvInvertMouse.value, 1) << "reading goes on after the block";
  gvInvertMouse = invert;
}

// Bindings of the keyboard in every set.
int KbBoundCount() {
  int bound = 0;
  for (int e = 0; e < GetKeyboard().nEntries; ++e)
    for (int s = 0; s < NUM_SETS; ++s)
      if (GetKeyboard().GetBinding(e, s).action != -1) ++bound;
  return bound;
}

// Only a complete block replaces the earlier bindings. If the end is missing, the defaults stay
// and the lines that were read are added to them.
TEST_F(Bindings, ABlockWithoutItsEndAddsToTheDefaultsAndReadingGoesOn) {
  ScopedTempDir dir;
  LogCapture log;
  int invert = gvInvertMouse.value;
  const int defaults = KbBoundCount();
  // The key must start unbound, or the count of defaults + 1 below would prove nothing.
  ASSERT_EQ(KbBinding("54Code", SET_RACER).action, -1);
  const std::string block = "## Begin\n\nKb = <begin> # User Control definition\n\t\tRacer.Fire.0 = 54code\n";
  struct Case {
    const char* what;
    std::string after;
    int invertMouse;
  } cases[] = {{"the next setting starts", "InvertMouse = 1\n\n## End", 1}, {"the file ends", "", invert}};
  for (const Case& c : cases) {
    // Drops the lines captured so far, so the warning has to come from this case.
    LogCapture::Lines().clear();
    WriteWholeFile("Olvex.cfg", block + c.after);
    LoadConfig();
    EXPECT_EQ(KbBoundCount(), defaults + 1) << c.what;
    EXPECT_EQ(KbBinding("54Code", SET_RACER).action, RACER_FIRE) << c.what;
    EXPECT_EQ(gvInvertMouse.value, c.invertMouse) << c.what;
    EXPECT_TRUE(log.Contains("WARNING : the block of 'Kb' has no 'Kb = <end>'")) << c.what;
    gvInvertMouse = invert;
    // Removes the added binding, so the next case starts from the defaults again.
    ResetAllBindings();
  }
}

// The codes are 1 device, 2 entry, 3 player, 4 set and 5 action. The player is checked first: the
// row with every name wrong still answers 3. Device and entry names must match in case, while set
// and action names need not.
TEST_F(Bindings, ScriptOperationsAnswerTheirCodes) {
  struct Case {
    const char* device;
    const char* entry;
    int player;
    const char* set;
    const char* action;
    int result;
  } cases[] = {
      {"Kb", "F", 0, "Racer", "Fire", 0},      {"kb", "F", 0, "Racer", "Fire", 1},
      {"Kb", "f", 0, "Racer", "Fire", 2},      {"Kb", "F", 4, "Racer", "Fire", 3},
      {"Kb", "F", -1, "Racer", "Fire", 3},     {"Nope", "Nope", 4, "Nope", "Fire", 3},
      {"Kb", "F", 0, "Flying", "Fire", 4},     {"Kb", "F", 0, "racer", "Shoot", 5},
      {"Mouse", "WheelUp", 1, "walk", "use", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BindEntry(c.device, c.entry, c.player, c.set, c.action), c.result) << c.device << " " << c.entry;

  // Starts at a value that no call returns, so a result that was not written would show.
  int player = 9;
  const char* action = nullptr;
  EXPECT_EQ(GetEntryBinding("Kb", "F", "RACER", &player, &action), 0);
  EXPECT_EQ(player, 0);
  EXPECT_STREQ(action, "Fire");
  // An unbound entry is not an error: the call succeeds with player -1 and an empty action name.
  EXPECT_EQ(GetEntryBinding("Kb", "Z", "Racer", &player, &action), 0);
  EXPECT_EQ(player, -1);
  EXPECT_STREQ(action, "");
  EXPECT_EQ(GetEntryBinding("Mouse", "WheelUp", "Walk", &player, &action), 0);
  EXPECT_EQ(player, 1);
  EXPECT_EQ(GetEntryBinding("kb", "F", "Racer", &player, &action), 1);
  EXPECT_EQ(GetEntryBinding("Kb", "F1x", "Racer", &player, &action), 2);
  // The set is checked before the device: "kb" alone answers 1, but together with a wrong set the
  // answer is 3.
  EXPECT_EQ(GetEntryBinding("kb", "F", "Flying", &player, &action), 3);
}

// A list joins "device:text" items with commas, the keyboard ahead of the mouse. The same player,
// set and action arguments serve for listing, looking up one text and clearing.
TEST_F(Bindings, DefinedListsNameEveryBoundEntry) {
  ASSERT_EQ(BindEntry("Kb", "F", 0, "Racer", "Fire"), 0);
  char list[2048];
  ASSERT_EQ(GetDefinedList(0, "racer", "fire", list, sizeof list, false), 0);
  std::string expected = std::string("Kb:") + GetKeyboard().GetEntryText(KeyCode("LCONTROL")) + ", Kb:" +
                         GetKeyboard().GetEntryText(KeyCode("F")) + ", Mouse:" + GetMouse().GetEntryText(0);
  EXPECT_EQ(list, expected);
  EXPECT_STREQ(GetDefinedEntryText(0, "Racer", "Fire", "Mouse", false), GetMouse().GetEntryText(0));
  EXPECT_STREQ(GetDefinedEntryText(0, "Racer", "Fire", "Joy1", false), GetMouse().GetEntryText(0))
      << "without an entry of the named device, the last one found";
  // With two keys bound, the first one of the named device is returned.
  EXPECT_STREQ(GetDefinedEntryText(0, "Racer", "Fire", "Kb", false), GetKeyboard().GetEntryText(KeyCode("LCONTROL")));
  // This call has no result code, so a wrong player or action shows only as an empty text.
  EXPECT_STREQ(GetDefinedEntryText(5, "Racer", "Fire", "Kb", false), "");
  EXPECT_STREQ(GetDefinedEntryText(0, "Racer", "Fly", "Kb", false), "");

  EXPECT_EQ(GetDefinedList(0, "Flying", "Fire", list, sizeof list, false), 2);
  EXPECT_EQ(GetDefinedList(0, "Racer", "Fly", list, sizeof list, false), 3);
  EXPECT_EQ(GetDefinedList(4, "Racer", "Fire", list, sizeof list, false), 1);

  // Reserved entries (mouse motion, the fixed keys) can be kept out.
  ASSERT_EQ(GetDefinedList(0, "Racer", "Right", list, sizeof list, true), 0);
  EXPECT_EQ(std::string(list), std::string("Kb:") + GetKeyboard().GetEntryText(KeyCode("RIGHT")));
  // The flag protects reserved entries here too: the arrow key loses its binding and the mouse
  // motion keeps it.
  ASSERT_EQ(ClearDefinedList(0, "Racer", "Right", true), 0);
  EXPECT_EQ(GetMouse().GetBinding(PcMouse::RIGHT, SET_RACER).action, RACER_RIGHT);
  EXPECT_EQ(KbBinding("RIGHT", SET_RACER).action, -1);
  ASSERT_EQ(ClearDefinedList(0, "Racer", "Fire", false), 0);
  // An action without entries still lists successfully, as an empty text.
  ASSERT_EQ(GetDefinedList(0, "Racer", "Fire", list, sizeof list, false), 0);
  EXPECT_STREQ(list, "");
  EXPECT_EQ(ClearDefinedList(0, "Racer", "Fly", false), 3);

  // A reset does both things: it restores the cleared default and removes the added key.
  ResetAllBindings();
  EXPECT_EQ(KbBinding("LCONTROL", SET_RACER).action, RACER_FIRE);
  EXPECT_EQ(KbBinding("F", SET_RACER).action, -1);
}

int g_defineCalls = 0;
void OnTestDefined(cAbstractFile*) { ++g_defineCalls; }
NativeCallback g_testDefined("InputTestDefined", OnTestDefined);

// While a definition is pending, a key that was already down does not count; it must be released
// and pressed again. Otherwise the key that opened the definition could bind itself.
TEST_F(Bindings, DefineListeningBindsTheNextFreshPress) {
  g_defineCalls = 0;
  InjectKey(KeyCode("W"), true);
  Step();
  EXPECT_EQ(DefineAction(4, "Racer", "Fire", ""), 1);
  EXPECT_EQ(DefineAction(0, "Flying", "Fire", ""), 2);
  EXPECT_EQ(DefineAction(0, "Racer", "Fly", ""), 3);
  // The function named last runs once, when the binding has been made.
  ASSERT_EQ(DefineAction(0, "Racer", "Fire", "!InputTestDefined"), 0);
  Step();
  EXPECT_TRUE(IsDefinePending()) << "W was down before the definition began";
  InjectKey(KeyCode("W"), false);
  Step();
  InjectKey(KeyCode("W"), true);
  Step();
  EXPECT_FALSE(IsDefinePending());
  EXPECT_EQ(KbBinding("W", SET_RACER).action, RACER_FIRE);
  EXPECT_EQ(g_defineCalls, 1);
  InjectKey(KeyCode("Q"), true);
  Step();
  // The definition is over, so Q keeps its default binding and the function does not run again.
  EXPECT_EQ(KbBinding("Q", SET_RACER).action, RACER_TARGETRETICLE);
  EXPECT_EQ(g_defineCalls, 1);
}

// While listening, a press that cannot be bound goes through to its usual action, so ESCAPE still
// cancels. The press that completes the definition is swallowed, although RETURN was already bound
// to Accept.
TEST_F(Bindings, WhileDefiningOnlyUnbindablePressesAct) {
  ASSERT_EQ(DefineAction(0, "Menu", "Accept", ""), 0);
  InjectMouseMotion(500, 0);
  InjectKey(KeyCode("ESCAPE"), true);
  Step();
  EXPECT_TRUE(IsDefinePending()) << "mouse motion and the fixed keys are refused";
  EXPECT_TRUE(Action(SET_MENU, MENU_CANCEL).Pressed(0)) << "a refused press still acts";
  InjectKey(KeyCode("ESCAPE"), false);
  InjectKey(KeyCode("RETURN"), true);
  Step();
  EXPECT_FALSE(IsDefinePending());
  EXPECT_FALSE(Action(SET_MENU, MENU_ACCEPT).Pressed(0)) << "the binding press itself does not act";
  // Nothing is pending here; the call is still allowed, and a new definition starts normally after
  // it.
  AbortDefine();
  ASSERT_EQ(DefineAction(0, "Menu", "Accept", ""), 0);
  AbortDefine();
  EXPECT_FALSE(IsDefinePending());
}

using PadBindings = InputWithPadsFixture;

TEST_F(PadBindings, APadBindsOnlyForItsOwnPlayer) {
  // The call answers 0 although the binding is refused, so a caller has to read the binding back
  // to be sure. Button names count from 1, which makes But3 entry 2.
  EXPECT_EQ(BindEntry("Joy1", "But3", 1, "Racer", "Fire"), 0);
  EXPECT_EQ(FindDevice("Joy1")->GetBinding(2, SET_RACER).player, 0) << "refused: the default stays";
  ASSERT_EQ(DefineAction(1, "Racer", "Fire", ""), 0);
  SetCurrentActionSet(SET_RACER);
  // Pad 0 belongs to player 0, so its button cannot complete a definition for player 1, and
  // listening goes on until pad 1 is used.
  InjectPadButton(0, 4, true);
  Step();
  EXPECT_TRUE(IsDefinePending());
  InjectPadButton(1, 10, true);
  Step();
  EXPECT_FALSE(IsDefinePending());
  EXPECT_EQ(FindDevice("Joy2")->GetBinding(10, SET_RACER).action, RACER_FIRE);
  EXPECT_EQ(FindDevice("Joy2")->GetBinding(10, SET_RACER).player, 1);
}

int g_idleCalls = 0;
void OnTestIdle(cAbstractFile*) { ++g_idleCalls; }
NativeCallback g_testIdle("InputTestIdle", OnTestIdle);

// The function runs when the idle time passes 120 s and then stays quiet until it is set again.
TEST_F(Bindings, TheInactivityFunctionRunsOnceUntilRebound) {
  g_idleCalls = 0;
  GVarCallback* idle = static_cast<GVarCallback*>(FindGVarInList("CheckInactivityFunc"));
  ASSERT_NE(idle, nullptr);
  idle->value.SetFunc("!InputTestIdle");
  // 1200 steps of 0.1 s reach the limit without passing it; the single step below goes over.
  for (int i = 0; i < 1200; ++i) Step(0.1f);
  EXPECT_EQ(g_idleCalls, 0) << "120 s is not past the limit yet";
  Step(0.1f);
  EXPECT_EQ(g_idleCalls, 1);
  // Another 130 s without input must not run it a second time.
  for (int i = 0; i < 1300; ++i) Step(0.1f);
  EXPECT_EQ(g_idleCalls, 1);
  // The idle time begins again with the new function: the 130 s already waited are not counted, or
  // it would run at once.
  idle->value.SetFunc("!InputTestIdle");
  for (int i = 0; i < 1000; ++i) Step(0.1f);
  InjectKey(KeyCode("SPACE"), true);
  Step(0.1f);
  InjectKey(KeyCode("SPACE"), false);
  // 200 s have gone by since the function was set, but the key press splits them into two
  // stretches of about 100 s, both under the limit.
  for (int i = 0; i < 1000; ++i) Step(0.1f);
  EXPECT_EQ(g_idleCalls, 1) << "activity restarts the idle time";
  // Resetting the input state also drops the function, so it does not leak into later tests.
  ResetInputState();
  EXPECT_FALSE(idle->value.IsSet());
}

} // namespace
