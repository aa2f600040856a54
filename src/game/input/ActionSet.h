#pragma once
#include "game/global/HeapString.h"
#include "game/global/Hook.h"
#include "game/global/Table.h"
#include "game/pyinterface/PyFunction.h"

// What the players do, as opposed to which device they do it with: four fixed
// action sets, one current, each action holding a value 0..1 per player.
// Pressed and released are edges across 0.5.
constexpr int NUM_SETS = 4;
constexpr int NUM_PLAYERS_SETS = 4;

enum ActionSetIndex { SET_MENU = 0, SET_RACER = 1, SET_INACTIVE = 2, SET_WALK = 3 };

// Action positions are fixed: game code reads them by index.
enum MenuAction {
  MENU_CANCEL, MENU_OPENCONSOLE, MENU_CURSORUP, MENU_CURSORDOWN, MENU_CURSORLEFT, MENU_CURSORRIGHT, MENU_ITEMUP,
  MENU_ITEMDOWN, MENU_ITEMLEFT, MENU_ITEMRIGHT, MENU_ACCEPT, MENU_PGUP, MENU_PGDOWN, MENU_DELETE, MENU_COUNT
};
enum RacerAction {
  RACER_MAINMENU, RACER_OPENCONSOLE, RACER_UP, RACER_DOWN, RACER_LEFT, RACER_RIGHT, RACER_FORWARD, RACER_BACKWARD,
  RACER_TRUSTUP, RACER_BOOST, RACER_STRAFELEFT, RACER_STRAFERIGHT, RACER_STRAFEUP, RACER_STRAFEDOWN,
  RACER_NEXTWEAPON, RACER_PREVWEAPON, RACER_FIRE, RACER_CM, RACER_BOCKSTRAFE, RACER_TARGETNEXT, RACER_TARGETPREV,
  RACER_TARGETRETICLE, RACER_CENTERVIEW, RACER_SCORER, RACER_LASER, RACER_VULCAN, RACER_DEVASTATOR, RACER_TESLA,
  RACER_ATPC, RACER_SWARM, RACER_INFERNO, RACER_SWITCHVIEW, RACER_CHAT, RACER_QMSG1, RACER_QMSG2, RACER_QMSG3,
  RACER_QMSG4, RACER_QMSG5, RACER_QMSG6, RACER_MISSIONINFO, RACER_COUNT
};
enum InactiveAction {
  INACTIVE_ABORT, INACTIVE_OPENCONSOLE, INACTIVE_NEXTCONSOLE, INACTIVE_PREVCONSOLE, INACTIVE_NEXTSHIP,
  INACTIVE_PREVSHIP, INACTIVE_SELESHIP, INACTIVE_EXITSHIP, INACTIVE_NO, INACTIVE_COUNT
};
enum WalkAction {
  WALK_MAINMENU, WALK_OPENCONSOLE, WALK_TURNUP, WALK_TURNDOWN, WALK_TURNLEFT, WALK_TURNRIGHT, WALK_FORWARD,
  WALK_BACKWARD, WALK_STRAFELEFT, WALK_STRAFERIGHT, WALK_STRAFEUP, WALK_STRAFEDOWN, WALK_STRAFETURNLEFT,
  WALK_STRAFETURNRIGHT, WALK_BLOCKSTRAFETURN, WALK_BLOCKSTRAFE, WALK_SWITCHRUNWALK, WALK_USE, WALK_POSSESSION,
  WALK_ACTION, WALK_CAMERACENTER, WALK_NEXTACTION, WALK_PREVACTION, WALK_MISSIONINFO, WALK_COUNT
};

class InputAction {
public:
  bool Pressed(int player) const { return previous[player] < 0.5f && current[player] > 0.5f; }
  bool Released(int player) const { return previous[player] > 0.5f && current[player] < 0.5f; }
  // Runs, with the player number, the callback of every player who pressed
  // the action this frame.
  void RunCallbacks();

  unsigned char hold[NUM_PLAYERS_SETS] = {};
  HeapString name;
  float previous[NUM_PLAYERS_SETS] = {};
  float current[NUM_PLAYERS_SETS] = {};
  cPy_Function callbacks[NUM_PLAYERS_SETS];
  bool digital = true;
};

class cActionList {
public:
  void Reset();
  void BeginFrame();
  void Latch();
  // Marks the digital actions still held from before the set became current.
  void Hold();
  // Holds back held actions until they are let go.
  void ReleaseHolds();
  void RunCallbacks();
  bool AnyActive() const;
  // The action's index by name (ignoring case), or -1.
  int FindAction(const char* actionName) const;

  HeapString name;
  CTable<InputAction> Set;
};

// The set by index (0..NUM_SETS-1).
cActionList& GetActionSet(int set);
// The set's index by name (ignoring case), or -1.
int FindActionSet(const char* setName);
int GetCurrentActionSet();
// The current value of one action of one set for a player.
float GetActionValue(int set, int action, int player);

void InitActionSets();
void SetCurrentActionSet(int set);
void LatchInputActions();
// 0 bound; 2 no set of that name; 3 no action of that name in the set;
// 1 a player outside 0..3.
int SetActionCallback(int player, const char* setName, const char* actionName, const char* function);

// What the menus do when input changes hands, registered when the program
// starts: a new action set closes the full-screen console, and while a
// control is being chosen the menus ignore input for some frames.
extern Hook<void()> CloseFullScreenConsole;
extern Hook<void(int frames)> DelayMenuInput;
