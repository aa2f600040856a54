#pragma once
#include "game/logic/Chars/GenCharLogic.h"

extern GVarString gvBossWorkPlace;   // "BossWorkPlace"
extern GVarFloat gvBossWorkingTime;  // "BossWorkingTime"
extern GVarFloat gvBossWalkingTime;  // "BossWalkingTime"

// The boss walks about for a while, then works for a while at one fixed work
// place, the map dummy named by BossWorkPlace; without that dummy he only
// walks about.
class cBossLogic : public cGenCharLogic {
public:
  explicit cBossLogic(WalkChar* parent);

  void Update(float dt) override;
  bool SetState(int state, Entity* target) override;
  Entity* ChooseAttackTarget() override { return nullptr; }
  bool IsAttackDone() override { return true; }
  void CancelSpecial(bool byLock) override;

  bool HasWorkPlace() const { return hasWorkPlace_; }
  const Vector3& GetWorkPlace() const { return workPlace_; }
  // Every boss forgets an interrupted work (tests start clean with it).
  static void ForgetInterruptedWork() { workInterrupted_ = false; }

private:
  void StepWork(float dt);

  Vector3 workPlace_{0, 0, 0};
  Vector3 workAngles_{0, 0, 0};
  bool hasWorkPlace_ = false;
  float timer_ = 0;

  // Set while a working boss is idle, so that he is slid back onto his place
  // when he wakes.
  static bool workInterrupted_;
};
