/*
 * Drives one walking character for its AI agent by writing the turn, walk and strafe axes of the
 * character's control. SetMode clears the state of the last mode and starts the new one; Update
 * then runs one step of it, after checks that can hold the step back. The route modes plan a list
 * of points, move a steer point along it, and turn and walk towards that point, while the orient
 * modes turn towards a direction or the objective. Results go to the agent as events, which may
 * change its state in the middle of a step, so several updates test StateChanged before they write
 * the axes.
 */
#include "game/ai/Char/AICharControl.h"

#include "game/ai/AI.h"
#include "game/ai/Char/AIChar.h"
#include "game/ai/Paths/AStar.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/ai/Paths/PointGraph.h"
#include "game/engine3d/DebugUtils.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Check.h"
#include "game/global/Log.h"

#include <cfloat>
#include <cmath>
#include <cstring>

GVarString gvShowCharAI("ShowCharAI", 4, "", "Show Features character.\n");
GVarInt gvShowShirkAI("ShowShirkAI", 4, 0, "Show info shirk.\n");
GVarString gvNameDebugShirkAI("NameDebugShirkAI", 4, "", "Show info shirk agent.\n");
GVarFloat gvDistShirkCharAI("DistShirkCharAI", 4, 0.1f, "Factor distance change shirk to move.\n");
GVarFloat gvLimVelTurnCharAI("LimVelTurnCharAI", 4, 2.0f, "Limit velocity to turn.\n");
GVarFloat gvMaxRotCharAI("MaxRotCharAI", 4, 7.5f, "Max. vel. rotation.\n");
// In radians, about 2.8 degrees: CheckFacingDirection and CheckFacingObjective report the
// character as oriented below this angle.
GVarFloat gvOffsetAngOrientCharAI("OffsetAngOrientCharAI", 4, 0.0490874f, "Offset angle to final orient.\n");
GVarInt gvNumPointsSearchSegmentCharAI("NumPointsSearchSegmentCharAI", 4, 3,
                                       "Num. Points to search point in segment.\n");
// Compared on x and z separately by AdvanceWhenNear, so the reach is a square on the ground and
// height does not count.
GVarFloat gvDistNextPosGoTargetCharAI("DistNextPosGoTargetCharAI", 4, 305, "Dist. to check new position to go.\n");
// In radians, 7.5 degrees. BisectTowards stops once the points it compares look closer together
// than this from the walker.
GVarFloat gvMinAngleSearchPointCharAI("MinAngleSearchPointCharAI", 4, 0.1308997f, "Angle to search point route.\n");
GVarFloat gvMinDistStrafeCharAI("MinDistStrafeCharAI", 4, 300, "Min. distance to do while straffing.\n");
// Read by no control: kept for the configuration file and the command line.
GVarFloat gvMaxDistStopVisObjChaseWithActionAI("MaxDistStopVisObjChaseWithActionAI", 4, 2000,
                                               "Max. distance stopped while is visible objective.\n");
GVarFloat gvMaxDistStopVisObjChaseWithOutActionAI("MaxDistStopVisObjChaseWithOutActionAI", 4, 1000,
                                                  "Max. distance stopped while is visible objective.\n");
GVarFloat gvMarginCollCharAI("MarginCollCharAI", 4, 5, "Margin to test collision with characters.\n");
GVarFloat gvMarginDetectCollCharAI("MarginDetectCollCharAI", 4, 20, "Margin to detect collision with characters.\n");
GVarFloat gvFactorDistTestColCharAI("FactorDistTestColCharAI", 4, 6.0f, "Factor distance to check collision.\n");
GVarFloat gvTimeEventCollCharAI("TimeEventCollCharAI", 4, 1.0f, "Time to control event collision between agents.\n");
GVarFloat gvTimeStopCollCharAI("TimeStopCollCharAI", 4, 1.0f,
                               "Time to control time between tests collision between agents when stopped.\n");
GVarFloat gvTimeTestCollCharAI("TimeTestCollCharAI", 4, 0.0f,
                               "Time to control time between tests collision between agents.\n");
GVarFloat gvTimeBetweenEventCollCharAI("TimeBetweenEventCollCharAI", 4, 5.0f,
                                       "Time between events  collision between agents.\n");
