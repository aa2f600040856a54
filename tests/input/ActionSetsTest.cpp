/*
 * Follows input from an injected device event to the value of an action. Events take effect at the
 * next Step, which feeds the current action set alone; an action holds a previous and a current
 * value per player, and their difference gives the pressed and released edges. The tests go on to
 * switching sets with keys held, latching edges between steps and running callbacks. The action
 * sets are global, so a test must undo what it leaves on them.
 */
#include "InputFixture.h"
#include "game/input/PcKeyboard.h"
#include "game/pyinterface/PyFunction.h"

#include <cmath>

namespace {

// Both sides must lie strictly beyond one half. A value that rests on exactly 0.5 for a step
// therefore gives no edge: neither 0 to 0.5 nor 0.5 to 1 is a press.
TEST(InputAction, EdgesAreCrossingsOfOneHalf) {
  struct Case {
    float previous, current;
    bool pressed, released;
  } cases[] = {
      {0, 1, true, false},     {1, 1, false, false},     {1, 0, false, true},   {0, 0.5f, false, false},
      {0.5f, 1, false, false}, {1, 0.5f, false, false},  {0.5f, 0, false, false}, {0.4f, 0.6f, true, false},
  };
  InputAction action;
  for (const Case& c : cases) {
    // Player 3 is the last valid one, so this also exercises the end of the arrays.
    action.previous[3] = c.previous;
    action.current[3] = c.current;
    EXPECT_EQ(action.Pressed(3), c.pressed) << c.previous << " -> " << c.current;
    EXPECT_EQ(action.Released(3), c.released) << c.previous << " -> " << c.current;
  }
}

// Bindings are stored under these names, so the unusual spellings are part of the format and must
// still be found. Set and action names ignore case.
TEST(ActionSets, NamesAndKindsAreFixed) {
  struct Case {
    const char* set;
    int index, count;
    const char* firstAnalog;
  } cases[] = {{"menu", SET_MENU, 14, nullptr},
               {"RACER", SET_RACER, 40, "Up"},
               {"Inactive", SET_INACTIVE, 9, nullptr},
               {"walk", SET_WALK, 24, "TurnUp"}};
  for (const Case& c : cases) {
    ASSERT_EQ(FindActionSet(c.set), c.index);
    cActionList& set = GetActionSet(c.index);
    EXPECT_EQ(set.Set.Count(), c.count);
    int analog = -1;
    // Running backwards leaves the lowest analog index in the variable, or -1 for a set that is
    // purely digital.
    for (int a = set.Set.Count() - 1; a >= 0; --a)
      if (!set.Set[a].digital) analog = a;
    EXPECT_STREQ(analog < 0 ? nullptr : set.Set[analog].name.Str(), c.firstAnalog) << c.set;
  }
  EXPECT_EQ(FindActionSet("Flying"), -1);
  EXPECT_EQ(GetActionSet(SET_RACER).FindAction("trustup"), RACER_TRUSTUP);
  EXPECT_EQ(GetActionSet(SET_RACER).FindAction("BockStrafe"), RACER_BOCKSTRAFE);
  EXPECT_EQ(GetActionSet(SET_WALK).FindAction("StrafeTurnRight"), WALK_STRAFETURNRIGHT);
  EXPECT_TRUE(GetActionSet(SET_WALK).Set[WALK_STRAFETURNRIGHT].digital == false);
  EXPECT_TRUE(GetActionSet(SET_WALK).Set[WALK_BLOCKSTRAFETURN].digital);
}

enum class Source { Key, MouseButton, PadButton, PadAxis, PadHat };

// One device event and the action it should drive. The fields that a source does not use stay null
// or zero.
struct DeviceCase {
  int set;
  Source source;
  const char* key; // for Source::Key
  int pad;         // for pad sources
  int index;       // button, axis
  int raw;         // axis value or hat angle
  int action;
  // In the pad rows this equals the pad number; keys and mouse buttons drive player 0 by default.
  int player;
  // Axis values lose a dead zone of 200 out of 1000 and are stretched again: -500 gives (500 -
  // 200) / 800 = 0.375.
  float value;
};

// Injects the event or its neutral state. A hat reports an angle, so releasing it needs
// kPovCentred, whereas an axis simply returns to 0.
void Apply(const DeviceCase& c, bool on) {
  switch (c.source) {
  case Source::Key: InjectKey(KeyCode(c.key), on); break;
  case Source::MouseButton: InjectMouseButton(c.index, on); break;
  case Source::PadButton: InjectPadButton(c.pad, c.index, on); break;
  case Source::PadAxis: InjectPadAxis(c.pad, static_cast<PadAxis>(c.index), on ? c.raw : 0); break;
  case Source::PadHat: InjectPadPov(c.pad, on ? static_cast<uint32_t>(c.raw) : kPovCentred); break;
  }
}

using DeviceFeeding = InputWithPadsFixture;

// Each row goes through press, hold and release, one Step apiece. The release at the end matters,
// because a device left active would disturb the next row.
TEST_F(DeviceFeeding, EveryDeviceDrivesTheActionsOfTheCurrentSetOnly) {
  const DeviceCase cases[] = {
      {SET_MENU, Source::Key, "RETURN", 0, 0, 0, MENU_ACCEPT, 0, 1},
      {SET_MENU, Source::MouseButton, nullptr, 0, 1, 0, MENU_CANCEL, 0, 1},
      {SET_MENU, Source::PadAxis, nullptr, 1, kPadX, 1000, MENU_CURSORRIGHT, 1, 1},
      {SET_MENU, Source::PadButton, nullptr, 0, 12, 0, MENU_ITEMUP, 0, 1},
      {SET_RACER, Source::Key, "LCONTROL", 0, 0, 0, RACER_FIRE, 0, 1},
      {SET_RACER, Source::MouseButton, nullptr, 0, 0, 0, RACER_FIRE, 0, 1},
      {SET_RACER, Source::PadAxis, nullptr, 0, kPadY, -1000, RACER_FORWARD, 0, 1},
      {SET_RACER, Source::PadButton, nullptr, 1, 7, 0, RACER_FIRE, 1, 1},
      {SET_INACTIVE, Source::Key, "SPACE", 0, 0, 0, INACTIVE_SELESHIP, 0, 1},
      {SET_INACTIVE, Source::PadHat, nullptr, 1, 0, 27000, INACTIVE_PREVSHIP, 1, 1},
      {SET_INACTIVE, Source::PadButton, nullptr, 0, 1, 0, INACTIVE_EXITSHIP, 0, 1},
      {SET_WALK, Source::Key, "SPACE", 0, 0, 0, WALK_ACTION, 0, 1},
      {SET_WALK, Source::Key, "W", 0, 0, 0, WALK_FORWARD, 0, 1},
      {SET_WALK, Source::PadButton, nullptr, 0, 7, 0, WALK_USE, 0, 1},
      {SET_WALK, Source::PadAxis, nullptr, 1, kPadX, -500, WALK_STRAFELEFT, 1, 0.375f},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << GetActionSet(c.set).name.Str() << "."
                                    << GetActionSet(c.set).Set[c.action].name.Str() << " player " << c.player);
    SetCurrentActionSet(c.set);
    InputAction& action = Action(c.set, c.action);
    // The row with 0.375 must show its value without ever counting as pressed or released.
    bool digitalEdge = c.value > 0.5f;
    Apply(c, true);
    Step();
    EXPECT_NEAR(action.current[c.player], c.value, 1e-4);
    EXPECT_EQ(action.Pressed(c.player), digitalEdge);
    // Other sets may bind the same key, as SPACE does in several, and must stay silent.
    for (int s = 0; s < NUM_SETS; ++s)
      if (s != c.set) {
        EXPECT_FALSE(GetActionSet(s).AnyActive()) << "set " << s;
      }
    Step();
    EXPECT_NEAR(action.current[c.player], c.value, 1e-4) << "held";
    EXPECT_FALSE(action.Pressed(c.player)) << "held";
    Apply(c, false);
    Step();
    EXPECT_EQ(action.current[c.player], 0.0f);
    EXPECT_EQ(action.Released(c.player), digitalEdge);
  }
}

