#pragma once
#include "game/global/GVar.h"
#include "game/logic/Chars/GenCharLogic.h"

extern GVarInt gvLittlePoliceAsksForMoney;                   // "LittlePoliceAsksForMoney"
extern GVarFloat gvLittlePoliceMaxDistFar;                   // "LittlePoliceMaxDistFar"
extern GVarFloat gvLittlePoliceStopAcusingMaxDistFromUser;   // "LittlePoliceStopAcusingMaxDistFromUser"
extern GVarFloat gvLittlePoliceChasingTime;                  // "LittlePoliceChasingTime"
extern GVarFloat gvMainMissionStopDist;                      // "MainMissionStopDist"

// A small police officer: patrols, raises the alarm on a user who wears a
// character the police does not tolerate and accuses him, chases accused
// characters, stops other characters, accosts the user for a bribe (offering
// the talk options on its arrow) and, on a script's order, leads the user
// towards the main mission. Its siren lights pulse while the alarm is on.
class cPoliceLogic : public cGenCharLogic {
public:
  // Chasing while the user stays out of sight, or leading him while he lags.
  static constexpr float kLeadPatience = 5.0f;
  static constexpr float kLeadLagDistance = 2000.0f;
  static constexpr float kBribeReach = 500.0f;

  explicit cPoliceLogic(WalkChar* parent);

  bool GetSetInt(const char* name, int* value, bool set) override;
  void OnAttacked(Entity* attacker) override;
  void OnPointed(Entity* accuser) override;
  bool PaysPolice(Entity* police) override;
  void Update(float dt) override;
  bool SetState(int state, Entity* target) override;
  void SetIdle(bool idle) override;
  void OrderAlert(cAIChar* ai) override;
  Entity* ChooseAttackTarget() override;
  bool IsAttackDone() override;
  void OrderGetIt(cAIChar* ai, Entity* target) override;
  void UpdateGetIt(cAIChar* ai, float dt) override;
  // Watches the user and fills the view cone the radar shows.
  virtual void WatchUser();

  // Sends the officer towards the main mission target; true when it goes.
  bool GotoMainMission();
  int GetPoliceResult() const { return policeResult_; }
  bool ShowsBribeOptions() const { return bribeShown_; }

  // Cleared when the officer questions someone, -1 when the questioned user
  // refused: the questioning's end then raises the alarm.
  int listen = 0;

private:
  // Usable unless locked, alarmed or attacking without offering a bribe;
  // red while the alarm is on.
  void ShowPoliceArrowState(bool taken);
  bool Sees(Entity* entity, float distance) const;
  bool IsAccostingUser(Entity* user) const;
  void UpdateBribeOptions(Entity* user);
  void ShowBribeOptions(bool wanted);
  void UpdateSiren(float dt);
  void UpdateAcuse(Entity* user, float dt);
  void UpdateStop(Entity* user);
  void UpdateChaseStopped(Entity* user);
  // The stop rules shared by stopping and chasing a character: its logic,
  // or null when the officer gave up (and took its default state).
  cBaseLogic* StoppedLogic(Entity* user);
  bool FarFromOrigin() const;

  float sirenTimer_;
  float chaseTimer_ = 0;
  bool bribeShown_ = false;
  int policeResult_ = 0;
  // Whether the AI took the latest move towards the main mission; one for
  // all officers.
  static bool s_getItAccepted;
};