// CheckStrafe ends a strafe when its clock passes this value.
GVarFloat gvTimeStrafeLostObjCharAI("TimeStrafeLostObjCharAI", 4, 1.5f, "Time to do strafe when lost objective.\n");
GVarFloat gvFactorDistTestColBackCharAI("FactorDistTestColBackCharAI", 4, 1.5f,
                                        "Factor distance to check collision while backward.\n");

// Marks a steer point or destination that is not set. Stop writes it and DrawDebug leaves out the
// line to it.
const Vector3 cAICharControl::kUnset{-FLT_MAX, -FLT_MAX, -FLT_MAX};

using graphgeom::AngleBetween;
using graphgeom::Normalised;

namespace {

// Tests a box, not a distance: points 49 apart on all three axes pass although they are about 85
// apart.
bool Near50(const Vector3& a, const Vector3& b) {
  return std::fabs(a.x - b.x) < 50 && std::fabs(a.y - b.y) < 50 && std::fabs(a.z - b.z) < 50;
}

} // namespace

cAICharControl::cAICharControl(WalkChar* entity, cAIChar* agent, const int* behaviour)
    : m_Agent(agent), m_Entity(entity), m_Input(entity ? &entity->Control() : nullptr) {
  if (!entity || !agent) {
    LogError("ERROR: Inicialización AI Char Control. Entidad = NULL.\n");
    CheckText(false, "cAICharControl_Fail_Entity_NULL");
  }
  m_BodyRadius = entity->GetRadius();
  m_StupidPathfinding = behaviour ? behaviour[0] : 0;
  // Keeps the address of the agent's own link, not the entity, so a new objective is seen here at
  // once. The agent must therefore outlive this control.
  m_Objective = &agent->ObjectiveLinkRef();
  m_LastLife = entity->Life;
  // The three clocks start at their full interval, as if that time had already passed.
  m_TimeSinceEvent = gvTimeEventCollCharAI.value;
  m_TimeSinceWait = gvTimeStopCollCharAI.value;
  m_TimeSinceSideStep = gvTimeTestCollCharAI.value;
  SetTurnParams(0);
}

cAICharControl::~cAICharControl() = default;

// The agent's answer is handed back because CheckArrival uses it to decide whether to try the next
// event.
bool cAICharControl::RaiseEvent(int event) { return m_Agent->OnEvent(event); }

bool cAICharControl::StateChanged() const { return m_Agent->StateChanged(); }

void cAICharControl::Position(Vector3& out) const { out = m_Entity->GetPosition(); }

void cAICharControl::Angles(Vector3& out) const { m_Entity->GetHeadingAng(out); }

Entity* cAICharControl::Objective() const { return m_Objective ? m_Objective->Get() : nullptr; }

// The three outputs are written only when an objective exists, so the returned pointer must be
// tested before they are read.
Entity* cAICharControl::ObjectiveFrom(Vector3& position, Vector3& target, float& distance) const {
  Entity* o = Objective();
  if (!o) return nullptr;
  Position(position);
  target = o->GetPosition();
  distance = Distance(position, target);
  return o;
}

// Taken from the collision sphere, not from GetRadius, which gives the body radius used for the
// map tests. An entity without life counts as 0.
float cAICharControl::CollisionRadius(Entity* e) const {
  auto* body = dynamic_cast<WithLife*>(e);
  return body ? body->Sphere().GetRadius() : 0.0f;
}

// False means only that an objective check failed. The results of the mode steps are dropped, and
// a pause or a blocked segment still returns true.
bool cAICharControl::Update(float dt) {
  m_Dt = dt;
  if (m_Paused) return true;
  // While a change of state is pending the objective checks are left out, so they cannot raise
  // their event in the middle of the change.
  if (!StateChanged()) {
    if (!m_Agent->CheckObjective()) return false;
    if (!CheckIntensive()) return false;
  }
  if (!CheckSegmentBlocked()) return true;
  switch (m_Mode) {
  case CTRL_FINISHING_LINE: UpdateFinishingLine(); break;
  case CTRL_FINISHING_LINE_DIRECT: UpdateFinishingLineDirect(); break;
  case CTRL_CHASE: UpdateChase(); break;
  case CTRL_CHASE_BACK: UpdateChaseBack(); break;
  case CTRL_ORIENT_STATIC: UpdateOrientStatic(); break;
  case CTRL_ORIENT_DYNAMIC: UpdateOrientDynamic(); break;
  case CTRL_FOLLOW_THE_PATH: UpdateFollowThePath(); break;
  default: break;
  }
  return true;
}

