#pragma once
#include "game/ai/AIAgent.h"
#include "game/entities/EntityEffects.h"
#include "game/global/GVar.h"

#include <cstdarg>
#include <initializer_list>
#include <memory>

class Entity;
class WalkChar;
class WalkCharControl;
class cAICharControl;

extern GVarInt gvDepthPathRouteInDoorAI;  // "DepthPathRouteInDoorAI"
extern GVarFloat gvDistMaxCheckReposAI;   // "DistMaxCheckReposAI"
extern GVarFloat gvDistMinCheckReposAI;   // "DistMinCheckReposAI"
extern GVarFloat gvDistMinCheckPauseAI;   // "DistMinCheckPauseAI"
extern GVarFloat gvDistMaxCheckPauseAI;   // "DistMaxCheckPauseAI"
extern GVarFloat gvDistRadPauseCharAI;    // "DistRadPauseCharAI"
extern GVarFloat gvMinTimeStopTempCharAI; // "MinTimeStopTempCharAI"
extern GVarFloat gvMinTimeStoppedCharAI;  // "MinTimeStoppedCharAI"
extern GVarInt gvMinNumTalksCharAI;       // "MinNumTalksCharAI"
extern GVarFloat gvMinTalkCharAI;         // "MinTalkCharAI"
extern GVarFloat gvAngAttackBackCharAI;   // "AngAttackBackCharAI"

// States of a character agent, as scripts and logics order them.
enum AICharState {
  STATIC_CHAR = 0,
  IN_ROUTE_CHAR = 1,
  CHASE_WITH_ACTION_CHAR = 2,
  CHASE_WITHOUT_ACTION_CHAR = 3,
  GO_TO_CHAR = 4,
  GET_AWAY_CHAR = 5,
  PATROL_ZONE_CHAR = 6,
  CHASE_WITH_ACTION_BACK_CHAR = 7,
  ORIENT_DINAMIC_OBJECTIVE_CHAR = 8,
  ORIENT_DINAMIC_OBJECTIVE_WITH_ACTION_CHAR = 9,
  STATIC_WITH_ACTION_CHAR = 10,
  LOST_PATH_CHAR = 11,
  LOST_PATH_CHASE_CHAR = 12,
  STATIC_LOST_CHAR = 13,
  STATIC_OBJ_NOT_ACCESS_CHAR = 14,
  STATIC_CHANGE_STATE_CHAR = 15,
  NO_PENDING_CHAR = 16,
};

// What the agent hands its control for each state.
enum AICharControlState {
  STOPPED_CHAR = 0,
  PAUSED_CONTROL_CHAR = 1,
  STOPPED_WITH_ACTION_CHAR = 2,
  FINISHING_LINE_CHAR = 3,
  FINISHING_LINE_DIRECT_CHAR = 4,
  INT_CHASE_WITH_ACTION_CHAR = 5,
  INT_CHASE_WITHOUT_ACTION_CHAR = 6,
  STOPPED_ORIENT_STATIC_CHAR = 7,
  INT_CHASE_WITH_ACTION_BACK_CHAR = 8,
  STOPPED_ORIENT_DINAMIC_CHAR = 9,
  STOPPED_ORIENT_DINAMIC_WITH_ACTION_CHAR = 10,
  FOLLOW_THE_PATH_CHAR = 11,
  STATE_INTERN_RELAX_CHAR = 12,
  TALK_TO_CHAR = 13,
};

// A whole state: what a deferred request waits with, what a stop or a lost
// path resumes.
struct AICharStateRecord {
  int state = NO_PENDING_CHAR;
  int controlState = STOPPED_CHAR;
  Vector3 target{0, 0, 0};
  float arrivalRadius = 0;
  float speed = 0;
  char objectiveName[128] = "";
  Vector3 lookAt{0, 0, 0};
  bool firstRouteFlag = false;
  bool routeFlag = false;
  Vector3 patrolCentre{0, 0, 0};
  float patrolRadius = 0;
  int actionMode = 0;
  float timeInState = 0;
  bool changeInProgress = false;
  bool stateChanged = false;
  bool orientFlag = false;
};

// Called by the character AI after it has repositioned a character (none by
// default); true means handled.
using CharRepositionHookFn = bool (*)(Entity* character);
extern CharRepositionHookFn CharRepositionHook;

// The AI agent of a walking character: takes state requests (deferred
// ones wait for the character group's gate), turns each state into a
// control state for its motion control, and reacts to the control's events.
class cAIChar : public cAIAgent {
public:
  // A null character is refused: logged, and the program ends. The
  // behaviour record's pathfinding value must be 0.
  cAIChar(WalkChar* entity, const int* behaviour);
  ~cAIChar() override;

  void Update(float dt) override;
  void UpdateTime(float dt) override;
  void DrawDebug() override;
  // "Repos": 0 off, 1 on, 2 on and now; read gives 0 or 1. "State" reads
  // the state.
  bool GetSetInt(const char* name, int* value, bool set) override;
  bool OnEvent(int event) override;
  bool IsMoving() override;

