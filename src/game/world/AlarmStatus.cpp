#include "game/world/AlarmStatus.h"

#include "game/entities/Entity.h"
#include "game/global/AppState.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/global/SaveVars.h"
#include "game/global/StrUtil.h"
#include "game/input/ActionSet.h"
#include "game/world/World.h"

#include <cstring>
#include <strings.h>

GVarFloat gvAlarmGrowDelta("AlarmGrowDelta", 0, 0.1f, "Alarm level change per second while the police raise it.");
GVarFloat gvAlarmFallDelta("AlarmFallDelta", 0, -0.05f, "Alarm level change per second while it falls.");
GVarFloat gvAlarmFallMission("AlarmFallMission", 0, 1.0f, "Factor on the alarm fall outdoors on the mission's map.");
GVarFloat gvEasyAlarmFallFactor("EasyAlarmFallFactor", 0, 1.2f, "Factor on the alarm fall in easy mode.");
GVarCallback gvAlarmCallback("AlarmCallback", 0, "", "Called with 1 or 0 when the alarm switches on or off.");
GVarString gvUsrDefChar("UsrDefChar", 0, "Dtritus", "The standard main character type.");
GVarString gvGuaranteedChars("GuaranteedChars", 0, "",
                             "Character types not forbidden on the map, each with a comma before and after.");
GVarString gvPoliceTauntRace("PoliceTauntRace", 0, "Police", "Taunt race of the taunt a full alarm launches.");
GVarInt gvGenCharAttackActive("GenCharAttackActive", 0, 1, "1 allows the characters' random attacks (0/1).");

Hook<const char*(Entity*)> AlarmPlayerCharacter;
Hook<void(Entity*)> SendPoliceAfterPlayer;
Hook<void(const char*, int)> LaunchAlarmTaunt;

namespace {

constexpr int kLevelsPrefix = 7; // "Levels/"
constexpr int kGuaranteedNameSize = 128;

// The level being played is the mission's map: its path after "Levels/"
// equals the save variable "Mission.Map", case ignored.
bool IsMissionLevel() {
  const char* mission = SaveVarGet("Mission.Map");
  const char* levelPath = MainApp ? MainApp->GetCurrentLevel() : "";
  return mission && std::strlen(levelPath) > kLevelsPrefix && strcasecmp(levelPath + kLevelsPrefix, mission) == 0;
}

} // namespace

cAlarmStatus::cAlarmStatus()
    : GrowRate(-0.1f), Level(0), On(false), CurrentChar{}, WantedChar{}, IsWantedChar(false), IsSuspectChar(false),
      IsForbiddenChar(false), HasGuaranteedList(false), Locked(false), TauntArmed(true) {
  gvGuaranteedChars.value.Assign("");
  gvPoliceTauntRace.value.Assign(gvPoliceTauntRace.def.Str());
  gvAlarmCallback.value.SetFunc("");
}

bool cAlarmStatus::IsLocked() const {
  const int set = GetCurrentActionSet();
  return Locked || (set != SET_RACER && set != SET_WALK);
}

// The lock is asked once: nothing between here and the level's change can
// lock the alarm (the callback of a switch runs after its own check).
void cAlarmStatus::Update(float dt) {
  if (IsLocked()) return;
  ApplyLevel(Level + GrowRate * dt);
  if (!g_World || !g_World->GetPlayer(0)) return;
  ReadPlayerChar();
  IsSuspectChar = std::strcmp(CurrentChar, gvUsrDefChar.Str()) != 0;
  const char* guaranteed = gvGuaranteedChars.Str();
  if (!*guaranteed) {
    HasGuaranteedList = false;
    IsForbiddenChar = false;
    IsWantedChar = On && std::strcmp(CurrentChar, WantedChar) == 0;
    return;
  }
  HasGuaranteedList = true;
  char listed[kGuaranteedNameSize + 3];
  StrFormat(listed, sizeof(listed), ",%.*s,", kGuaranteedNameSize, CurrentChar);
  IsForbiddenChar = std::strstr(guaranteed, listed) == nullptr;
  IsWantedChar = On && (std::strcmp(CurrentChar, WantedChar) == 0 || IsForbiddenChar);
  IsSuspectChar = IsSuspectChar || IsForbiddenChar;
}

// The character type the player wears, as the game logic names it; a player
// it cannot name keeps the last type. Read every frame and seldom changed: it
// is copied only when it differs (a name too long for the copy always does).
void cAlarmStatus::ReadPlayerChar() {
  const char* type = AlarmPlayerCharacter(g_World->GetPlayer(0));
  if (type && std::strcmp(CurrentChar, type) != 0) StrCopy(CurrentChar, type, kCharSize);
}

void cAlarmStatus::SetLevel(float level) {
  if (!IsLocked()) ApplyLevel(level);
}

void cAlarmStatus::ApplyLevel(float level) {
  if (!(level == level)) return; // a NaN from a script changes nothing
  Level = level;
  if (level <= 0) {
    Level = 0;
    ApplyAlarm(false);
    TauntArmed = true;
  } else if (level >= 1) {
    Level = 1;
    ApplyAlarm(true);
    if (TauntArmed && gvIsMapOutDoor.value == 1) {
      LaunchAlarmTaunt(gvPoliceTauntRace.Str(), Random15() % 2 + 1);
      TauntArmed = false;
    }
  }
}

void cAlarmStatus::SetAlarm(bool on) {
  if (!IsLocked()) ApplyAlarm(on);
}

void cAlarmStatus::ApplyAlarm(bool on) {
  if (on != On) {
    On = on;
    LogPrint("Alarm status changed to %d\n", on ? 1 : 0);
    gvAlarmCallback.value.AddParamInt(on ? 1 : 0);
    gvAlarmCallback.value.Execute();
    if (!On) return;
    gvGenCharAttackActive.value = 1;
  }
  if (!On) return;
  StrCopy(WantedChar, CurrentChar, kCharSize);
  SendIndoorPolice();
}

// Indoors, the police go after a player with life.
void cAlarmStatus::SendIndoorPolice() {
  if (gvIsMapOutDoor.value == 1 || !g_World) return;
  Entity* player = g_World->GetPlayer(0);
  if (!player || !player->IsType("WithLife")) return;
  SendPoliceAfterPlayer(player);
}

void cAlarmStatus::SetGrow(int code) {
  if (IsLocked()) return;
  switch (code) {
  case -1: {
    GrowRate = gvAlarmFallDelta.value;
    // The logic manager asks every frame: the mission's map is looked up only
    // when its factor would change the rate.
    if (gvAlarmFallMission.value != 1.0f && gvIsMapOutDoor.value != 0 && IsMissionLevel())
      GrowRate *= gvAlarmFallMission.value;
    if (IsEasyMode()) GrowRate *= gvEasyAlarmFallFactor.value;
    break;
  }
  case 0:
    GrowRate = 0;
    break;
  case 1:
    GrowRate = gvAlarmGrowDelta.value;
    break;
  default:
    LogError("ERROR : alarm grow code %d is none of -1, 0, 1\n", code);
    break;
  }
}

void cAlarmStatus::SetAlarmChar(const char* name) {
  if (IsLocked()) return;
  StrCopy(WantedChar, name ? name : "", kCharSize);
  StrCopy(CurrentChar, name ? name : "", kCharSize);
}