bool cAICharControl::SetMode(int mode, const CharModeArgs& a) {
  // The starters compare both modes to recognise a restart of the same mode, for which they keep
  // the current route.
  m_PrevMode = m_Mode;
  m_Mode = mode;
  m_WalkState = m_ShirkSide = m_StrafeSide = m_CircleSide = 0;
  m_StrafeTime = 0;
  m_Paused = m_PartialStop = m_DirectToObjective = m_StrafeActive = m_ShirkWaiting = false;
  m_ShirkFacing = Vector3{0, 0, 0};
  m_CollisionPartner.Unlink();
  m_LastLife = m_Entity->Life;
  switch (mode) {
  case CTRL_STOPPED: Stop(); return true;
  case CTRL_FINISHING_LINE: return StartFinishingLine(a.point, a.radius, a.speed);
  case CTRL_FINISHING_LINE_DIRECT: return StartFinishingLineDirect(a.point, a.radius, a.speed);
  case CTRL_CHASE:
  case CTRL_CHASE_BACK: return StartChase(a.nearBand, a.farBand, a.speed);
  case CTRL_ORIENT_STATIC: StartOrientStatic(a.point); return true;
  case CTRL_ORIENT_DYNAMIC:
    // Must come after the common clearing above, which resets this flag.
    m_DirectToObjective = true;
    StartOrientDynamic(a.flagA);
    return true;
  case CTRL_FOLLOW_THE_PATH: return StartFollowThePath(a.point, a.radius, a.speed, a.flagA, a.flagB);
  default: return true;
  }
}

void cAICharControl::Stop() {
  ClearInput();
  m_Destination = kUnset;
  m_SteerPoint = kUnset;
}

// Update returns at once while paused, so the axes have to be zeroed here or the last values would
// go on moving the character.
void cAICharControl::SetPaused(bool paused) {
  m_Paused = paused;
  if (paused) ClearInput();
}

// The action button is left alone: it belongs to the agent's UpdateAction, not to the movement.
void cAICharControl::ClearInput() {
  m_Input->HRot = m_Input->VRot = m_Input->Walk = m_Input->Str = m_Input->Vert = 0;
}

void cAICharControl::SetSpeed(float speed) {
  m_Speed = speed;
  SetTurnParams(speed);
}

// Faster walkers turn harder. A speed of 0.55 gives gain 5 and step 1, just above it they are
// about 5.25 and 1.9, and a speed of 1 gives 7.5 and 10. The values for orienting do not depend on
// the speed.
void cAICharControl::SetTurnParams(float s) {
  m_OrientTurnGain = 15;
  m_OrientTurnStep = 1;
  if (s <= 0.55f) {
    m_TurnGain = 5;
    m_TurnStep = 1;
  } else {
    // The offset is 0.5, not the threshold: the values jump there.
    m_TurnGain = 5 + 5 * (s - 0.5f);
    m_TurnStep = 1 + 18 * (s - 0.5f);
  }
}

// Takes the vector from the target to the walker, not the other way round; a caller that swaps
// them would make the character turn its back.
void cAICharControl::TurnTowards(const Vector3& away, float gain, float step) {
  Vector3 angles;
  Angles(angles);
  WrapAngles(angles);
  const Vector3 target = DirToAngles(away);
  // The turn is proportional to the error, but may differ from the last one by at most the step.
  // With gain 15 and an error of a quarter turn the wanted value is 7.5; from rest with step 1 the
  // calls give 1, 2, 3 and so on. SetMode does not reset the previous value, so a new mode carries
  // on from the last turn.
  auto law = [&](float error, float& prev) {
    float v = error * gain / float(M_PI);
    if (std::fabs(v - prev) > step) v = v > prev ? prev + step : prev - step;
    prev = v;
    return v;
  };
  m_PitchError = WrapAngle(angles.x - target.x);
  m_YawError = WrapAngle(angles.y - target.y);
  m_PitchTurn = law(m_PitchError, m_PrevPitchTurn);
  m_YawTurn = law(m_YawError, m_PrevYawTurn);
  m_Input->VRot = -m_PitchTurn;
  m_Input->HRot = -m_YawTurn;
}

void cAICharControl::TurnToSteerPoint() {
  Vector3 p, away;
  Position(p);
  away.Sub(p, m_SteerPoint);
  TurnTowards(away, m_TurnGain, m_TurnStep);
}

