#pragma once
#include "game/ai/Vehicle/AIVehicleTypes.h"
#include "game/global/Countdown.h"
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

#include <list>

class Car;
class cAIVehicle;
class EntityLink;
class VehicleControl;

extern GVarString gvShowVehAI;            // "ShowVehAI"
extern GVarFloat gvTimeMaxReachBoostAI;   // "TimeMaxReachBoostAI"
extern GVarFloat gvDistBoostAI;           // "DistBoostAI"
extern GVarFloat gvVelTurnAI;             // "VelTurnAI"
extern GVarFloat gvDistBrakeObjAI;        // "DistBrakeObjAI"
extern GVarFloat gvTimeReactTurnAI;       // "TimeReactTurnAI"
extern GVarFloat gvLimVelTurnObjectiveAI; // "LimVelTurnObjectiveAI"
extern GVarInt gvDepthSearchPosGoAI;      // "DepthSearchPosGoAI"
extern GVarFloat gvMinAngleSearchPointAI; // "MinAngleSearchPointAI"
extern GVarFloat gvDecVelBrakeAI;         // "DecVelBrakeAI"

// The pilot of an AI ship: plans routes on the 3D path graph, keeps a route
// point and a steer point, looks ahead along the route for the furthest
// point it reaches in a straight line, and turns that into the ship's
// control record (turns, thrust, strafes, boost) every update. It tells its
// agent when the objective is reached, near, far, unreachable or gone.
class cAIVehicleControl {
public:
  enum Mode { CTRL_STOP = 0, CTRL_GO_TO = 1, CTRL_GO_DIRECT = 2, CTRL_CHASE = 3, CTRL_AIM = 6, CTRL_ROAM = 7 };
  // The arguments of a mode (each mode reads its own).
  struct ModeArgs : VehicleMoveArgs {
    bool evade = false;
    bool roamContinue = false;
    bool roamFlag = true;
    float chaseNear = 0;
    float chaseFar = 0;
  };

  cAIVehicleControl(Car* ship, cAIVehicle* agent, const VehicleControlBehaviour* behaviour);
  virtual ~cAIVehicleControl() = default;

  void SetDriftAllowed(bool on) { driftAllowed = on; }
  VehicleControlBehaviour* GetCtrBehav() { return &ctrBehav; }
  VehicleControlBehaviour* GetDefaultCtrBehav() { return &ctrBehavDefault; }
  void UpdateAimFlag();
  // Takes over the behaviour record after it was changed.
  void ApplyBehaviour();
  void DebugDraw();
  void Update(float dt);
  bool SetState(int mode, const ModeArgs& args);
  void Reset();
  void ClearControls();
  bool IsDirect() const { return direct; }
  void SetBoostAllowed(bool on) { boostAllowed = on; }
  bool IsBoostAllowed() const { return boostAllowed; }
  const Vector3& GetSteerPoint() const { return steerPoint; }
  // The nine-line corridor of the ship's radius from a to b is free.
  bool CheckCorridor(const Vector3& a, const Vector3& b);
  const Vector3& GetLastPos() const { return lastPos; }
  void ClearLastPos();
  bool IsEvading() const { return evading; }
  void SetTurnParams(float gain, float step) {
    turnGain = gain;
    turnStep = step;
  }
  void SetSnapTurn(bool on) { snapTurn = on; }
  int GetMode() const { return state; }
  const std::list<Vector3>& GetRoute() const { return route; }
  const Vector3& GetObjective() const { return objective; }
  // The objective-distance events of one update.
  void CheckObjectiveDistance();
  bool CheckIntensive();
  // The ship's nose: (0, 0, -1) turned by its angles.
  Vector3 Forward() const;

  // Laws (one file of their own).
  void SteerTurn();
  void FaceTarget();
  void StrafeToTarget();
  void WanderStrafe();
  bool EvadeWhenHit();
  void ChaseDodge();
  void Throttle();
  void ChaseThrottleDirect();
  void ChaseThrottlePath();
  void ResetEvade();

