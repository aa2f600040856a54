/*
 * Draws logic and AI states as text in the world, with red lines to targets. DrawLogicStates picks
 * ship groups outdoors or character groups indoors and walks each list; the per-entity functions
 * then read the logic or the agent and print one text above the entity and one below.
 * DrawShipAIStates takes another path, over the world's entities whatever their group. Colour and
 * alignment are state of the shared font: DrawLogicStates sets the alignment once for its whole
 * pass, while the colour is set before each print.
 */
#include "game/logic/Manager/LogicDebugOverlay.h"

#include "game/ai/Char/AIChar.h"
#include "game/ai/Vehicle/AIVehicle.h"
#include "game/ai/Vehicle/AIVehicleTypes.h"
#include "game/engine3d/DebugUtils.h"
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/entities/Vehicle/Car.h"
#include "game/logic/Police/GearLogic.h"
#include "game/logic/Police/PoliceReadings.h"
#include "game/logic/Police/SentinelLogic.h"
#include "game/logic/Ships/ShipGroupLogic.h"
#include "game/world/NamedEntityList.h"
#include "game/world/WorldGVars.h"

LogicStatesDrawer LogicStatesDrawHook = nullptr;
ShipAIStatesDrawer ShipAIStatesDrawHook = nullptr;

namespace {

constexpr unsigned kOverlayRed = 0xFF0000;
constexpr unsigned kOverlayYellow = 0xFFFF00;
constexpr unsigned kOverlayWhite = 0xFFFFFF;
constexpr int kOverlayAlign = 4;
constexpr int kOverlayPrintMode = FONT_USE_ALIGN | FONT_USE_COLOR;
constexpr float kCharTextRise = 100.0f;
constexpr float kShipTextRise = 600.0f;
constexpr int kStateNameSize = 64;

// The state value is the table index, so the names must stay in the order of the state numbers and
// the bound 11 must follow the table's length. State 10 gives "GENCHAR_GET_IT"; -1 or 11 gives an
// empty string.
const char* GenCharStateName(int state) {
  static const char* const kNames[] = {
      "GENCHAR_RELAX",  "GENCHAR_ALERT", "GENCHAR_ACUSE",
      "GENCHAR_ESCAPE", "GENCHAR_ATTACK", "GENCHAR_CHASE",
      "GENCHAR_STAY",   "GENCHAR_SPECIAL_BEHAVIOUR_1", "GENCHAR_SPECIAL_BEHAVIOUR_2",
      "GENCHAR_SPECIAL_BEHAVIOUR_3", "GENCHAR_GET_IT"};
  return state >= 0 && state < 11 ? kNames[state] : "";
}

const char* NurseStateName(int state) {
  static const char* const kNames[] = {"NURSE_RELAX", "NURSE_ALERT", "NURSE_ESCAPE", "NURSE_ATTACK"};
  return state >= 0 && state < 4 ? kNames[state] : "";
}

// The colour stays on the shared font afterwards, so each call passes its own. Without the font
// nothing is printed.
void PrintOverlayText(const Vector3& at, unsigned colour, const char* first, const char* second) {
  if (!fntTerminal8) return;
  fntTerminal8->Color = colour;
  fntTerminal8->Print3D(at, kOverlayPrintMode, "%s (%s)", first, second);
}

Vector3 Raised(const Vector3& p, float by) { return Vector3{p.x, p.y + by, p.z}; }

} // namespace

// The effect lock is tested first, so a logic that is both locked and idle shows red. A character
// without a logic shows white.
unsigned LogicStateColour(Entity* character) {
  cBaseLogic* logic = GetCharLogic(character);
  if (logic && logic->IsEffectLocked()) return kOverlayRed;
  if (logic && logic->IsIdle()) return kOverlayYellow;
  return kOverlayWhite;
}