  // Requests with the arguments of the state (C variadic: floats as
  // doubles, flags as ints, objectives as Entity*).
  bool SetState(int state, ...);
  bool ForceState(int state, ...);
  bool ApplyStateRecord(const AICharStateRecord& record);
  void SetControlState(int controlState, ...);
  int GetState() const { return state; }
  int GetControlState() const { return controlState; }
  // The names of the current state and control state; a buffer of at
  // least 64 bytes.
  void GetStateName(char* buffer) const;
  void GetControlStateName(char* buffer) const;
  static const char* StateName(int state);
  static const char* ControlStateName(int controlState);
  const AICharStateRecord& GetPendingRecord() const { return pending; }
  const AICharStateRecord& GetPrevStateRecord() const { return previous; }
  cAICharControl* GetControl() const { return control.get(); }
  bool IsDirectToObjective() const;
  bool IsObjectiveInSight() const { return IsDirectToObjective(); }
  bool EnableReposition(bool enable, bool now);
  bool IsRepositionEnabled() const { return repositionEnabled; }
  bool IsTalking() const { return talking; }
  static bool IsDeferrableState(int s) { return s >= 1 && s <= 10; }
  bool Reposition(float minDist, float maxDist, bool strict);
  void SetPaused(bool on);
  int GetActionMode() const { return actionMode; }
  // Whether the state did not change: objective states need a live
  // objective (event 3 otherwise).
  bool CheckObjective();
  // The action button: mode 0 releases it (at once), mode 1 attacks.
  void SetActionMode(int mode);
  void UpdateAction(float dt);
  // False (event 3, logged) when attacking an objective that is gone.
  bool CheckIntensiveAction();
  // Unpauses when switched off.
  void SetPauseCheck(bool on);
  bool IsPauseCheckOn() const { return pauseCheck; }
  WalkChar* GetCharacter() const { return character; }
  const EntityLink& ObjectiveLink() const { return objective; }
  EntityLink& ObjectiveLinkRef() { return objective; }
  // The action button: the decision of one 0.2-s period while attacking,
  // the release while not, and a hook run after every action update.
  virtual void UpdateActionFlag();
  virtual void ReleaseAction();
  virtual void OnActionUpdate() {}
  float GetAttackTime() const { return attackTime; }
  float GetObjectiveIdleTime() const { return objectiveIdleTime; }
  // Whether a chase holds its objective in straight reach within the far
  // edge of the action band.
  bool IsObjectiveInRange() const;

protected:
  // The parsed arguments of one request.
  struct Request {
    float speed = 0;
    bool flag = false;
    Entity* objective = nullptr;
    Vector3 target{0, 0, 0};
    Vector3 lookAt{0, 0, 0};
    float radius = 0;
  };
  struct ControlArgs {
    Vector3 point{0, 0, 0};
    float radius = 0;
    float speed = 0;
    bool flagA = false;
    bool flagB = false;
    Entity* partner = nullptr;
  };
  static Request ReadRequest(int state, va_list* args);
  virtual bool TakeRequest(int state, const Request& r, bool force);
  bool ChangeState(int state, const Request& r);
  void BeginState(int state);
  void EnterState(int state, const Request& r, bool& ok);
  void ChangeControlState(int controlState, const ControlArgs& a);
  void RouteAlong(const Vector3& direction, bool a, bool b);
  void SaveStateRecord(AICharStateRecord& record) const;
  void RestoreStateRecord(const AICharStateRecord& record);
  virtual void SetDistanceBands();
  virtual void RefreshDistanceBands() { SetDistanceBands(); }
  // Per-frame checks and the 0.5-s state ticks.
  bool CheckObjectiveAlive();
  bool CheckInRoute();
  bool CheckPatrol();
  bool CheckLostPath();
  void CheckPause();
  void CheckReposition();
  static bool CanReposition(int s) { return s == 1 || s == 6 || s == 10 || s == 13 || s == 14; }
  void ResumeAfterReposition();
  void UpdatePeriodic();
  void TickState();
  void TickInRoute();
  void TickPatrol();
  void TickLostPath();
  void TickLostPathChase();
  // Random stops and relaxing of a walker on its route.
  void TickRandomStop();
  void TickStoppedInRoute();
  void TickStoppedOnPatrol();
  void TickRelax();
  void Resume();
  bool CurrentActionIs(std::initializer_list<const char*> names) const;
  void PlayAction(const char* name);
  // Conversations between two walkers on their routes.
  void CheckStartTalk();
  Entity* GetCollidePartner() const;
  void TalkTick();
  void EndTalk();
  // The attack clocks and the 0.2-s decision of the button.
  void UpdateAttack(float dt);
  bool SpeedOnlyShortcut(int newState, float newSpeed);
  // What the action decisions read: the priority and fly flag of the
  // character's action on its first channel (0 and false without one), the
  // objective's distance over x, y, z and over x, z (0 without one).
  int ActionPriority() const;
  bool ActionUsesFlyDisp() const;
  float ObjectiveDistance() const;
  float ObjectiveDistanceFlat() const;
  void PressAction(bool pressed);
  bool OnEventDefault(int event);
  bool OnStateEvent(int event);
  void Forward(Vector3& out) const;
  bool GateOpen() const;
  void MarkGateOpen() const;
  void RestartGate() const;
  void RestartState();

  AICharStateRecord pending;
  WalkChar* character;
  WalkCharControl* input;
  std::unique_ptr<cAICharControl> control;
  int behaviourPathfinding = 0;
  int state = STATIC_CHAR;
  int controlState = STOPPED_CHAR;
  int actionMode = 0;
  float actionBand[2] = {0, 0};
  float chaseBand[2] = {0, 0};
  bool routeFlag = false;
  bool pauseCheck = false;
  AICharStateRecord resume;
  AICharStateRecord previous;
  bool talking = false;
  bool talkStarted = false;
  int talkCount = 0;
  float routeTime = 0;
  bool orientFlag = false;
  cCountdown pauseCountdown{1.0f};
  cCountdown reposCountdown{1.0f};
  cCountdown actionCountdown{0.2f};
  cCountdown lostPathCountdown{0.2f};
  // Read by the kind agents.
  float objectiveIdleTime = 0;
  float attackTime = 0;
  int talkRun = 0;
  int lastTalkAnim = -1;
};

// The agent of a character kind is made through the hook CreateKindAI of
// game/entities/EntityEffects.h.