void cAICharControl::TurnToObjective() {
  Entity* o = Objective();
  if (!o) return;
  Vector3 p, away;
  Position(p);
  away.Sub(p, o->GetPosition());
  // A facing set while avoiding an agent overrides the objective; the zero vector, which SetMode
  // writes, means there is none.
  if (Vector3::Dot(m_ShirkFacing, m_ShirkFacing) != 0) away = m_ShirkFacing;
  TurnTowards(away, m_OrientTurnGain, m_OrientTurnStep);
}

// The walk state is set even when the walk is held at zero, so a waiting walker still counts as
// walking forward.
void cAICharControl::WalkForward() {
  m_WalkState = 1;
  m_Input->Walk = m_ShirkWaiting || m_PartialStop ? 0.0f : m_Speed;
}

// Only the modes that steer by the objective need it active. The others pass even with no
// objective at all.
bool cAICharControl::CheckIntensive() {
  if (m_Mode != CTRL_CHASE && m_Mode != CTRL_CHASE_BACK && m_Mode != CTRL_ORIENT_DYNAMIC) return true;
  Entity* o = Objective();
  if (o && o->IsActive()) return true;
  LogError("OBJECTIVE_DIED - cAICharControl::CheckIntensive - Entidad: %s - State: %d - StateIntern: %d\n",
           m_Entity->GetName(), m_Agent->GetState(), m_Agent->GetControlState());
  RaiseEvent(CTRL_EV_OBJECTIVE_DIED);
  return false;
}

// Holds the character when something on the map cuts the current route segment right in front of
// it. The result of the last test stands between timer expiries, so the character stays held until
// a later test clears it.
bool cAICharControl::CheckSegmentBlocked() {
  m_TimerSegment.Step(m_Dt);
  while (m_TimerSegment.Expired(nullptr)) {
    m_SegmentBlocked = false;
    if (!HasRoutePoint() || m_RouteIndex + 1 >= int(m_Route.size())) return true;
    const Vector3& c = RoutePoint();
    const Vector3& n = m_Route[size_t(m_RouteIndex + 1)];
    Vector3 p, hit;
    Position(p);
    const float r = m_BodyRadius + 25;
    // Both the steer point and the obstacle must be within the body radius plus 25: with a radius
    // of 75, an obstacle 90 away stops the character and one 110 away does not.
    if (graphgeom::SquaredDistance(m_SteerPoint, p) < r * r && GraphMap::Current().LineHit(c, n, hit) &&
        graphgeom::SquaredDistance(hit, p) < r * r) {
      // Update skips the mode step after this, so nothing else would take the old values off the
      // axes.
      ClearInput();
      m_SegmentBlocked = true;
      return false;
    }
  }
  return !m_SegmentBlocked;
}

void cAICharControl::StartOrientStatic(const Vector3& direction) {
  m_OrientDir = direction;
  SetSpeed(0);
  Vector3 p;
  Position(p);
  const Vector3 d = Normalised(direction);
  // Turns the direction into a point so far off that TurnToSteerPoint can be used as for a route.
  // The speed of 0 set above makes WalkForward write no walk.
  m_SteerPoint.Set(p.x + d.x * 10000, p.y + d.y * 10000, p.z + d.z * 10000);
}

void cAICharControl::CheckFacingDirection() {
  Vector3 heading, angles;
  Angles(angles);
  const Vector3 ahead{0, 0, -1};
  rotate_euler(heading, ahead, angles);
  // A zero direction counts as square to the heading.
  if (Vector3::Dot(m_OrientDir, m_OrientDir) == 0) return;
  if (AngleBetween(heading, m_OrientDir) < gvOffsetAngOrientCharAI.value) RaiseEvent(CTRL_EV_ORIENTED);
}

bool cAICharControl::UpdateOrientStatic() {
  CheckFacingDirection();
  // The check above may have raised the oriented event and changed the agent's state; the axes
  // then belong to the new state.
  if (!StateChanged()) {
    TurnToSteerPoint();
    m_Input->Str = m_Input->Vert = 0;
    WalkForward();
  }
  return true;
}

void cAICharControl::StartOrientDynamic(bool keep) {
  Entity* o = Objective();
  // The objective may be gone already (a script deleted it this frame):
  // there is nothing to turn to.
  if (!o) {
    Stop();
    return;
  }
  SetSpeed(0);
  // Set directly, not through SetSpeed, so the turn values stay those of a standing character
  // while stepping back has a speed.
  m_Speed = 1;
  m_KeepDistance = keep;
  // With both radii at 40 the near band is 100 and the far band 300. KeepDistanceDynamic then
  // steps back from under 100 until the distance passes 200.
  m_NearBand = 1.5f * CollisionRadius(o) + CollisionRadius(m_Entity);
  m_FarBand = 3 * m_NearBand;
}

