/*
 * Chooses a speaker and a line type, then hands name, race and type to the OnTaunt script.
 * LaunchGeneralTaunt picks a ship, TauntAtPlayer requires that ship's AI to be after the player
 * and derives the type, LaunchShipTaunt adds the race, and LaunchTaunt applies the last filters
 * before CallOnTaunt. LaunchWarning goes to CallOnTaunt directly. While the save variable is "1",
 * BossTauntType replaces most types, using memory that lasts until ResetBossTaunts.
 */
#include "game/logic/Ships/TauntLogic.h"

#include "game/ai/Vehicle/AIVehicle.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Random.h"
#include "game/global/SaveVars.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Ships/ShipGroupLogic.h"
#include "game/world/SpeechText.h"
#include "game/world/AlarmStatus.h"
#include "game/world/World.h"

#include <cstring>
#include <string>
#include <unordered_map>

GVarCallback gvOnTaunt("OnTaunt", 0, "", "Function to be called when a taunt is to be launched");
GVarFloat gvTimeBetweeenTaunts("TimeBetweeenTaunts", 0, 22.0f, "Time betweeen general taunts.");
GVarFloat gvTimeBetweeenTaunts2("TimeBetweeenTaunts2", 0, 15.0f,
                                "Time betweeen taunts when the Boss controls all the robots.");
GVarFloat gvTimeBetweeenWarnings("TimeBetweeenWarnings", 0, 90.0f, "Time betweeen warnings.");
GVarFloat gvPhoneCabWarningDist("PhoneCabWarningDist", 0, 7000.0f, "PhoneCab warning dist (in meters).");

namespace {

// What the boss rule remembers for the whole run: the turn of each model,
// the time of the last boss taunt and the model prefix that spoke last.
struct BossTauntMemory {
  std::unordered_map<std::string, int> turns;
  bool timeKnown = false;
  float lastTime = 0;
  std::string lastPrefix;
  // Starts at -1 because it is advanced before use, so the first turn is 0.
  int cycle = -1; // the turn of the non-police pilots' types
};

BossTauntMemory& BossMemory() {
  static BossTauntMemory memory;
  return memory;
}

float TauntDraw() { return float(Random15()) / float(kRandMax); }

// An optional taunt passes half of the time.
bool OptionalTauntPasses() { return !(TauntDraw() > 0.5f); }

// The pilot's character type: the pilot's name without its first two
// characters ("" when shorter).
std::string PilotRace(Car* ship) {
  const char* pilot = ship->GetPilotName(0);
  if (!pilot || std::strlen(pilot) < 2) return "";
  return pilot + 2;
}

// The bound check comes first, so no parameters are added to a callback that will not run. The
// script takes them by position: name, race, type. The taunt end time is updated only after a real
// call.
bool CallOnTaunt(const char* name, const char* race, int type) {
  if (!gvOnTaunt.value.IsSet()) return false;
  gvOnTaunt.value.AddParamString(name);
  gvOnTaunt.value.AddParamString(race);
  gvOnTaunt.value.AddParamInt(type);
  gvOnTaunt.value.Execute();
  if (g_World) g_World->Logic().UpdateTauntEndTime();
  return true;
}

bool IsFriendShip(Entity* ship) {
  const char* group = ship->GetEntityListName();
  return group && std::strcmp(group, "Friends") == 0;
}

} // namespace

bool RobotsControlledByBoss() {
  const char* value = SaveVarGet("RobotsControlledByBoss");
  return value && std::strcmp(value, "1") == 0;
}

void ResetBossTaunts() { BossMemory() = BossTauntMemory{}; }

bool LaunchTaunt(const char* shipName, const char* race, int type) {
  if (!shipName) shipName = "";
  if (Car* ship = ShipByName(shipName)) {
    if (!ship->GetLaunchTaunts() && type != kOptionalTaunt) return false;
    if (type == kOptionalTaunt && !OptionalTauntPasses()) return false;
    if (IsFriendShip(ship)) return false;
    // Types 3, 4 and the optional one keep their meaning under the boss; other types give way to
    // the boss rotation, which may also silence the ship.
    if (RobotsControlledByBoss() && type != 3 && type != 4 && type != kOptionalTaunt) {
      type = BossTauntType(ship);
      if (type == -1) return false;
    }
  } else if (*shipName && type != kOptionalTaunt) {
    // A name that matches no ship is refused. An empty name goes through, and so does an optional
    // taunt, which is not drawn for when there is no ship.
    return false;
  }
  return CallOnTaunt(shipName, race ? race : "", type);
}

bool LaunchShipTaunt(Car* ship, int type) {
  if (!ship) return false;
  if (!ship->GetLaunchTaunts() && type != kOptionalTaunt) return false;
  if (type == kOptionalTaunt && !OptionalTauntPasses()) return false;
  const char* pilot = ship->GetPilotName(0);
  if (!pilot || !*pilot) return false;
  return LaunchTaunt(ship->GetName(), PilotRace(ship).c_str(), type);
}

bool TauntAtPlayer(Car* playerShip, Car* ship) {
  cAIVehicle* ai = ship ? VehicleAI(ship) : nullptr;
  // This test precedes the choice of type, so a ship that is not after the player uses up no
  // random number and no step of the cycle.
  if (!playerShip || !ai || AsShip(ObjectiveOf(ai)) != playerShip) return false;
  return LaunchShipTaunt(ship, TauntTypeAtPlayer(ai->GetInternalState(), ai->IsDirect(), PilotRace(ship) == "Police"));
}

