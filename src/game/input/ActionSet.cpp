/*
 * Builds the four action sets from constant tables and keeps the per-player values from which
 * presses and releases are read. Devices raise an action's current value, and the passes over a
 * set shift it into previous, suppress keys carried over from another set and run callbacks on a
 * press. BeginFrame has to come before the devices report, since it clears what they raise, and
 * ReleaseHolds before RunCallbacks, or a carried-over key would still count as pressed.
 */
#include "game/input/ActionSet.h"

#include "game/global/Check.h"
#include "game/input/IDevice.h"
#include "game/input/InputSystem.h"
#include "game/input/Rumble.h"

#include <iterator>

Hook<void()> CloseFullScreenConsole;
Hook<void(int)> DelayMenuInput;

namespace {

struct ActionDef {
  const char* name;
  bool analog;
};

constexpr ActionDef kMenuActions[] = {
    {"Cancel", false},     {"OpenConsole", false}, {"CursorUp", false},  {"CursorDown", false},
    {"CursorLeft", false}, {"CursorRight", false}, {"ItemUp", false},    {"ItemDown", false},
    {"ItemLeft", false},   {"ItemRight", false},   {"Accept", false},    {"PgUp", false},
    {"PgDown", false},     {"Delete", false},
};

// "TrustUp" and "BockStrafe" are spelled so in saved configurations.
constexpr ActionDef kRacerActions[] = {
    {"MainMenu", false},   {"OpenConsole", false},   {"Up", true},           {"Down", true},
    {"Left", true},        {"Right", true},          {"Forward", true},      {"Backward", true},
    {"TrustUp", true},     {"Boost", true},          {"StrafeLeft", true},   {"StrafeRight", true},
    {"StrafeUp", true},    {"StrafeDown", true},     {"NextWeapon", false},  {"PrevWeapon", false},
    {"Fire", false},       {"CM", false},            {"BockStrafe", false},  {"TargetNext", false},
    {"TargetPrev", false}, {"TargetReticle", false}, {"CenterView", false},  {"Scorer", false},
    {"Laser", false},      {"Vulcan", false},        {"Devastator", false},  {"Tesla", false},
    {"ATPC", false},       {"Swarm", false},         {"Inferno", false},     {"SwitchView", false},
    {"Chat", false},       {"QMsg1", false},         {"QMsg2", false},       {"QMsg3", false},
    {"QMsg4", false},      {"QMsg5", false},         {"QMsg6", false},       {"MissionInfo", false},
};

constexpr ActionDef kInactiveActions[] = {
    {"Abort", false},    {"OpenConsole", false}, {"NextConsole", false}, {"PrevConsole", false}, {"NextShip", false},
    {"PrevShip", false}, {"SeleShip", false},    {"ExitShip", false},    {"No", false},
};

constexpr ActionDef kWalkActions[] = {
    {"MainMenu", false},        {"OpenConsole", false},    {"TurnUp", true},          {"TurnDown", true},
    {"TurnLeft", true},         {"TurnRight", true},       {"Forward", true},         {"Backward", true},
    {"StrafeLeft", true},       {"StrafeRight", true},     {"StrafeUp", true},        {"StrafeDown", true},
    {"StrafeTurnLeft", true},   {"StrafeTurnRight", true}, {"BlockStrafeTurn", false}, {"BlockStrafe", false},
    {"SwitchRunWalk", false},   {"Use", false},            {"Possession", false},     {"Action", false},
    {"CameraCenter", false},    {"NextAction", false},     {"PrevAction", false},     {"MissionInfo", false},
};

// The enums index these tables, so a name added on one side only stops the build. Two names in
// swapped order would still compile.
static_assert(std::size(kMenuActions) == MENU_COUNT);
static_assert(std::size(kRacerActions) == RACER_COUNT);
static_assert(std::size(kInactiveActions) == INACTIVE_COUNT);
static_assert(std::size(kWalkActions) == WALK_COUNT);

struct SetDef {
  const char* name;
  const ActionDef* actions;
  int count;
};

constexpr SetDef kSetDefs[NUM_SETS] = {
    {"Menu", kMenuActions, MENU_COUNT},
    {"Racer", kRacerActions, RACER_COUNT},
    {"Inactive", kInactiveActions, INACTIVE_COUNT},
    {"Walk", kWalkActions, WALK_COUNT},
};

// Filled in the order of kSetDefs, so that the enum values in the header work directly as indexes
// into sets and their actions.
class ActionSetTable {
public:
  ActionSetTable() {
    sets.Create(NUM_SETS);
    for (int s = 0; s < NUM_SETS; ++s) {
      cActionList& list = sets[s];
      list.name.Assign(kSetDefs[s].name);
      list.Set.Create(kSetDefs[s].count);
      for (int a = 0; a < kSetDefs[s].count; ++a) {
        list.Set[a].name.Assign(kSetDefs[s].actions[a].name);
        list.Set[a].digital = !kSetDefs[s].actions[a].analog;
      }
    }
  }
  CTable<cActionList> sets;
};

// The current set, apart from the table: the game logic asks for it many
// times a frame, and this read needs no check that the table is built.
constinit int g_currentSet = 0;

// The table is built on the first call, so it does not depend on the order in which files
// initialise their globals.
ActionSetTable& Table() {
  static ActionSetTable table;
  return table;
}

template <class Fn>
void ForEachAction(cActionList& list, Fn fn) {
  for (int a = 0; a < list.Set.Count(); ++a) fn(list.Set[a]);
}

} // namespace