void cAICharControl::CheckFacingObjective() {
  Entity* o = Objective();
  if (!o) return;
  Vector3 heading, angles, p, to;
  Angles(angles);
  const Vector3 ahead{0, 0, -1};
  rotate_euler(heading, ahead, angles);
  Position(p);
  to.Sub(o->GetPosition(), p);
  if (AngleBetween(heading, to) < gvOffsetAngOrientCharAI.value) RaiseEvent(CTRL_EV_ORIENTED);
}

bool cAICharControl::UpdateOrientDynamic() {
  if (Entity* o = Objective()) m_SteerPoint = m_Destination = o->GetPosition();
  CheckFacingObjective();
  if (!StateChanged()) {
    TurnToObjective();
    m_Input->Str = m_Input->Vert = 0;
    KeepDistanceDynamic();
  }
  return true;
}

// Two different distances start and stop the step back, so the character does not flicker between
// standing and walking at the edge of the near band. The way behind is tested on the timer, the
// stop distance on each call.
void cAICharControl::KeepDistanceDynamic() {
  Entity* o = Objective();
  if (!m_KeepDistance || !o) {
    m_Input->Walk = 0;
    return;
  }
  Vector3 p;
  Position(p);
  const float d = Distance(p, o->GetPosition());
  m_TimerKeepDistance.Step(m_Dt);
  while (m_TimerKeepDistance.Expired(nullptr)) {
    if (m_WalkState == 0 && d < m_NearBand && CanGoBack(p, o->GetPosition(), m_BodyRadius))
      m_WalkState = 2;
    else if (m_WalkState == 2 && !CanGoBack(p, o->GetPosition(), m_BodyRadius))
      m_WalkState = 0;
  }
  if (m_WalkState == 2 && d > (m_NearBand + m_FarBand) / 2) m_WalkState = 0;
  m_Input->Walk = m_WalkState == 2 ? -m_Speed : 0.0f;
}

bool cAICharControl::StartFinishingLine(const Vector3& point, float radius, float speed) {
  m_ArrivalRadius = radius;
  SetSpeed(speed);
  // A repeated order for the same point keeps the route and takes over only the new radius and
  // speed.
  if (m_Mode == m_PrevMode && Vector3::Equal(point, m_Destination)) return true;
  const bool ok = PlanRoute(point);
  // The plan counts as made even so: the event is raised but the result stays true.
  if (ok && m_StartPass == 2) RaiseEvent(CTRL_EV_OFF_GRAPH);
  return ok;
}

bool cAICharControl::StartFinishingLineDirect(const Vector3& point, float radius, float speed) {
  m_ArrivalRadius = radius;
  SetSpeed(speed);
  m_LastCheckPos = point;
  if (m_Mode == m_PrevMode && Vector3::Equal(point, m_Destination)) return true;
  return SetDirectRoute(point);
}

// Index 0 of a two-point route is its last segment, so IsAtLastRoutePoint holds at once. The map
// is not tested here; callers that need a free way test it first.
bool cAICharControl::SetDirectRoute(const Vector3& point) {
  m_Destination = point;
  Vector3 p;
  Position(p);
  m_Route.assign({p, point});
  m_RouteIndex = 0;
  m_SteerPoint = m_Destination;
  return true;
}

bool cAICharControl::UpdateFinishingLine() {
  if (m_Route.empty()) return true;
  // Arrival is checked before moving, so a character that has arrived gets no further step if the
  // event changes the state.
  CheckArrival();
  if (!StateChanged()) {
    if (!FollowRoute()) return false;
    UpdateAgentCollision();
    Turn();
    WalkForward();
  }
  return true;
}

// Unlike UpdateFinishingLine it never follows or replans the route, so obstacles on the map do not
// change where it steers.
bool cAICharControl::UpdateFinishingLineDirect() {
  if (m_Route.empty()) return true;
  CheckArrival();
  if (!StateChanged()) {
    UpdateAgentCollision();
    Turn();
    WalkForward();
  }
  return true;
}

