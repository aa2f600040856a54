#pragma once
#include "game/entities/Entity.h"
#include "game/global/Countdown.h"
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"
#include "game/global/Random.h"

#include <list>
#include <vector>

class cAIChar;
class cAStar;
class Entity;
class WalkChar;
class WalkCharControl;

extern GVarFloat gvOffsetAngOrientCharAI;       // "OffsetAngOrientCharAI"
extern GVarFloat gvDistNextPosGoTargetCharAI;   // "DistNextPosGoTargetCharAI"
extern GVarFloat gvMinAngleSearchPointCharAI;   // "MinAngleSearchPointCharAI"
extern GVarFloat gvFactorDistTestColCharAI;     // "FactorDistTestColCharAI"
extern GVarFloat gvFactorDistTestColBackCharAI; // "FactorDistTestColBackCharAI"
extern GVarInt gvShowShirkAI;                   // "ShowShirkAI"
extern GVarFloat gvDistShirkCharAI;             // "DistShirkCharAI"
extern GVarFloat gvMarginCollCharAI;            // "MarginCollCharAI"
extern GVarFloat gvMarginDetectCollCharAI;      // "MarginDetectCollCharAI"
extern GVarFloat gvTimeEventCollCharAI;         // "TimeEventCollCharAI"
extern GVarFloat gvTimeStopCollCharAI;          // "TimeStopCollCharAI"
extern GVarFloat gvTimeTestCollCharAI;          // "TimeTestCollCharAI"
extern GVarFloat gvTimeBetweenEventCollCharAI;  // "TimeBetweenEventCollCharAI"
extern GVarFloat gvTimeStrafeLostObjCharAI;     // "TimeStrafeLostObjCharAI"

// The modes of a character control.
enum CharControlMode {
  CTRL_STOPPED = 0,
  CTRL_FINISHING_LINE = 1,
  CTRL_FINISHING_LINE_DIRECT = 2,
  CTRL_CHASE = 3,
  CTRL_CHASE_BACK = 4,
  CTRL_ORIENT_STATIC = 5,
  CTRL_ORIENT_DYNAMIC = 6,
  CTRL_FOLLOW_THE_PATH = 7,
};

// What a control reports to its agent.
enum CharControlEvent {
  CTRL_EV_NO_PATH = 0,
  CTRL_EV_OFF_GRAPH = 1,
  CTRL_EV_ARRIVED = 2,
  CTRL_EV_OBJECTIVE_DIED = 3,
  CTRL_EV_NEAR_DESTINATION = 4,
  CTRL_EV_FINAL_LEG = 5,
  CTRL_EV_ORIENTED = 6,
  CTRL_EV_BLOCKED_BY_AGENT = 10,
};

// The arguments of a mode: the point (or direction) and radius and speed
// of the route modes, the bands of a chase, and the two flags of the path
// mode (flag A also: keep the distance, in the dynamic orientation).
struct CharModeArgs {
  Vector3 point{0, 0, 0};
  float radius = 0;
  float speed = 0;
  float nearBand = 0;
  float farBand = 0;
  bool flagA = false;
  bool flagB = false;
};

// Turns a character agent's orders into the turn, walk and strafe axes of
// its character, as a player's input would: plans and follows routes
// (pulling the string to the farthest point it can walk to), faces points
// and objectives, and reports arrivals and failures to the agent as events.
// What depends on walking or flying is left to the derived controls.
class cAICharControl {
public:
  static const Vector3 kUnset;

  // A null character or agent is refused: logged, and the program ends.
  cAICharControl(WalkChar* entity, cAIChar* agent, const int* behaviour);
  virtual ~cAICharControl();

