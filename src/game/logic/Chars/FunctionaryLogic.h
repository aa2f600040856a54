#pragma once
#include "game/logic/Chars/GenCharLogic.h"
#include "game/pyinterface/PyFunction.h"

class NamedEntityList;

extern GVarString gvDesktopsFunctionaryListName;     // "DesktopsFunctionaryListName"
extern GVarString gvRelaxSeatsFunctionaryListName;   // "RelaxSeatsFunctionaryListName"
extern GVarFloat gvFunctionaryMinTimeToSitDown;      // "FunctionaryMinTimeToSitDown"
extern GVarFloat gvFunctionaryMaxTimeToSitDown;      // "FunctionaryMaxTimeToSitDown"
extern GVarFloat gvFunctionaryMintimeToStopWorking;  // "FunctionaryMintimeToStopWorking"
extern GVarFloat gvFunctionaryMaxtimeToStopWorking;  // "FunctionaryMaxtimeToStopWorking"
extern GVarFloat gvFunctionarySpecialActionStatesTransitionTime; // "FunctionarySpecialActionStatesTransitionTime"
extern GVarFloat gvFunctionaryAssignWorkDistance;    // "FunctionaryAssignWorkDistance"
extern GVarCallback gvOnFunctionaryStartsWorking;    // "OnFunctionaryStartsWorking"

// An office worker: it walks about, after a while takes a free desk from the
// shared desk list, sits at its seat, works, gets up and walks again. It may
// refuse to talk and run away; frightened, it escapes with its own clock
// racing and crawling by turns. The shared desk list always holds the free
// desks: a taken desk leaves it and comes back when released.
class cFunctionaryLogic : public cGenCharLogic {
public:
  explicit cFunctionaryLogic(WalkChar* parent);
  ~cFunctionaryLogic() override;

  bool AllowsArrowUse() override;
  bool GetSetInt(const char* name, int* value, bool set) override;
  bool GetSetFloat(const char* name, double* value, bool set) override;
  bool GetSetString(const char* name, const char** value, bool set) override;
  void OnRobbed(Entity* thief, float amount) override;
  void Update(float dt) override;
  void ResetOrigin(Entity* entity) override;
  bool SetState(int state, Entity* target) override;
  void SetIdle(bool idle) override;
  Entity* ChooseAttackTarget() override { return nullptr; }
  bool IsAttackDone() override { return true; }
  void CancelSpecial(bool byLock) override;

  virtual bool WantsToTalk();
  virtual void GetUp(bool toRelax);
  // The seat orientation of the desk in use.
  virtual Vector3 GetSeatAngles();
  virtual bool HasFastEscape() { return fastEscape_; }
  // Takes the nearest free desk within `maxDistance` (any distance when 0 or
  // less); nothing when a desk is in use.
  virtual void AssignDesktop(float maxDistance);
  virtual void ReleaseDesktop();

  // The forced desk when set, else the assigned one; null without a desk.
  Entity* GetDesk() const;
  float GetTimeToSitDown() const { return timeToSitDown_; }
  float GetTimeToStopWorking() const { return timeToStopWorking_; }
  bool IsEscaping() const { return escapeActive_; }

protected:
  // The desk goes down as its worker leaves it.
  static void LowerDesk(Entity* desk);
  // Forgets the desk without returning it to the list (it can't be sat at).
  void DropUnusableDesk(Entity* desk);
  void TieDesk(Entity* desk) { assignedDesk_.Set(desk); }
  void UntieDesk() { assignedDesk_.Unlink(); }
  bool HasForcedDesk() const { return forcedDesk_.Get() != nullptr; }
  // The shared list of free desks, looked up when not known; null when the
  // level has none.
  static NamedEntityList* DeskList();

private:
  // An escaping worker stays usable, and a user in a functionary's clothes
  // is no reason to refuse.
  void ShowWorkerArrowState(bool taken);
  // Sits down at the desk when the time comes, works, and gets up.
  void StepAtDesk(float dt);
  void DrawTimeToSitDown();
  void DrawTimeToStopWorking();
  void SitDown(Entity* desk);
  void StepWork(float dt);
  void StepEscape(float dt);
  void StartFastPhase();
  void StartSlowPhase();
  void ResetClock();
  void OrderToSeat();

  EntityLink assignedDesk_{this};
  EntityLink forcedDesk_{this};
  float timeToSitDown_ = 0;
  float timeToStopWorking_ = 0;
  float halfWorkTime_ = 0;
  bool workPausePlayed_ = false;
  bool keepWorking_ = false;
  bool escapeActive_ = false;
  bool clockFast_ = false;
  float escapeTransitionTimer_ = 0;
  float escapeTotalTimer_ = 0;
  int stateBeforeEscape_ = GENCHAR_RELAX;
  float probTalkWhenWorking_ = 1.0f;
  float probTalkWhenPlaying_ = 0.0f;
  float probTalkWhenWalking_ = 0.35f;
  float escapeRadiusSqr_ = 0;
  float goToWorkSpeed_;
  bool fastEscape_ = true;
  bool escapeWithinRadius_ = false;
  bool forceSpecialBehaviour_ = false;
  bool forceCancelSpecialBehaviour_ = false;
  bool ignoreBankerAttack_ = false;
  bool stopInRelax_ = true;

  static NamedEntityList* deskList_;
};