bool cAICharControl::UpdateFollowThePath() {
  if (m_Route.empty()) return true;
  CheckArrival();
  if (!StateChanged()) {
    if (!FollowThePath()) return false;
    UpdateAgentCollision();
    Turn();
    WalkForward();
  }
  return true;
}

bool cAICharControl::StartFollowThePath(const Vector3& direction, float radius, float speed, bool a, bool b) {
  m_ArrivalRadius = radius;
  SetSpeed(speed);
  m_PathFlagA = a;
  m_PathFlagB = b;
  m_PathDir = direction;
  return PlanPathAlongDirection();
}

bool cAICharControl::FollowRoute() {
  m_TimerRoute.Step(m_Dt);
  auto check = [this]() {
    // The route has just been replaced by a straight one to the destination, so there is no steer
    // point left to check.
    if (!CheckPartialRouteEnd()) return true;
    if (!ValidateSteerPoint()) return false;
    if (!Vector3::Equal(m_SteerPoint, m_Destination)) AdvanceSteerPoint();
    Position(m_LastCheckPos);
    return true;
  };
  while (m_TimerRoute.Expired(nullptr))
    if (!check()) return false;
  // While stopped short, the way is planned again on a separate timer. The check follows at once
  // so that the new route's steer point is moved on in the same step.
  if (m_PartialStop) {
    m_TimerPartialReplan.Step(m_Dt);
    while (m_TimerPartialReplan.Expired(nullptr))
      if (!PlanRoute(m_Destination) || !check()) return false;
  }
  return true;
}

// Differs from FollowRoute in that the steer point moves on only when the walker is near it, and a
// lost path is planned anew along the heading, not to the old destination.
bool cAICharControl::FollowThePath() {
  m_TimerRoute.Step(m_Dt);
  while (m_TimerRoute.Expired(nullptr)) {
    if (!CheckPartialRouteEnd()) continue;
    if (!ValidateSteerPointPath()) return false;
    if (!Vector3::Equal(m_SteerPoint, m_Destination)) AdvanceWhenNear();
    Position(m_LastCheckPos);
  }
  return true;
}

// True on the last segment, not on the last point: a route of 4 points answers at index 2.
bool cAICharControl::IsAtLastRoutePoint() const {
  if (m_Route.size() == 1) return m_RouteIndex < 0;
  return m_RouteIndex == int(m_Route.size()) - 2;
}

bool cAICharControl::CheckPartialRouteEnd() {
  Vector3 p;
  Position(p);
  // The route has led the walker as far as it can and the body cannot go straight on to the
  // destination. It then faces the destination, while the partial stop makes WalkForward write a
  // walk of 0.
  if (m_StartPass != 0 && IsAtLastRoutePoint() && IsOnRouteLine() && !CanGo(p, m_Destination, m_BodyRadius)) {
    m_PartialStop = true;
    SetDirectRoute(m_Destination);
    m_StartPass = 2;
    return false;
  }
  return true;
}

// Returns true if the walker can steer somewhere, though perhaps not where it was heading. After
// falling back to an earlier point m_SteerUnreachable stays set, which lets AdvanceWhenNear look
// ahead without waiting to be near.
bool cAICharControl::RecoverSteerPoint() {
  m_SteerFallback = m_SteerUnreachable = m_PartialStop = false;
  Vector3 p;
  Position(p);
  if (CanGo(p, m_SteerPoint, m_BodyRadius)) return true;
  m_SteerUnreachable = true;
  // The current route point, then up to two points back towards the start.
  for (int back = 0; back <= 2 && m_RouteIndex - back >= 0; ++back) {
    const Vector3& q = m_Route[size_t(m_RouteIndex - back)];
    if (CanGo(p, q, m_BodyRadius)) {
      m_RouteIndex -= back;
      m_SteerPoint = q;
      m_SteerFallback = true;
      return true;
    }
  }
  return false;
}

// A new plan is made only when neither the steer point nor the points behind it can be reached.
bool cAICharControl::ValidateSteerPoint() { return RecoverSteerPoint() || PlanRoute(m_Destination); }

bool cAICharControl::ValidateSteerPointPath() {
  if (RecoverSteerPoint()) return true;
  // The old direction has failed, so the path starts again from where the character is facing now.
  m_PathFlagA = false;
  Vector3 angles;
  Angles(angles);
  const Vector3 ahead{0, 0, -1};
  rotate_euler(m_PathDir, ahead, angles);
  return PlanPathAlongDirection();
}