  virtual void DrawDebug();
  int GetWalkState() const { return m_WalkState; }
  int GetCircleSide() const { return m_CircleSide; }
  int GetMode() const { return m_Mode; }
  // False when the agent's objective check or the control's own changed
  // the state.
  virtual bool Update(float dt);
  // Resets the mode's fields and starts it; the route modes answer whether
  // they could start.
  virtual bool SetMode(int mode, const CharModeArgs& args);
  void Stop();
  void SetPaused(bool paused);
  void ClearInput();
  bool IsDirectToObjective() const { return m_DirectToObjective; }
  bool IsObjectiveInSight() const { return m_DirectToObjective; }
  const Vector3& GetSteerPoint() const { return m_SteerPoint; }
  const Vector3& GetDestination() const { return m_Destination; }
  const std::vector<Vector3>& GetRoute() const { return m_Route; }
  virtual bool CanGo(const Vector3& from, const Vector3& to, float radius) = 0;
  virtual bool CanSee(const Vector3& from, const Vector3& to) = 0;
  virtual bool CanGoBack(const Vector3& from, const Vector3& to, float radius) = 0;
  const Vector3& GetLastCheckPos() const { return m_LastCheckPos; }
  void ClearLastCheckPos() { m_LastCheckPos = kUnset; }
  void SetSpeed(float speed);
  bool IsWaitingForAgent() const { return m_ShirkWaiting; }
  int GetShirkSide() const { return m_ShirkSide; }
  bool HasNearAgents() const { return m_NearAgents; }
  Entity* GetCollisionPartner() const { return m_CollisionPartner.Get(); }
  // The horizontal side of the walk towards the steer point: side 1 to
  // the right of it, side 2 to the left, 0 none.
  Vector3 GetSideDirection(int side) const;
  // Whether a strafe to a side (1, 2; 3 up and 4 down for flyers) would
  // run into the map.
  virtual bool IsStrafeBlocked(int side);
  // Whether another walking character stands near (a proximity query).
  bool AreAgentsNear();

  // The walking characters a proximity query found, shared by all
  // controls and valid until the next query of any of them.
  struct NearWalkerTable {
    static constexpr int kMaxWalkers = 20;
    WalkChar* walkers[kMaxWalkers] = {};
    int count = 0;
    WalkChar* asker = nullptr;
  };
  static NearWalkerTable s_NearWalkers;
  virtual void UpdateKindParams() {}
  virtual void SetTurnParams(float speed);
  float GetTurnGain() const { return m_TurnGain; }
  float GetTurnStep() const { return m_TurnStep; }
  float GetSpeed() const { return m_Speed; }

protected:
  bool RaiseEvent(int event);
  bool StateChanged() const;
  void Position(Vector3& out) const;
  void Angles(Vector3& out) const;
  Entity* Objective() const;
  // The objective (null without one) with the control's position, the
  // objective's and the control's distance between them.
  Entity* ObjectiveFrom(Vector3& position, Vector3& target, float& distance) const;
  float CollisionRadius(Entity* e) const;

  // What walking or flying decides.
  virtual bool CanGoToDestination(const Vector3& from, const Vector3& to, float radius) = 0;
  virtual float Distance(const Vector3& a, const Vector3& b) const = 0;
  virtual bool PlanRoute(const Vector3& point) = 0;
  virtual void JitterRoutePoint(int index) = 0;
  virtual void Turn() = 0;
  virtual bool PlanPathAlongDirection() = 0;
  virtual void KeepChaseDistance() = 0;
  // Drops the vertical part of a direction where the walker's tests and
  // turns ignore it.
  virtual Vector3 Planar(const Vector3& v) const { return v; }

  // Arrival events while steering at the destination: arrived within the
  // arrival radius, near within four, else the final leg.
  void CheckArrival();
  // The arcs of the last side-step tests, for the character named by
  // NameDebugShirkAI (every one while it is empty).
  void DrawShirkArcs();
  // Whether the walker lies near the line from the route point to the
  // destination (within 22.5 degrees).
  bool IsOnRouteLine();
  // The route from the searcher (destination first, walker last), turned
  // to run from the walker; the events of a failed search.
  bool PlanRouteWith(cAStar* search, const Vector3& point, float height);
  // Takes a wandering path (first point first) as the route.
  bool AcceptPath(bool found, const std::list<Vector3>& path);
  // Moves the route point at `index` (never the destination) by up to 150
  // on x and z, and on y with `vertical`, to a spot where the body touches
  // nothing and from which `canGo` reaches the current route point and the
  // point after it; three tries, else the point stays.
  template <class CanGoFn> void JitterRoutePointWith(int index, bool vertical, CanGoFn canGo);
  bool IsBodyFreeAt(const Vector3& p) const;
  virtual bool UpdateChaseRoute();
  // The chase's route refresh: the planned point counts as reached within
  // 200 on x and z (and y with `arriveOnHeight`); `consultForce` lets the
  // kind's ForceDirectChase choose the straight-way test.
  bool RefreshChaseRoute(bool arriveOnHeight, bool consultForce);

  // The turn law towards the angles of `away` (a vector from the target
  // to the character), with the gain and change limit given.
  void TurnTowards(const Vector3& away, float gain, float step);
  virtual void TurnToSteerPoint();
  virtual void TurnToObjective();
  void WalkForward();
  bool CheckIntensive();
  bool CheckSegmentBlocked();

  void StartOrientStatic(const Vector3& direction);
  bool UpdateOrientStatic();
  void CheckFacingDirection();
  void StartOrientDynamic(bool keepDistance);
  bool UpdateOrientDynamic();
  void CheckFacingObjective();
  void KeepDistanceDynamic();