void DrawCharState(Entity* character, LogicStateNamer names) {
  if (!character || !character->IsType("WalkChar")) return;
  WalkChar* walker = static_cast<WalkChar*>(character);
  const Vector3& at = walker->GetPosition();
  cBaseLogic* logic = GetCharLogic(walker);
  cAIChar* ai = walker->GetCharAI();
  // Both start as empty strings so that a walker without an agent still prints valid text, here
  // just " ()".
  char aiState[kStateNameSize] = "", controlState[kStateNameSize] = "";
  if (ai) {
    ai->GetStateName(aiState);
    ai->GetControlStateName(controlState);
  }
  // The logic's own target comes first. The agent's walk goal is drawn only when the logic is
  // absent or has no target.
  if (Entity* target = logic ? logic->GetTarget() : nullptr) DebugLine(at, target->GetPosition(), kOverlayRed);
  else if (ai && ai->GetState() == GO_TO_CHAR) DebugLine(at, ai->GetPendingRecord().target, kOverlayRed);
  PrintOverlayText(Raised(at, kCharTextRise), LogicStateColour(walker), logic ? names(logic->GetState()) : "",
                   walker->GetName());
  PrintOverlayText(Raised(at, -kCharTextRise), kOverlayWhite, aiState, controlState);
}

// A null group ends the loop at once, so callers can pass a lookup result untested.
void DrawGroupCharStates(NamedEntityList* group, LogicStateNamer names, bool visibleOnly) {
  for (Entity* m = group ? group->GetFirst() : nullptr; m; m = m->GetNextInList())
    if (!visibleOnly || police_readings::ModelWasVisible(m)) DrawCharState(m, names);
}

// The cast gives null for a ship without an AI or with an AI of another class, and such a ship is
// skipped.
void DrawShipState(Car* ship) {
  cAIVehicle* ai = ship ? dynamic_cast<cAIVehicle*>(ship->GetAI()) : nullptr;
  if (!ai) return;
  const Vector3& at = ship->GetPosition();
  const int state = ai->GetState();
  Entity* objective = ObjectiveOf(ai);
  // An objective may still be set in other states, but the line is drawn only while the ship
  // fights or chases.
  if ((state == FIGHTING || state == CHASE) && objective) DebugLine(at, objective->GetPosition(), kOverlayRed);
  PrintOverlayText(Raised(at, kShipTextRise), kOverlayWhite, ship->GetEntityListName(), ship->GetName());
  PrintOverlayText(Raised(at, -kShipTextRise), kOverlayWhite, cAIVehicle::StateName(state),
                   cAIVehicle::InternalStateName(ai->GetInternalState()));
}

// The group is looked up by name on each call. The "Car" test guards the static cast for members
// of other types.
void DrawGroupShipStates(const char* groupName, bool visibleOnly) {
  NamedEntityList* group = g_World ? g_World->GetEntityList(groupName) : nullptr;
  for (Entity* m = group ? group->GetFirst() : nullptr; m; m = m->GetNextInList())
    if ((!visibleOnly || police_readings::ModelWasVisible(m)) && m->IsType("Car")) DrawShipState(static_cast<Car*>(m));
}

void DrawShipAIStates() {
  if (!g_World) return;
  for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot())
    if (e->IsType("Car") && e->GetAI() && police_readings::ModelWasVisible(e)) DrawShipState(static_cast<Car*>(e));
}

void DrawLogicStates(bool visibleOnly) {
  if (!g_World) return;
  if (fntTerminal8) fntTerminal8->Align = kOverlayAlign;
  // Outdoor maps return after the ship groups, so the character lists below are visited only
  // indoors.
  if (gvIsMapOutDoor.value == 1) {
    for (const char* group : {"OutCop", "DeathMatch", "CTFFriends", "CTFEnemies", "DominationEnemies",
                              "DominationFriends", "Enemies", "Friends", "Traffic", "Mosquitos", "MadHunters",
                              "EnemiesTraffic", "FightingTraffic", "NormalTraffic", "MediumTraffic", "HeavyTraffic"})
      DrawGroupShipStates(group, visibleOnly);
    return;
  }
  // Each group is paired with the namer of its own state numbering; the same number means
  // different states in different logics, so a wrong pair would print a wrong label.
  DrawGroupCharStates(g_World->GetEntityList("Gear"), GearStateName, visibleOnly);
  DrawGroupCharStates(g_World->GetEntityList("Sentinel"), SentinelStateName, visibleOnly);
  DrawGroupCharStates(g_World->GetEntityList("Nurse"), NurseStateName, visibleOnly);
  for (const char* group : {"GenChars", "PoliceSmall", "Bishop", "Messenger"})
    DrawGroupCharStates(g_World->GetEntityList(group), GenCharStateName, visibleOnly);
}
