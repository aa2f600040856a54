#pragma once
#include "game/global/GVar.h"
#include "game/global/HeapString.h"
#include "game/logic/BaseLogic.h"

extern GVarFloat gvGearStdFovX;          // "GearStdFovX"
extern GVarFloat gvGearStdFovY;          // "GearStdFovY"
extern GVarFloat gvGearStdFar;           // "GearStdFar"
extern GVarFloat gvGearRelaxSpeed;       // "GearRelaxSpeed"
extern GVarFloat gvGearChaseSpeed;       // "GearChaseSpeed"
extern GVarFloat gvGearAttackSpeed;      // "GearAttackSpeed"
extern GVarFloat gvGearScortSpeed;       // "GearScortSpeed"
extern GVarFloat gvGearLostTargetTime;   // "GearLostTargetTime"
extern GVarFloat gvGearAttackNPCTime;    // "GearAttackNPCTime"
extern GVarFloat gvGearRobberyDetection; // "GearRobberyDetection"

enum GearState {
  GEAR_RELAX = 0,
  GEAR_CHASE = 1,
  GEAR_ATTACK = 2,
  GEAR_STAY_IN_PLACE = 3,
  GEAR_SCORT = 4,
};

// The armed police robots indoors: patrol or stand, sound the siren while
// the alarm is on, chase and attack the player they recognise or whoever
// provokes them, obey the indoor police's attack orders, escort a target, and
// turn back into police officers when the character AI repositions them.
class cGearLogic : public cBaseLogic {
public:
  explicit cGearLogic(WalkChar* parent);

  bool GetSetInt(const char* name, int* value, bool set) override;
  bool GetSetString(const char* name, const char** value, bool set) override;
  bool CanListen(Entity*) override { return false; }
  void OnAttacked(Entity* attacker) override;
  void OnPointed(Entity* accuser) override;
  void OnRobbed(Entity* thief, float amount) override;
  void OnNurseAction(Entity* nurse) override { OnPointed(nurse); }
  bool PaysPolice(Entity* police) override;
  void OnPoliceChase(Entity* police) override;
  void Update(float dt) override;
  void ResetOrigin(Entity* entity) override;
  bool SetState(int state, Entity* target) override;
  void ApplyDefaultState() override;

  // The indoor police's attack order; false when the Gear already holds
  // this entity within reach or the state did not change.
  bool StartAttack(Entity* entity);
  float GetLostTimer() const { return lostTimer_; }
  int GetDefaultState() const { return defaultState_; }

private:
  void StepState(float dt, Entity* player);
  void UpdateSiren(float dt);
  void UpdateArrow(Entity* player);
  void EndPatrol();
  void GiveUp();

  float sirenTimer_;
  float lostTimer_ = 0;
  bool ordered_ = false;
  int defaultState_ = GEAR_RELAX;
  HeapString defaultTarget_;
};

// The logic creator of the "Gear" group.
cLogic* CreateGearLogic(Entity* entity);
// The Gear state names by number; "" outside the table.
const char* GearStateName(int state);