void InputAction::RunCallbacks() {
  for (int p = 0; p < NUM_PLAYERS_SETS; ++p) {
    // Only the edge counts: values 0 then 1 run the callback, 1 then 1 in the next frame do not.
    if (!Pressed(p) || !callbacks[p].IsSet()) continue;
    callbacks[p].AddParamInt(p);
    callbacks[p].Execute(false);
  }
}

// With both values at 0 neither Pressed nor Released reports an edge. Hold marks and callbacks are
// kept.
void cActionList::Reset() {
  ForEachAction(*this, [](InputAction& a) {
    for (int p = 0; p < NUM_PLAYERS_SETS; ++p) a.previous[p] = a.current[p] = 0;
  });
}

// Current must drop to 0 here because IDevice::SetEntryValue only ever raises it; otherwise a key
// let go would stay down.
void cActionList::BeginFrame() {
  ForEachAction(*this, [](InputAction& a) {
    for (int p = 0; p < NUM_PLAYERS_SETS; ++p) {
      a.previous[p] = a.current[p];
      a.current[p] = 0;
    }
  });
}

// Swallows pending edges without clearing the values: a fresh press, 0 then 1, becomes 1 then 1,
// which is still down but no longer Pressed.
void cActionList::Latch() {
  ForEachAction(*this, [](InputAction& a) {
    for (int p = 0; p < NUM_PLAYERS_SETS; ++p) a.previous[p] = a.current[p];
  });
}

void cActionList::Hold() {
  ForEachAction(*this, [](InputAction& a) {
    if (!a.digital) return;
    // Writes 0 as well as 1, so marks left from an earlier switch do not survive for digital
    // actions.
    for (int p = 0; p < NUM_PLAYERS_SETS; ++p) a.hold[p] = a.current[p] > 0.5f;
  });
}

void cActionList::ReleaseHolds() {
  ForEachAction(*this, [](InputAction& a) {
    for (int p = 0; p < NUM_PLAYERS_SETS; ++p) {
      if (!a.hold[p]) continue;
      // While the key stays down, both values are forced to 0, which hides the press and later the
      // release. Once current is at 0.5 or below, only the mark is dropped, and the next press
      // counts as new.
      if (a.current[p] > 0.5f)
        a.current[p] = a.previous[p] = 0;
      else
        a.hold[p] = 0;
    }
  });
}

void cActionList::RunCallbacks() {
  ForEachAction(*this, [](InputAction& a) { a.RunCallbacks(); });
}

bool cActionList::AnyActive() const {
  for (int a = 0; a < Set.Count(); ++a)
    for (int p = 0; p < NUM_PLAYERS_SETS; ++p)
      if (Set[a].current[p] > 0.5f) return true;
  return false;
}

int cActionList::FindAction(const char* actionName) const {
  if (!actionName) return -1;
  for (int a = 0; a < Set.Count(); ++a)
    if (Set[a].name.EqualsNoCaseText(actionName)) return a;
  return -1;
}

cActionList& GetActionSet(int set) { return Table().sets[set]; }

int FindActionSet(const char* setName) {
  if (!setName) return -1;
  for (int s = 0; s < NUM_SETS; ++s)
    if (GetActionSet(s).name.EqualsNoCaseText(setName)) return s;
  return -1;
}

int GetCurrentActionSet() { return g_currentSet; }

// The tables check set and action, but player must already be within 0..3.
float GetActionValue(int set, int action, int player) { return GetActionSet(set).Set[action].current[player]; }

void InitActionSets() {
  g_currentSet = 0;
  for (int s = 0; s < NUM_SETS; ++s) GetActionSet(s).Reset();
  InitRumbles();
}

// The order matters. The old set is reset while g_currentSet still names it, and the devices are
// polled only after the switch, because SetEntryValue writes into whichever set is current.
void SetCurrentActionSet(int v) {
  CloseFullScreenConsole();
  Check(NUM_SETS>v);
  GetActionSet(g_currentSet).Reset();
  g_currentSet = v;
  cActionList& next = GetActionSet(v);
  next.Reset();
  // Keys still down from the old set must not press anything in the new one.
  PollDevices(0.1f);
  // Has to follow the poll: straight after Reset all values are 0 and nothing would be marked.
  next.Hold();
  UpdateInput(0.1f);
}

void LatchInputActions() {
  for (int s = 0; s < NUM_SETS; ++s) GetActionSet(s).Latch();
}

// Names are resolved before the player is tested, so an unknown or null set name answers 2 even if
// the player is out of range too.
int SetActionCallback(int player, const char* setName, const char* actionName, const char* function) {
  int set = FindActionSet(setName);
  if (set < 0) return 2;
  int action = GetActionSet(set).FindAction(actionName);
  if (action < 0) return 3;
  // Scripts call this; a player out of range is refused, not fatal.
  if (player < 0 || player >= NUM_PLAYERS_SETS) return 1;
  GetActionSet(set).Set[action].callbacks[player].SetFunc(function);
  return 0;
}
