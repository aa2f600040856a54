#pragma once
#include "game/entities/Entity.h"
#include "game/global/GVar.h"
#include "game/logic/Logic.h"
#include "game/logic/SeenName.h"

#include <span>

class WalkChar;

extern GVarFloat gvLogicAwakeTime;  // "LogicAwakeTime"
extern GVarFloat gvGearRageMaxTime; // "GearRageMaxTime"
extern GVarFloat gvDefActionRadius; // "DefActionRadius"

// The logic of a walking character: a state with a target, an origin with an
// action radius to patrol, and the idle and lock flags. The kinds turn their
// states into orders for the character AI; the base gives none.
class cBaseLogic : public cLogic {
public:
  // The type every character logic answers, and only they.
  static constexpr char kTypeName[] = "BaseLogic";

  explicit cBaseLogic(WalkChar* parent);
  const char* GetType() const final { return kTypeName; }
  cBaseLogic* AsCharLogic() final { return this; }
  bool GetSetInt(const char* name, int* value, bool set) override;
  bool GetSetFloat(const char* name, double* value, bool set) override;
  bool GetSetString(const char* name, const char** value, bool set) override;
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) override;

  // An action of a kind's own that holds its character as an effect does.
  struct LockingAction {
    const char* name;
    bool prefix;     // any action whose name begins with it
    bool clearsDaze; // the character is no longer dazed while it plays
  };

  // Whether an effect action (Crazy, Flashed, Dazed, or one of the kind's
  // locking actions) holds the character. Asked of every character at every
  // step: the kinds give their actions as data, so that the step makes no
  // indirect call for it.
  bool CheckEffect();
  virtual void RefreshPatrol();
  // The reactions to what happens to the character.
  virtual bool CanListen(Entity* speaker) = 0;
  virtual void OnAttacked(Entity* attacker) = 0;
  virtual void OnPointed(Entity* accuser) = 0;
  virtual void OnRobbed(Entity* thief, float amount) = 0;
  virtual void OnSpecialAttack(Entity* attacker) { OnAttacked(attacker); }
  virtual void OnNurseAction(Entity* nurse) = 0;
  // True when the character pays the officer who asks.
  virtual bool PaysPolice(Entity* police);
  virtual void OnPoliceChase(Entity* police) = 0;
  virtual void Update(float dt);
  virtual void ResetOrigin(Entity* entity);
  // False when nothing changes (same state and target on an active logic).
  virtual bool SetState(int state, Entity* target);
  virtual void SetIdle(bool idle);
  virtual void SetActionRadius(float radius);
  virtual void SetOrigin(float x, float y, float z);
  virtual void SetOriginAng(float x, float y, float z);
  virtual void ApplyDefaultState() { SetState(state_, target_.Get()); }

  WalkChar* GetParent() const { return parent_; }
  int GetState() const { return state_; }
  Entity* GetTarget() const { return target_.Get(); }
  bool IsIdle() const { return idle_ || alwaysLocked_; }
  bool IsEffectLocked() const { return effectLocked_; }

private:
  // The effect check of a body action other than the last one checked.
  bool DecideEffect(const char* action);

protected:
  // A relaxing character (idle and free of effects) levels its gaze.
  void LevelGaze();
  // Long contact with something that is not the player calls the police on
  // it: `other`, the entity touched.
  void UpdateRage(Entity* other, float dt);
  // The kind's locking actions, tried before the effects in their order.
  void SetLockingActions(std::span<const LockingAction> actions) {
    lockingActions_ = actions;
    checkedAction_.Forget();
  }

  // What every step reads comes first, so that a step over many logics
  // loads few lines of each.
  WalkChar* parent_;
  int state_ = 0;
  float rageTime_ = 0;
  float dazedTime_ = 0;
  bool dazed_ = false;
  bool idle_ = true;
  bool effectLocked_ = false;
  bool alwaysLocked_ = false;
  std::span<const LockingAction> lockingActions_;
  // The body action the effect check last decided on. Only that check sets
  // the lock and the daze, so while the character plays the same action the
  // check would decide the same again.
  SeenName checkedAction_;
  float actionRadius_;
  Vector3 origin_;
  Vector3 originAng_;
  EntityLink target_{this};
};

// The character logic of a walking character; null for anything else.
cBaseLogic* GetCharLogic(Entity* entity);
