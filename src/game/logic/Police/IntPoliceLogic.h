#pragma once
#include "game/entities/Entity.h"
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"
#include "game/pyinterface/PyFunction.h"

class cAbstractFile;
class NamedEntityList;
class WalkChar;
class World;

extern GVarCallback gvCreateGear;          // "CreateGear"
extern GVarCallback gvCreatePolice;        // "CreatePolice"
extern GVarInt gvPoliceLogicBelligerant;   // "PoliceLogicBelligerant"
extern GVarInt gvGear2PoliceAlways;        // "Gear2PoliceAlways"

// The police inside buildings: owns the "Sentinel" and "Gear" groups and
// steps their logics twice a second, lets at most one sentinel deal with the
// player, sends sentinels to watch places and accuse, sends the nearest Gear
// to attack, turns small police officers into Gears and back, stages fights
// between officers, and asks the alarm to rise while sentinels accuse.
class cIntPoliceLogic {
public:
  static constexpr float kStep = 0.5f;
  static constexpr int kCounterpartNameSize = 512;

  cIntPoliceLogic();
  cIntPoliceLogic(const cIntPoliceLogic&) = delete;
  cIntPoliceLogic& operator=(const cIntPoliceLogic&) = delete;

  void Bind(World& world);
  void Update(float dt);
  void RaiseAlarmDemand(int value) { alarmDemand = value > alarmDemand ? value : alarmDemand; }

  // Nothing while the last order is recent; a sentinel that deals with the
  // player is never sent.
  void SendSentinelToWatch(const Vector3& position);
  void SendSentinelToWatchNow(const Vector3& position);
  // The sentinel nearest to the player accuses him while the alarm is on.
  bool SendSentinelToAccuse(bool lineOfSight);
  void SentinelAttackNPC(Entity* entity);
  // The nearest Gear attacks, or a nearer small police officer turns into
  // a Gear; null does nothing.
  void GearAttack(Entity* entity, bool clearLineRequired);
  // The Gears after the player turn to the entity.
  void RedirectAccusation(Entity* entity);

  // Fusion: an officer named "Police<suffix>" becomes the Gear
  // "Gear<suffix>", and back.
  bool CanFuse(Entity* officer);
  WalkChar* Fusion(Entity* officer);
  static bool CanBecomePolice(Entity* gear);
  // The counterpart's name; false (and "") for a name too short to carry a
  // suffix.
  static bool GearNameOf(const char* officerName, char* out, int size);
  static bool PoliceNameOf(const char* gearName, char* out, int size);

  // The group's death handler and the action event that ends a Fusion.
  static void OnSentinelDeath(cAbstractFile* params);
  static void Police2GearEnd(cAbstractFile* params);

  int AttackingGears() const { return attackingGears_; }
  float OrderTimer() const { return orderTimer_; }

  // -1 let the alarm fall, 0 hold it, 1 raise it.
  int alarmDemand = -1;
  // Some sentinel sees the player and deals with him (the player's own
  // sentinel may not point meanwhile).
  bool sentinelBusy = false;

private:
  void Step();
  void PlayAlarmVoices(Entity* player);
  void StepSentinels();
  void StepGears();
  void StagedFight();
  void GearAttacks(Entity* gear, Entity* entity);
  void SendBishop(Entity* entity);

  int attackingGears_ = 0;
  bool prevAlarmOn_ = false;
  EntityLink prevPlayer_{this};
  float stepTimer_ = 0;
  bool alarmOn_ = false;
  EntityLink player_{this};
  EntityLink watchSentinel_{this};
  float orderTimer_ = 0;
  bool npcAttackRunning_ = false;
  bool abortVoicePending_ = false;
};

// The world group of that name, or null (groups are looked up each time:
// clearing the world deletes them).
NamedEntityList* PoliceGroup(const char* name);