// Looks for a reachable point between s, which the walker can reach, and e, which it cannot, by
// halving the stretch. With s at 0 and e at 800 it tries 400; if that is blocked it tries 200. If
// 200 is free it is taken, or with keepSearching the search goes on at 300.
void cAICharControl::BisectTowards(Vector3 s, Vector3 e, bool keepSearching) {
  Vector3 p;
  Position(p);
  auto angleAt = [&p](const Vector3& a, const Vector3& b) {
    Vector3 da, db;
    da.Sub(a, p);
    db.Sub(b, p);
    return AngleBetween(da, db);
  };
  const float minAngle = gvMinAngleSearchPointCharAI.value;
  // Written as a negated comparison so that an angle that is not a number also ends the search.
  if (!(angleAt(s, e) > minAngle) || Near50(s, e)) return;
  for (int guard = 0; guard < 32; ++guard) {
    Vector3 m{(s.x + e.x) / 2, (s.y + e.y) / 2, (s.z + e.z) / 2};
    m_SteerPoint = m;
    // The middle can no longer be told from s, so the last point known to be good is taken.
    if (angleAt(s, m) <= minAngle || Near50(m, s)) {
      m_SteerPoint = s;
      return;
    }
    if (CanGo(p, m, m_BodyRadius)) {
      if (!keepSearching) return;
      s = m;
    } else {
      e = m;
    }
  }
}

void cAICharControl::AdvanceSteerPoint() {
  Vector3 p;
  Position(p);
  bool taken = false;
  int next = m_RouteIndex + 1;
  // Takes route points for as long as each can be reached straight from where the walker stands,
  // which cuts corners. It stops at the first blocked one, even if a later point could be reached.
  while (next < int(m_Route.size()) && CanGo(p, m_Route[size_t(next)], m_BodyRadius)) {
    m_RouteIndex = next;
    m_SteerPoint = m_Route[size_t(next)];
    ++next;
    taken = true;
  }
  if (next >= int(m_Route.size())) {
    m_SteerPoint = m_Destination;
    return;
  }
  if (taken) JitterRoutePoint(next);
  // Steers part of the way towards the blocked point, so the walker begins to round the corner
  // before it reaches its present steer point.
  BisectTowards(m_SteerPoint, m_Route[size_t(next)], false);
}

void cAICharControl::AdvanceWhenNear() {
  Vector3 p;
  Position(p);
  const float reach = gvDistNextPosGoTargetCharAI.value;
  // The walker must come near its steer point before the next is tried, so it keeps to the path
  // and does not cut across it. An unreachable steer point is exempt, since waiting to be near it
  // could last for ever.
  if (!m_SteerUnreachable && !(std::fabs(p.x - m_SteerPoint.x) < reach && std::fabs(p.z - m_SteerPoint.z) < reach))
    return;
  const int next = m_RouteIndex + 1;
  if (next >= int(m_Route.size())) {
    m_SteerPoint = m_Destination;
    return;
  }
  if (CanGo(p, m_Route[size_t(next)], m_BodyRadius)) {
    m_RouteIndex = next;
    m_SteerPoint = m_Route[size_t(next)];
    if (next + 1 < int(m_Route.size())) JitterRoutePoint(next + 1);
    return;
  }
  // After a fallback the search goes on for the furthest point it can find, to make up the lost
  // ground; otherwise the first free middle will do.
  BisectTowards(m_SteerPoint, m_Route[size_t(next)], m_SteerFallback);
}

void cAICharControl::DrawDebug() {
  // Comes before the path switch is tested because the arcs have a switch of their own.
  DrawShirkArcs();
  if (gvShowPathAI.value != 1) return;
  Vector3 p;
  Position(p);
  for (const auto& segment : m_ProbeSegments) DebugLine(segment[0], segment[1], 0xFF0000);
  if (!Vector3::Equal(m_SteerPoint, kUnset)) DebugLine(p, m_SteerPoint, 0x00FFFF);
  for (size_t i = 0; i < m_Route.size(); ++i) {
    DebugSphere(m_Route[i], 50, 0xFFFFFF, 2, 2);
    if (i + 1 < m_Route.size()) DebugLine(m_Route[i], m_Route[i + 1], 0xFFFFFF);
  }
}