// The finishing-line states win over the flag. With the flag clear, police get 3 or the optional
// type and others get 6. With it set, police draw 4 to 7, while other pilots share one cycle of 2,
// 3, 4, 2 and so on.
int TauntTypeAtPlayer(int internalState, bool controlFlag, bool police) {
  if (internalState == FINISHING_LINE_LIFE || internalState == FINISHING_LINE_AMMO) return police ? 9 : 5;
  if (!controlFlag) return police ? (Random15() % 2 == 0 ? 3 : kOptionalTaunt) : 6;
  if (police) return 4 + Random15() % 4;
  BossTauntMemory& memory = BossMemory();
  memory.cycle = (memory.cycle + 1) % 3;
  return 2 + memory.cycle;
}

int BossTauntType(Car* ship) {
  static constexpr const char* kPrefixes[] = {"SBi", "SBa", "SFu", "SPo"};
  BossTauntMemory& memory = BossMemory();
  const float now = g_World ? g_World->GetTime() : 0.0f;
  // The first call only starts the clock: the elapsed time is then 0, so with a positive interval
  // the boss's first taunt has to wait that interval out.
  if (!memory.timeKnown) {
    memory.timeKnown = true;
    memory.lastTime = now;
  }
  const std::string model = ShipEngineModelName(ship);
  // The three refusals come before the time and the turn are stored, so a refused attempt costs
  // the model nothing.
  if (gvRemainTalkTime.value > 0) return -1;
  if (!memory.lastPrefix.empty() && model.compare(0, 3, memory.lastPrefix) == 0) return -1;
  if (now - memory.lastTime < gvTimeBetweeenTaunts2.value) return -1;
  memory.lastTime = now;
  // The map holds the model's next turn. A new model stores 1 and uses turn 0 (type 3); its second
  // taunt uses 1 (type 4) and stores 2; its third uses 2 (type 6) and stores 0, which starts the
  // round again.
  auto [entry, added] = memory.turns.try_emplace(model, 1);
  const int turn = added ? 0 : entry->second;
  if (!added) entry->second = (turn + 1) % 3;
  // A model with none of these prefixes leaves lastPrefix alone, so the earlier prefix stays
  // blocked.
  for (const char* prefix : kPrefixes)
    if (model.compare(0, 3, prefix) == 0) memory.lastPrefix = prefix;
  static constexpr int kTypes[] = {3, 4, 6};
  return kTypes[turn];
}

bool LaunchGeneralTaunt(float) {
  if (!g_World) return false;
  Car* player = PlayerShip();
  const char* boss = SaveVarGet("RobotsControlledByBoss");
  // With the variable present but not "1", a ship the player has targeted is the sole candidate,
  // and its refusal ends the attempt. A missing variable skips this branch.
  if (boss && std::strcmp(boss, "1") != 0 && player)
    if (Car* target = ShipByName(player->Targets().GetTarget())) return TauntAtPlayer(player, target);
  // The factor stays below 3 so that even a draw of 1.0 gives 2 and not a fourth case.
  int g = int(TauntDraw() * 2.97f);
  NamedEntityList* group = nullptr;
  // Case 0 needs the alarm and otherwise becomes case 1; case 1 becomes case 2 when its group is
  // empty. An empty police group under alarm ends the attempt instead.
  if (g == 0) {
    if (g_World->Alarm().On) {
      group = g_World->GetEntityList("OutCop");
      if (!group || group->Count() == 0) return false;
      return TauntAtPlayer(player, AsShip(group->GetFirst()));
    }
    g = 1;
  }
  if (g == 1) {
    group = g_World->GetEntityList("EnemiesTraffic");
    if (!group || group->Count() == 0) g = 2;
  }
  if (g == 2) {
    group = g_World->GetEntityList("Enemies");
    if (!group || group->Count() == 0) return false;
  }
  // Every path to this line has checked that the group has members, which the modulo relies on.
  return TauntAtPlayer(player, AsShip(GroupMemberAt(group, Random15() % group->Count())));
}

bool LaunchWarning(float) {
  if (!g_World || !g_World->Alarm().On) return false;
  NamedEntityList* cabs = g_World->GetEntityList("PhoneCabs");
  Entity* player = g_World->GetPlayer(0);
  if (!cabs || !player) return false;
  // Squared to compare with DistanceSq: 7000 becomes 49,000,000.
  const float reach = gvPhoneCabWarningDist.value * gvPhoneCabWarningDist.value;
  const Vector3& at = player->GetPosition();
  for (Entity* cab = cabs->GetFirst(); cab; cab = cab->GetNextInList()) {
    int shown = 0;
    if (!cab->GetSetInt("RadarShow", &shown, false) || shown != 1) continue;
    if (DistanceSq(cab->GetPosition(), at) > reach) continue;
    CallOnTaunt("", "DeepThroat", 1);
    return true;
  }
  return false;
}

namespace {
// The constant exists for its initialiser, which installs the alarm's taunt handler during static
// initialisation; the comma expression yields true. Alarm taunts carry an empty ship name.
const bool g_alarmTauntHooked =
    (LaunchAlarmTaunt.Set([](const char* race, int variant) { LaunchTaunt("", race, variant); }), true);
} // namespace
