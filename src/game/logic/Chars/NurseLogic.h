#pragma once
#include "game/global/GVar.h"
#include "game/logic/BaseLogic.h"

class cAIChar;

extern GVarFloat gvNurseRelaxSpeed;  // "NurseRelaxSpeed"
extern GVarFloat gvNurseAlertSpeed;  // "NurseAlertSpeed"
extern GVarFloat gvNurseEscapeTime;  // "NurseEscapeTime"
extern GVarFloat gvNurseBankerDetect; // "NurseBankerDetect"
extern GVarFloat gvNursePoliceRefuse; // "NursePoliceRefuse"

enum NurseState { NURSE_RELAX = 0, NURSE_ALERT = 1, NURSE_ESCAPE = 2, NURSE_ATTACK = 3 };

// A nurse patrols, turns alert while the alarm is on, flees from threats for
// a while and tends a dazed character until it wakes up (or she has been
// stuck against something for too long). Her group sends her to the dazed.
class cNurseLogic : public cBaseLogic {
public:
  static constexpr const char* kGroup = "Nurse";
  static constexpr float kStuckTime = 5.0f;

  explicit cNurseLogic(WalkChar* parent);
  bool CanListen(Entity*) override { return true; }
  void OnAttacked(Entity* attacker) override;
  void OnPointed(Entity* accuser) override;
  void OnRobbed(Entity* thief, float amount) override;
  void OnNurseAction(Entity*) override {}
  bool PaysPolice(Entity* police) override;
  void OnPoliceChase(Entity* police) override { SetState(NURSE_ESCAPE, police); }
  void Update(float dt) override;
  bool SetState(int state, Entity* target) override;
  void ApplyDefaultState() override { SetState(NURSE_RELAX, nullptr); }

  float GetStateTimer() const { return stateTimer_; }

private:
  bool Tending() const { return state_ == NURSE_ATTACK; }
  void UpdateArrow();
  void RelaxOrAlert();
  void Order(cAIChar* ai);

  float stateTimer_ = 0;
};
