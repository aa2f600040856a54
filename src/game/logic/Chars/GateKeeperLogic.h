#pragma once
#include "game/global/GVar.h"
#include "game/logic/BaseLogic.h"

extern GVarFloat gvGateKeeperHiddenTime; // "GateKeeperHiddenTime"
extern GVarFloat gvGateKeeperStdFovX;    // "GateKeeperStdFovX"
extern GVarFloat gvGateKeeperStdFovY;    // "GateKeeperStdFovY"
extern GVarFloat gvGateKeeperStdFar;     // "GateKeeperStdFar"

enum GateKeeperState { GATEKEEPER_RELAX = 0, GATEKEEPER_HIDDEN = 1 };

// A wall-mounted gate keeper: it faces the player who comes into view, and
// hides in its shell when provoked (for a while) or while the alarm is on.
// It cannot be killed or robbed. Its actions ("Hide", "Hidden", "Unhide",
// "Relax", "Relax0", "FaceToTalk") are data of its kind; without "Hide" it
// never hides.
class cGateKeeperLogic : public cBaseLogic {
public:
  static constexpr const char* kGroup = "GateKeeper";
  static constexpr int kUnkillableLife = 32000;

  explicit cGateKeeperLogic(WalkChar* parent);
  bool CanListen(Entity*) override { return false; }
  void OnAttacked(Entity*) override { SetState(GATEKEEPER_HIDDEN, nullptr); }
  void OnPointed(Entity*) override { HideUnlessIdle(); }
  void OnRobbed(Entity*, float) override { HideUnlessIdle(); }
  void OnNurseAction(Entity* nurse) override;
  void OnPoliceChase(Entity* police) override;
  void Update(float dt) override;
  // False, changing nothing, for hiding without a "Hide" action.
  bool SetState(int state, Entity* target) override;
  void ApplyDefaultState() override;

  float GetHiddenTimer() const { return hiddenTimer_; }

private:
  void HideUnlessIdle();
  void UpdateArrow();
  void Watch();

  float hiddenTimer_ = 0;
};