void cAICharControl::DrawShirkArcs() {
  const char* only = gvNameDebugShirkAI.Str();
  if (gvShowShirkAI.value != 1 || (only[0] && std::strcmp(only, m_Entity->GetName()) != 0)) return;
  for (size_t i = 0; i < m_ShirkArcMap.size(); ++i)
    DebugSphere(m_ShirkArcMap[i], m_BodyRadius, i == 0 ? 0xFFFFFF : 0x0000FF, 20, 20);
  const float agentRadius = CollisionRadius(m_Entity) - (gvMarginCollCharAI.value + 5);
  for (const Vector3& point : m_ShirkArcAgents) DebugSphere(point, agentRadius, 0x00FF00, 20, 20);
}

void cAICharControl::CheckArrival() {
  // Until the steer point is the destination itself the walker is still on its way round, and
  // being close in a straight line does not count as arrival.
  if (!Vector3::Equal(m_SteerPoint, m_Destination)) return;
  Vector3 p;
  Position(p);
  const float d = Distance(p, m_Destination), a = m_ArrivalRadius;
  // An event the agent does not take lets the check go on. With a radius of 100, a distance of 60
  // raises the arrival, 250 the near event and 500 the final leg; if the arrival is refused at 60,
  // the final leg is raised.
  if (d < a && RaiseEvent(CTRL_EV_ARRIVED)) return;
  if (a < d && d < 4 * a && RaiseEvent(CTRL_EV_NEAR_DESTINATION)) return;
  RaiseEvent(CTRL_EV_FINAL_LEG);
}

// Compares the bearing to the destination from the walker with that from its route point, on the
// ground. Less than 22.5 degrees between them counts as on the line.
bool cAICharControl::IsOnRouteLine() {
  if (!HasRoutePoint()) return false;
  Vector3 p, a, b;
  Position(p);
  a.Sub(m_Destination, p);
  b.Sub(m_Destination, RoutePoint());
  return AngleBetween(Planar(a), Planar(b)) < float(M_PI) / 8;
}

bool cAICharControl::PlanRouteWith(cAStar* search, const Vector3& point, float height) {
  // Stored before the search, so it is the new point even when planning fails.
  m_Destination = point;
  Vector3 p;
  Position(p);
  std::list<Vector3> route;
  bool pathFound = false, searchOk = false;
  bool ok = false;
  if (search) {
    search->SetBodyHeight(height);
    ok = search->FindPath(route, point, p, m_BodyRadius, m_ArrivalRadius, m_StupidPathfinding, pathFound, searchOk,
                          m_StartPass);
    // If the configured way of searching fails, the plain one, 0, gets a second try before the
    // failure is reported.
    if (!ok && m_StupidPathfinding != 0)
      ok = search->FindPath(route, point, p, m_BodyRadius, m_ArrivalRadius, 0, pathFound, searchOk, m_StartPass);
  }
  // Without a search object both flags are still false, so that case is reported as off the graph.
  if (!ok) {
    if (!searchOk)
      RaiseEvent(CTRL_EV_OFF_GRAPH);
    else if (!pathFound)
      RaiseEvent(CTRL_EV_NO_PATH);
    return false;
  }
  // The search is given the destination first and the walker second, and its list is reversed here
  // so that the route starts at the walker's end. A successful search must give at least one
  // point, since the first is read below.
  m_Route.assign(route.rbegin(), route.rend());
  m_RouteIndex = 0;
  // A route that is only the walker's own position and one more point has nothing to go round, so
  // it steers straight at the destination. StartChase relies on this to begin in the straight
  // state.
  m_SteerPoint = m_Route.size() == 2 && Vector3::Equal(m_Route[0], p) ? m_Destination : m_Route[0];
  m_SteerFallback = false;
  return true;
}

// A sphere moved from a point to the same point tests the body standing there.
bool cAICharControl::IsBodyFreeAt(const Vector3& p) const { return !GraphMap::Current().SphereHits(p, p, m_BodyRadius); }

// Unlike PlanRouteWith it takes the points in the order given, and the destination becomes the
// path's own end.
bool cAICharControl::AcceptPath(bool found, const std::list<Vector3>& path) {
  if (!found || path.empty()) {
    RaiseEvent(CTRL_EV_NO_PATH);
    return false;
  }
  m_Route.assign(path.begin(), path.end());
  m_Destination = m_Route.back();
  m_RouteIndex = 0;
  m_SteerPoint = m_Route[0];
  m_SteerFallback = false;
  // Needs the index and steer point set just above. If the walker already stands near the first
  // point it moves on at once, not at the next timer expiry.
  AdvanceWhenNear();
  return true;
}