TEST_F(DeviceFeeding, SeveralEntriesOnOneActionCombineByMaximum) {
  SetCurrentActionSet(SET_RACER);
  ASSERT_EQ(BindEntry("Joy1", "XRight", 0, "Racer", "Fire"), 0);
  // (440 - 200) / 800 = 0.3.
  InjectPadAxis(0, kPadX, 440); // 0.3 past the dead zone
  Step();
  EXPECT_NEAR(Action(SET_RACER, RACER_FIRE).current[0], 0.3f, 1e-4);
  InjectKey(KeyCode("LCONTROL"), true);
  Step();
  // The key's 1 wins over the axis's 0.3; the two are not added to 1.3.
  EXPECT_EQ(Action(SET_RACER, RACER_FIRE).current[0], 1.0f);
}

using ActionSetSwitch = InputFixture;

// Without this rule the press that accepts a menu item would also trigger the walk action bound to
// the same key. The block lasts until the key is seen up in a Step, however many steps pass.
TEST_F(ActionSetSwitch, AKeyHeldThroughASwitchMustBePressedAgain) {
  InjectKey(KeyCode("SPACE"), true);
  Step();
  ASSERT_TRUE(Action(SET_MENU, MENU_ACCEPT).Pressed(0));
  SetCurrentActionSet(SET_WALK);
  EXPECT_EQ(GetCurrentActionSet(), SET_WALK);
  for (int i = 0; i < 3; ++i) {
    Step();
    EXPECT_FALSE(Action(SET_WALK, WALK_ACTION).Pressed(0));
    EXPECT_EQ(Action(SET_WALK, WALK_ACTION).current[0], 0.0f);
  }
  InjectKey(KeyCode("SPACE"), false);
  Step();
  InjectKey(KeyCode("SPACE"), true);
  Step();
  EXPECT_TRUE(Action(SET_WALK, WALK_ACTION).Pressed(0));
}