  static bool IsUnset(const Vector3& v);
  static Vector3 Unset();

protected:
  bool StartGoTo(const ModeArgs& a);
  bool StartGoDirect(const ModeArgs& a);
  bool StartRoam(const ModeArgs& a);
  bool StartChase(const ModeArgs& a);
  bool StartAim();
  void Stop();
  // One A* search from the goal to the ship into the route (a test may
  // stand in for the searcher).
  virtual bool SearchRoute(const Vector3& goal, int skip, bool& pathFound, bool& searchOk, int& pass);
  bool GraphReady() const;
  bool PlanPath(const Vector3& goal);
  bool MakeDirectRoute(const Vector3& goal);
  bool PlanRandomRoute();
  bool UpdateGoTo();
  bool UpdateRoam();
  bool UpdateGoDirect();
  bool UpdateChase();
  bool UpdateAim();
  bool IsSegmentBlocked(const Vector3& a, const Vector3& b, float radius);
  void LookAhead();
  bool ReacquireRoute(bool roam);
  void ShiftRoutePoint(std::list<Vector3>::iterator p);
  void RandomFreePosNearObjective(Vector3& out);
  bool MaintainGoTo(bool chase);
  bool MaintainRoam();
  bool CheckObjectiveBlocked();
  bool MaintainChase();
  bool MaintainAimSight();
  bool IsAtLastRoutePoint() const;
  bool TargetVisible(const Vector3& target);
  void Event(int event);
  Entity* Target() const;
  const Vector3& Position() const;
  float AngleAtShip(const Vector3& a, const Vector3& b) const;
  void TurnTowards(const Vector3& point, float gain, float step);
  void KeepVelocityOnNose();
  void KeepUnderSectorTop();
  float Speed() const;

  bool boostAllowed = false;
  cCountdown strafeTick{0.2f};
  cAIVehicle* agent;
  Car* entity;
  VehicleControl* control;
  float radius;
  float objectiveRadius = 0;
  float dt = 0;
  VehicleControlBehaviour ctrBehav;
  VehicleControlBehaviour ctrBehavDefault;
  Vector3 objective{0, 0, 0};
  int state = CTRL_STOP;
  int prevState = CTRL_STOP;
  float turnVertical = 0;
  float turnHorizontal = 0;
  Vector3 lastPos;
  // Where the ship stood at the last check of the distance to the objective
  // (while steering at it): a fast ship may cross the objective's sphere
  // between two checks.
  Vector3 checkedPos{0, 0, 0};
  bool hasCheckedPos = false;
  float turnGain = 0;
  float turnStep = 0;
  int lifeSnapshot;
  bool snapTurn = true;
  bool driftAllowed = true;
  cCountdown routeTick{0.2f};
  Vector3 steerPoint{0, 0, 0};
  // The objective first, the ship's start last; the ship travels from the
  // back towards the front.
  std::list<Vector3> route;
  std::list<Vector3>::iterator routePoint;
  bool hasRoutePoint = false;
  bool braking = false;
  float cruiseThrottle = 0;
  float brakeThrottle = 0;
  bool routeAdjusted = false;
  bool stopAtObjective = false;
  cCountdown sightTick{0.2f};
  cCountdown lostSightTick{1.0f / 3.0f};
  cCountdown replanTick{5.0f};
  cCountdown targetMoveTick{0.2f};
  cCountdown blockedReplanTick{3.0f};
  EntityLink* objDin = nullptr;
  float chaseFar = 0;
  float chaseNear = 0;
  bool direct = false;
  float strafeTime = 0;
  float strafeDuration = 0;
  float strafeH = 0, strafeV = 0;
  bool retreating = false, approaching = false;
  int goalLinkLevel = 0;
  bool objectiveBlocked = false;
  bool evadeEnabled = false;
  bool evading = false;
  float evadeTime = 0, evadeDuration = 0;
  bool roamContinue = false;
  bool roamFlag = true;
  Vector3 roamDir{-1, -1, -1};
  int roamNode = -1;
  Vector3 corridor[9][2] = {};
};
