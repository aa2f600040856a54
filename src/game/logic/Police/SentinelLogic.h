#pragma once
#include "game/global/GVar.h"
#include "game/logic/BaseLogic.h"

extern GVarFloat gvSentinelStdFovX;            // "SentinelStdFovX"
extern GVarFloat gvSentinelStdFovY;            // "SentinelStdFovY"
extern GVarFloat gvSentinelStdFar;             // "SentinelStdFar"
extern GVarFloat gvSentinelAcuseTime;          // "SentinelAcuseTime"
extern GVarFloat gvSentinelSuspectTime;        // "SentinelSuspectTime"
extern GVarFloat gvSentinelInspectTime;        // "SentinelInspectTime"
extern GVarFloat gvSentinelGotoTime;           // "SentinelGotoTime"
extern GVarFloat gvSentinelGotoRadius;         // "SentinelGotoRadius"
extern GVarFloat gvSentinelNextGotoTime;       // "SentinelNextGotoTime"
extern GVarFloat gvSentinelRelaxSpeed;         // "SentinelRelaxSpeed"
extern GVarFloat gvSentinelSearchSpeed;        // "SentinelSearchSpeed"
extern GVarFloat gvSentinelAcuseSpeed;         // "SentinelAcuseSpeed"
extern GVarFloat gvSentinelSuspectSpeed;       // "SentinelSuspectSpeed"
extern GVarFloat gvSentinelInspectSpeed;       // "SentinelInspectSpeed"
extern GVarFloat gvSentinelGotoSpeed;          // "SentinelGotoSpeed"
extern GVarFloat gvSentinelAbortyNPCAttDist;   // "SentinelAbortyNPCAttDist"
extern GVarFloat gvSentinelBankerDetect;       // "SentinelBankerDetect"
extern GVarFloat gvSentinelBankerNPCDetect;    // "SentinelBankerNPCDetect"

enum SentinelState {
  SENTINEL_RELAX = 0,
  SENTINEL_SEARCH = 1,
  SENTINEL_ACUSE = 2,
  SENTINEL_INSPECT = 3,
  SENTINEL_SUSPECT = 4,
  SENTINEL_GOTO_WATCH = 5,
  SENTINEL_ATTACK_NPC = 6,
};

// The police watchers indoors: patrol; accuse the player they recognise,
// inspect or suspect a stranger, watch places they are sent to and attack
// characters that misbehave. The indoor police ticks them twice a second and
// tells each whether an earlier one already deals with the player.
class cSentinelLogic : public cBaseLogic {
public:
  explicit cSentinelLogic(WalkChar* parent);

  bool CanListen(Entity*) override { return true; }
  void OnAttacked(Entity* attacker) override;
  void OnPointed(Entity* accuser) override { OnAttacked(accuser); }
  void OnRobbed(Entity* thief, float amount) override;
  void OnSpecialAttack(Entity* attacker) override;
  void OnNurseAction(Entity*) override {}
  bool PaysPolice(Entity* police) override;
  void OnPoliceChase(Entity* police) override;
  bool SetState(int state, Entity* target) override;
  void ApplyDefaultState() override { SetState(SENTINEL_RELAX, nullptr); }

  bool SeesPlayer() const { return seesPlayer_; }
  void Tick(float dt, bool anotherBusy);
  void CallOff();
  void GoToWatch(const Vector3& position);
  float GetStateTimer() const { return stateTimer_; }
  // Accusing, inspecting or suspecting: dealing with the player.
  bool DealsWithPlayer() const;

private:
  void Status(Entity* player);
  void StatusInspect(Entity* player);
  void StatusWatch();
  void StatusAttackNPC();
  void AccuseOnSight(Entity* player);

  float stateTimer_ = 0;
  bool seesPlayer_ = false;
};

// The logic creator of the "Sentinel" group.
cLogic* CreateSentinelLogic(Entity* entity);
// The Sentinel state names by number; "" outside the table.
const char* SentinelStateName(int state);