TEST_F(ActionSetSwitch, AnAnalogActionHeldThroughASwitchActsAtOnce) {
  InjectKey(KeyCode("W"), true);
  Step();
  SetCurrentActionSet(SET_WALK);
  // Checked before any Step: the switch itself already carries the held value over.
  EXPECT_EQ(Action(SET_WALK, WALK_FORWARD).current[0], 1.0f);
  Step();
  EXPECT_EQ(Action(SET_WALK, WALK_FORWARD).current[0], 1.0f);
}

// Several simulation slices can run on one input step. Latching brings the previous value up to
// the current one, so the press counts once while the held value stays 1.
TEST_F(ActionSetSwitch, LatchingHidesAnEdgeFromLaterSlices) {
  SetCurrentActionSet(SET_RACER);
  InjectKey(KeyCode("LCONTROL"), true);
  Step();
  ASSERT_TRUE(Action(SET_RACER, RACER_FIRE).Pressed(0));
  LatchInputActions();
  EXPECT_FALSE(Action(SET_RACER, RACER_FIRE).Pressed(0));
  EXPECT_EQ(Action(SET_RACER, RACER_FIRE).current[0], 1.0f);
}

int g_acceptCalls = 0;
int g_acceptPlayer = -1;
void OnTestAccept(cAbstractFile* params) {
  ++g_acceptCalls;
  // The callback receives the player number as its first parameter.
  g_acceptPlayer = ReadIntParam(params);
}
// Registers the function under a name; the tests refer to it as that name with a leading "!".
NativeCallback g_testAccept("InputTestAccept", OnTestAccept);

// The result codes are 1 for the player, 2 for the set and 3 for the action, with 0 for success.
TEST_F(ActionSetSwitch, ACallbackRunsForItsPlayerOnly) {
  EXPECT_EQ(SetActionCallback(2, "Menu", "Accept", "!InputTestAccept"), 0);
  EXPECT_EQ(SetActionCallback(2, "Menus", "Accept", "!InputTestAccept"), 2);
  EXPECT_EQ(SetActionCallback(2, "Menu", "Acept", "!InputTestAccept"), 3);
  EXPECT_EQ(SetActionCallback(4, "Menu", "Accept", "!InputTestAccept"), 1);
  ASSERT_EQ(BindEntry("Kb", "A", 2, "Menu", "Accept"), 0);
  g_acceptCalls = 0;
  InjectKey(KeyCode("RETURN"), true); // player 0
  Step();
  EXPECT_EQ(g_acceptCalls, 0);
  InjectKey(KeyCode("A"), true);
  Step();
  // The key is still held in this second Step, and the count must stay at 1 because only the edge
  // runs the callback.
  Step();
  EXPECT_EQ(g_acceptCalls, 1);
  EXPECT_EQ(g_acceptPlayer, 2);
  InjectKey(KeyCode("A"), false);
  Step();
  InjectKey(KeyCode("A"), true);
  Step();
  EXPECT_EQ(g_acceptCalls, 2) << "the binding stays after a run";
  // The action outlives the test, so the callback has to be taken off again.
  Action(SET_MENU, MENU_ACCEPT).callbacks[2].Clear();
}

} // namespace