  bool StartFinishingLine(const Vector3& point, float radius, float speed);
  bool StartFinishingLineDirect(const Vector3& point, float radius, float speed);
  bool SetDirectRoute(const Vector3& point);
  bool UpdateFinishingLine();
  bool UpdateFinishingLineDirect();
  bool StartFollowThePath(const Vector3& direction, float radius, float speed, bool a, bool b);
  bool UpdateFollowThePath();
  bool FollowRoute();
  bool FollowThePath();
  bool CheckPartialRouteEnd();
  // The steer point, else the route point or one of the two before it,
  // when the walker can go there.
  bool RecoverSteerPoint();
  bool ValidateSteerPoint();
  bool ValidateSteerPointPath();
  void AdvanceSteerPoint();
  void AdvanceWhenNear();
  // Halves the way from the reachable `reachable` towards `unreachable`
  // while the angle between them at the walker is wide enough.
  void BisectTowards(Vector3 reachable, Vector3 unreachable, bool keepSearching);
  bool IsAtLastRoutePoint() const;
  bool HasRoutePoint() const { return m_RouteIndex >= 0 && m_RouteIndex < int(m_Route.size()); }
  const Vector3& RoutePoint() const { return m_Route[size_t(m_RouteIndex)]; }

  // Chasing, in its own file: routes to the objective while it is out of
  // straight reach, a band kept while in it, strafes when the line is
  // lost during an action, and circling to its back.
  bool StartChase(float nearBand, float farBand, float speed);
  bool UpdateChase();
  bool UpdateChaseBack();
  // One update of either chase; the back chase circles while straight.
  bool ChaseStep(bool toBack);
  bool StrafeStep(float dt);
  virtual bool CheckStrafe();
  void ApplyStrafe();
  virtual void CircleToBack();
  // The circling step; `sideEnds` drops the circling side as well,
  // `mayChooseSide` lets leaving the band arm a new side, and
  // `levelsFlight` zeroes the vertical strafe axis.
  void CircleToBackWith(bool sideEnds, bool mayChooseSide, bool levelsFlight);
  bool ChooseCircleSide(float radius);
  // Kind controls may force the straight chase beyond the far band.
  virtual bool ForceDirectChase() { return false; }
  // The collision step while chasing straight; kind controls extend it.
  virtual void ChaseCollisionStep() { UpdateAgentCollision(); }
  // Whether the chase strafes beside the objective at all.
  virtual bool ChaseStrafes() const { return true; }
  void ChaseWalk() { WalkForward(); }
  virtual bool UpdateChaseBackRoute() { return UpdateChaseRoute(); }
  // The objective's backward direction, level and not normalised.
  Vector3 ObjectiveBackward() const;

  // Giving way between walkers, in its own file.
  void UpdateAgentCollision();
  bool DetectNearAgents();
  bool TestAgent(Entity* other, bool& ahead);
  void TestContactAgent();
  void LinkPartner(Entity* other);
  int PreferredSide(const Vector3& a, const Vector3& w) const;
  // Fills the shared table with the walking characters near this one.
  void QueryNearWalkers();
  // The geometry of giving way, measured with the control's own distance.
  virtual float GetShirkDistance(Entity* other);
  virtual float GetAgentTestRadius(Entity* other);
  virtual bool IsAgentAhead(Entity* other, Vector3& a, Vector3& w);
  virtual bool IsPointInShirkZone(const Vector3& point, Entity* other);
  virtual bool IsAgentBeyondShirkZone(Entity* other);
  // Whether walking around the other walker on that side is free.
  virtual bool CanShirk(int side, Entity* other, bool testMap, float mapRadius, bool testAgents, float agentRadius,
                        bool shortArc);
  // Arc walks around a centre from a start to an end direction (the long
  // way around without `shortArc`); the walking and flying controls say
  // what is free. Unknown space is not.
  virtual bool IsArcFreeOfMap(const Vector3&, const Vector3&, const Vector3&, float, bool, bool) { return false; }
  virtual bool IsArcFreeOfAgents(const Vector3&, const Vector3&, const Vector3&, float, bool, bool) { return false; }
  // The points of such an arc, about `step` radians apart, into
  // m_ArcPoints; only the end point when the step is not positive.
  void BuildArcPoints(const Vector3& centre, const Vector3& start, const Vector3& end, float radius, bool sense,
                      bool shortArc, float step);

