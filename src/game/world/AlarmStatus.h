#pragma once
#include "game/global/GVar.h"
#include "game/global/Hook.h"
#include "game/pyinterface/PyFunction.h"

extern GVarFloat gvAlarmGrowDelta;      // "AlarmGrowDelta"
extern GVarFloat gvAlarmFallDelta;      // "AlarmFallDelta"
extern GVarFloat gvAlarmFallMission;    // "AlarmFallMission"
extern GVarFloat gvEasyAlarmFallFactor; // "EasyAlarmFallFactor"
extern GVarCallback gvAlarmCallback;    // "AlarmCallback"
extern GVarString gvUsrDefChar;         // "UsrDefChar"
extern GVarString gvGuaranteedChars;    // "GuaranteedChars"
extern GVarString gvPoliceTauntRace;    // "PoliceTauntRace"
// Set when the alarm switches on: the characters' own attacks may start.
extern GVarInt gvGenCharAttackActive;   // "GenCharAttackActive"

class Entity;

// What the game logic does for the alarm, registered when the program starts:
// the character type the player wears (null keeps the last one), the police
// sent after the player while the alarm is on indoors, and the taunt of a full
// alarm outdoors (taunt race, variant 1 or 2).
extern Hook<const char*(Entity* player)> AlarmPlayerCharacter;
extern Hook<void(Entity* player)> SendPoliceAfterPlayer;
extern Hook<void(const char* race, int variant)> LaunchAlarmTaunt;

// The police alarm of the running level: a level from 0 to 1 that rises or
// falls at a rate, on from the moment it reaches 1 until it is back at 0, and
// the character types that player 0 wears and that the police look for.
// Frozen while locked by script or while no playing action set is current.
class cAlarmStatus {
public:
  static constexpr int kCharSize = 512;

  cAlarmStatus();

  bool IsLocked() const;
  void SetLock(bool on) { Locked = on; }
  void Update(float dt);
  void SetLevel(float level);
  void SetAlarm(bool on);
  // -1 fall, 0 hold, 1 rise; another code is refused with a logged error.
  void SetGrow(int code);
  int GetGrow() const { return GrowRate > 0 ? 1 : GrowRate < 0 ? -1 : 0; }
  void SetAlarmChar(const char* name);
  bool IsOn() const { return On; }
  float GetLevel() const { return Level; }
  const char* GetCurrentChar() const { return CurrentChar; }
  const char* GetWantedChar() const { return WantedChar; }

  float GrowRate;
  float Level;
  bool On;
  char CurrentChar[kCharSize];
  char WantedChar[kCharSize];
  bool IsWantedChar;
  bool IsSuspectChar;
  bool IsForbiddenChar;
  bool HasGuaranteedList;
  bool Locked;
  bool TauntArmed;

private:
  // SetLevel and SetAlarm once the lock has been asked.
  void ApplyLevel(float level);
  void ApplyAlarm(bool on);
  void ReadPlayerChar();
  void SendIndoorPolice();
};