  cCountdown m_TimerKeepDistance{0.2f};
  cCountdown m_TimerPlayerCheck{0.2f};
  cCountdown m_TimerSegment{0.2f};
  cCountdown m_TimerRoute{0.1333f};
  cCountdown m_TimerPartialReplan{3.0f};
  cCountdown m_TimerChaseNear{0.2f};
  cCountdown m_TimerChaseSwitch{0.2f};
  cCountdown m_TimerChaseArrive{0.2f};
  cCountdown m_TimerChaseReplan{5.0f};
  cAIChar* m_Agent;
  WalkChar* m_Entity;
  WalkCharControl* m_Input;
  float m_BodyRadius = 0;
  float m_ArrivalRadius = 0;
  float m_Dt = 0;
  float m_PitchError = 0, m_YawError = 0;
  Vector3 m_Destination{0, 0, 0};
  int m_Mode = CTRL_STOPPED, m_PrevMode = CTRL_STOPPED;
  int m_StupidPathfinding = 0;
  float m_PrevPitchTurn = 0, m_PrevYawTurn = 0;
  float m_TurnGain = 0, m_TurnStep = 0;
  int m_WalkState = 0;
  int m_StrafeSide = 0;
  int m_CircleSide = 0;
  bool m_SegmentBlocked = false;
  Vector3 m_LastCheckPos = kUnset;
  bool m_Paused = false;
  bool m_SteerFallback = false;
  bool m_ShirkWaiting = false;
  float m_Speed = 0;
  Vector3 m_SteerPoint{0, 0, 0};
  std::vector<Vector3> m_Route;
  int m_RouteIndex = -1;
  float m_PitchTurn = 0, m_YawTurn = 0;
  bool m_SteerUnreachable = false;
  EntityLink* m_Objective = nullptr;
  float m_FarBand = 0, m_NearBand = 0;
  bool m_DirectToObjective = false;
  int m_StartPass = 0;
  bool m_PartialStop = false;
  float m_OrientTurnGain = 15, m_OrientTurnStep = 1;
  Vector3 m_OrientDir{-1, -1, -1};
  bool m_KeepDistance = false;
  bool m_PathFlagA = false, m_PathFlagB = true;
  Vector3 m_PathDir{-1, -1, -1};
  int m_PathState = -1;
  std::vector<Vector3> m_CanGoLines;
  cCountdown m_TimerCollision{0.1333f};
  float m_TimeSinceEvent = 0, m_TimeSinceWait = 0, m_TimeSinceSideStep = 0;
  EntityLink m_CollisionPartner{this};
  bool m_PartnerLinked = false;
  int m_ShirkSide = 0;
  bool m_ShirkBlocked = false;
  Vector3 m_ShirkFacing{0, 0, 0};
  bool m_NearAgents = false;
  std::vector<Vector3> m_ShirkArcMap, m_ShirkArcAgents, m_ArcPoints;
  EntityLink m_ObjectiveEntity{this};
  bool m_StrafeActive = false;
  float m_StrafeTime = 0;
  Vector3 m_StrafeSelfPos{0, 0, 0}, m_StrafeObjPos{0, 0, 0};
  cCountdown m_TimerStrafe{0.2f};
  bool m_CircleNewSide = true;
  Vector3 m_ObjectiveHeading{0, 0, 0}, m_ObjectiveLastPos{0, 0, 0};
  cCountdown m_TimerCircle{0.2f};
  // The character's life at construction and at each mode change.
  int m_LastLife = 0;
  // The segments of the last successful obstacle probes, for the debug view.
  Vector3 m_ProbeSegments[9][2] = {};
};

template <class CanGoFn> void cAICharControl::JitterRoutePointWith(int index, bool vertical, CanGoFn canGo) {
  if (index < 0 || index >= int(m_Route.size()) || !HasRoutePoint()) return;
  const Vector3 p = m_Route[size_t(index)];
  if (Vector3::Equal(p, m_Destination)) return;
  const bool hasNext = index + 1 < int(m_Route.size());
  for (int attempt = 0; attempt < 3; ++attempt) {
    const float dx = RandomInRange(-150, 150), dy = vertical ? RandomInRange(-150, 150) : 0.0f;
    const Vector3 c{p.x + dx, p.y + dy, p.z + RandomInRange(-150, 150)};
    if (!IsBodyFreeAt(c) || !canGo(c, RoutePoint())) continue;
    if (hasNext && !canGo(c, m_Route[size_t(index + 1)])) continue;
    m_Route[size_t(index)] = c;
    return;
  }
}

// The control of a character of the named action class that walks (2D)
// or flies (3D).
cAICharControl* CreateCharControl(WalkChar* entity, cAIChar* agent, const int* behaviour, bool flies);
