// The chase of the objective: the walker follows a route while the
// objective is out of straight reach and steers straight at it while the
// way is free, keeping a distance band. Losing the line during an action
// makes it strafe for a moment to the side the objective went; the back
// chase also circles round the objective until it stands behind it.
#include "game/ai/Char/AIChar.h"
#include "game/ai/Char/AICharControl.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Paths/PointGraph.h"
#include "game/actions/ActCtrl.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"

#include <cmath>
#include <cstring>

namespace {

// Moves of the objective smaller than this on every axis count as none.
constexpr float kObjectiveMoveEpsilon = 5;
// A strafe side needs a motion more than 60 degrees off the line.
constexpr float kMinStrafeCrossSq = 0.75f;
// The route turn law while circling an objective that stands still.
constexpr float kStillCircleGain = 25, kStillCircleStep = 2;
// Within this of the planned point (x and z) the route is planned again.
constexpr float kChaseArriveReach = 200;

// Dropping the height first makes the angles and cross products built on the result measure
// bearings on the ground only.
Vector3 ChaseLevelUnit(const Vector3& v) { return graphgeom::Normalised(Vector3{v.x, 0, v.z}); }

// Both vectors must have unit length. The clamp is needed because rounding can push their dot
// product just past 1, where acos returns NaN.
float ChaseAngle(const Vector3& a, const Vector3& b) {
  return std::acos(std::fmax(-1.0f, std::fmin(1.0f, Vector3::Dot(a, b))));
}

} // namespace

// Turns the rest heading (0, 0, -1) by the body's angles and negates the level part. The result is
// not scaled back to unit length, so a pitched body gives a shorter vector and callers normalise
// it before taking angles. A zero vector means there is no objective or it is not an Obj.
Vector3 cAICharControl::ObjectiveBackward() const {
  Entity* o = Objective();
  if (!o) return Vector3{0, 0, 0};
  auto* body = dynamic_cast<Obj*>(o);
  if (!body) return Vector3{0, 0, 0};
  Vector3 angles, facing;
  body->GetAng(angles);
  rotate_euler(facing, Vector3{0, 0, -1}, angles);
  return Vector3{-facing.x, 0, -facing.z};
}

bool cAICharControl::StartChase(float nearBand, float farBand, float speed) {
  Entity* o = Objective();
  if (!m_Objective || !o) {
    LogError("ERROR AI: %s started a chase without an objective (%s).\n", m_Entity->GetName(),
             m_Objective ? "objDin->GetRoot() != NULL" : "objDin != NULL");
    return false;
  }
  m_NearBand = nearBand;
  m_FarBand = farBand;
  SetSpeed(speed);
  // Starting the same chase on the same objective again keeps the current route; only the bands
  // and the speed are replaced. SetMode has already cleared m_DirectToObjective, so the walker is
  // back on its route until the switch timer finds the way free.
  if (m_Mode == m_PrevMode && m_ObjectiveEntity.Get() == o) return true;
  m_ObjectiveEntity.Set(o);
  auto* body = dynamic_cast<Obj*>(o);
  m_ArrivalRadius = body ? body->GetRadius() : 0.0f;
  if (!PlanRoute(o->GetPosition())) return false;
  // PlanRouteWith steers at the destination itself when the route is just the walker's position
  // and one more point, so equality here means no detour is needed.
  m_DirectToObjective = Vector3::Equal(m_SteerPoint, m_Destination);
  return true;
}

bool cAICharControl::UpdateChaseRoute() { return RefreshChaseRoute(false, true); }

// Runs one of two states, on the route or straight at the objective, and moves between them on
// timers so that the map tests are not made on every step. False means the objective is gone or a
// plan failed.
bool cAICharControl::RefreshChaseRoute(bool arriveOnHeight, bool consultForce) {
  Entity* o = Objective();
  if (!o) return false;
  const Vector3 target = o->GetPosition();
  Vector3 p;
  Position(p);
  if (!m_DirectToObjective) {
    m_TimerChaseArrive.Step(m_Dt);
    while (m_TimerChaseArrive.Expired(nullptr)) {
      const bool arrived = std::fabs(p.x - m_Destination.x) < kChaseArriveReach &&
                           std::fabs(p.z - m_Destination.z) < kChaseArriveReach &&
                           (!arriveOnHeight || std::fabs(p.y - m_Destination.y) < kChaseArriveReach);
      if (arrived) {
        if (!PlanRoute(target)) return false;
        m_TimerRoute.Finish();
      }
    }
    m_TimerChaseSwitch.Step(m_Dt);
    while (m_TimerChaseSwitch.Expired(nullptr)) {
      Vector3 hit;
      // Beyond the far band, or when forced, the way must pass the test that takes the body's
      // radius. Inside the band a bare line to the objective is enough.
      const bool straight = Distance(p, target) > m_FarBand || (consultForce && ForceDirectChase())
                                ? CanGoToDestination(p, target, m_BodyRadius)
                                : !GraphMap::Current().LineHit(p, target, hit);
      if (straight) {
        m_DirectToObjective = true;
        SetDirectRoute(target);
        m_TimerChaseNear.Finish();
      }
    }
    // The switch has just replaced the route by a two-point one; falling through to the replan
    // would overwrite it.
    if (m_DirectToObjective) return true;
    m_TimerChaseReplan.Step(m_Dt);
    while (m_TimerChaseReplan.Expired(nullptr)) {
      if (!PlanRoute(target)) return false;
      m_TimerRoute.Finish();
      m_TimerChaseArrive.Finish();
    }
    return true;
  }
  m_TimerChaseNear.Step(m_Dt);
  while (m_TimerChaseNear.Expired(nullptr)) {
    m_PartialStop = false;
    if (Distance(p, target) > m_FarBand || (consultForce && ForceDirectChase())) {
      if (CanGoToDestination(p, target, m_BodyRadius)) {
        SetDirectRoute(target);
        continue;
      }
    } else {
      Vector3 hit;
      if (!GraphMap::Current().LineHit(p, target, hit)) {
        // The line is clear but the body does not fit through: the walker stays in the straight
        // state and the flag records that it cannot pass.
        if (!CanGoToDestination(p, target, m_BodyRadius)) m_PartialStop = true;
        SetDirectRoute(target);
        continue;
      }
    }
    // Reached only when the tests above refused the straight way, so the chase goes back to a
    // planned route.
    m_DirectToObjective = false;
    if (!PlanRoute(target)) return false;
    m_TimerChaseArrive.Finish();
    m_TimerChaseSwitch.Finish();
    m_TimerRoute.Finish();
    return true;
  }
  return true;
}

bool cAICharControl::UpdateChase() { return ChaseStep(false); }

bool cAICharControl::UpdateChaseBack() { return ChaseStep(true); }

bool cAICharControl::ChaseStep(bool toBack) {
  if (m_Route.empty()) return true;
  if (!(toBack ? UpdateChaseBackRoute() : UpdateChaseRoute())) return false;
  // A strafing step replaces the rest of the step: the route is not followed and the walk axis
  // stays at zero.
  if (ChaseStrafes() && StrafeStep(m_Dt)) return true;
  if (!m_DirectToObjective) {
    if (!FollowRoute()) return false;
  } else {
    ClearLastCheckPos();
  }
  if (m_DirectToObjective) {
    if (toBack)
      CircleToBack();
    else
      ChaseCollisionStep();
    TurnToObjective();
    KeepChaseDistance();
    return true;
  }
  UpdateAgentCollision();
  Turn();
  ChaseWalk();
  return true;
}

// The strafe clock runs only here, so CheckStrafe can read a time of 0 as a strafe that has not
// begun.
bool cAICharControl::StrafeStep(float step) {
  if (!CheckStrafe()) return false;
  ApplyStrafe();
  TurnToObjective();
  m_Input->Walk = 0;
  m_StrafeTime += step;
  return true;
}

void cAICharControl::ApplyStrafe() {
  m_Input->Str = m_StrafeSide == 1 ? m_Speed : m_StrafeSide == 2 ? -m_Speed : 0.0f;
  m_Input->Vert = 0;
}

// Works in two phases told apart by m_StrafeTime. At 0 it keeps a snapshot while the way is
// straight and picks a side once that is lost; above 0 it only decides whether the strafe goes on.
// True means strafe in this step.
bool cAICharControl::CheckStrafe() {
  Entity* o = Objective();
  Vector3 p;
  Position(p);
  const Vector3 target = o ? o->GetPosition() : p;
  // Taken again on each step of a straight chase, so when the line is lost it holds the last
  // positions from before the loss.
  auto snapshot = [&]() {
    m_StrafeSelfPos = p;
    m_StrafeObjPos = target;
    m_StrafeActive = true;
    m_StrafeTime = 0;
    return false;
  };
  auto unarmed = [&]() {
    m_StrafeTime = 0;
    return false;
  };
  auto end = [&]() {
    m_StrafeActive = false;
    return false;
  };
  if (m_StrafeTime == 0 && m_DirectToObjective) return snapshot();
  cActCtrl* acts = m_Entity->GetActCtrl();
  const char* action = acts ? acts->GetChannelAction(0) : "";
  // Without a snapshot, or while channel 0 plays one of these two actions, no strafe may start or
  // go on. This branch also clears the clock left over from a strafe that has ended.
  if (!m_StrafeActive || std::strcmp(action, "ActionInit") == 0 || std::strcmp(action, "ActionEnd") == 0)
    return m_DirectToObjective ? snapshot() : unarmed();
  if (m_StrafeTime == 0) {
    const Vector3 line = ChaseLevelUnit(Vector3{m_StrafeObjPos.x - m_StrafeSelfPos.x, 0, m_StrafeObjPos.z - m_StrafeSelfPos.z});
    // The objective's own motion decides the side if it moved at least 5 on some axis; otherwise
    // the walker's motion does.
    const bool objectiveMoved = std::fabs(target.x - m_StrafeObjPos.x) >= kObjectiveMoveEpsilon ||
                                std::fabs(target.y - m_StrafeObjPos.y) >= kObjectiveMoveEpsilon ||
                                std::fabs(target.z - m_StrafeObjPos.z) >= kObjectiveMoveEpsilon;
    Vector3 motion;
    if (objectiveMoved)
      motion.Sub(target, m_StrafeObjPos);
    else
      motion.Sub(p, m_StrafeSelfPos);
    const Vector3 m = ChaseLevelUnit(motion);
    // For two level unit vectors this is the sine of the angle between them, with its sign giving
    // the side. A line of (0, 0, -1) and a motion of (1, 0, 0) give 1, so side 1; a motion 30
    // degrees off the line gives a square of 0.25 and no strafe.
    const float c = m.z * line.x - m.x * line.z;
    if (c * c < kMinStrafeCrossSq) return end();
    m_StrafeSide = c > 0 ? 1 : 2;
  } else {
    m_TimerStrafe.Step(m_Dt);
    // The strafe has done its work when the way is open again, and is given up when agents are
    // near or the side is blocked.
    while (m_TimerStrafe.Expired(nullptr))
      if (CanGo(p, target, m_Entity->GetRadius()) || AreAgentsNear() || IsStrafeBlocked(m_StrafeSide)) return end();
  }
  // The end leaves the clock as it is; the next call finds the strafe inactive and resets it
  // there.
  return m_StrafeTime <= gvTimeStrafeLostObjCharAI.value ? true : end();
}

void cAICharControl::CircleToBack() { CircleToBackWith(false, true, true); }

void cAICharControl::CircleToBackWith(bool sideEnds, bool mayChooseSide, bool levelsFlight) {
  ChaseCollisionStep();
  // Avoiding a collision with another agent comes first, so the strafe axis is left as the
  // collision step set it.
  if (m_ShirkSide != 0 || m_ShirkWaiting) return;
  Vector3 p, target;
  float d;
  if (!ObjectiveFrom(p, target, d)) return;
  if (m_CircleSide != 0) {
    const Vector3 u = ChaseLevelUnit(Vector3{p.x - target.x, 0, p.z - target.z});
    const float limit = gvAngAttackBackCharAI.value;
    // The angle is taken against the back as it was when the side was chosen and as it is now;
    // being within the limit of either ends the circling.
    if (!m_DirectToObjective || d > 2 * m_FarBand || sideEnds ||
        ChaseAngle(u, graphgeom::Normalised(m_ObjectiveHeading)) < limit ||
        ChaseAngle(u, graphgeom::Normalised(ObjectiveBackward())) < limit)
      m_CircleSide = 0;
  }
  // A new side is asked for only once the straight way is lost or the walker is past 1.1 far
  // bands, 550 for a band of 500. Without this a circle that had just ended could start again at
  // once.
  if ((!m_DirectToObjective || d > 1.1f * m_FarBand) && mayChooseSide) m_CircleNewSide = true;
  if (m_WalkState == 0 && m_CircleSide == 0 && m_CircleNewSide) {
    ChooseCircleSide(d - 4);
    m_CircleNewSide = false;
    m_ObjectiveHeading = ObjectiveBackward();
  }
  m_TimerCircle.Step(m_Dt);
  while (m_TimerCircle.Expired(nullptr))
    if (IsStrafeBlocked(m_CircleSide)) m_CircleSide = 0;
  const float v = m_CircleSide == 1 ? m_Speed : m_CircleSide == 2 ? -m_Speed : 0.0f;
  if (v != 0) {
    // An objective that has not moved since the last circling step gets fixed, stronger turn
    // values; otherwise they follow from the speed.
    if (m_WalkState == 0 && Vector3::Equal(target, m_ObjectiveLastPos)) {
      m_TurnGain = kStillCircleGain;
      m_TurnStep = kStillCircleStep;
    } else {
      SetTurnParams(m_Speed);
    }
  }
  m_Input->Str = v;
  if (levelsFlight) m_Input->Vert = 0;
  m_ObjectiveLastPos = target;
}

bool cAICharControl::ChooseCircleSide(float r) {
  m_CircleSide = 0;
  Entity* o = Objective();
  if (!o) return true;
  Vector3 p;
  Position(p);
  const Vector3 centre = o->GetPosition();
  const Vector3 toWalker = ChaseLevelUnit(Vector3{p.x - centre.x, 0, p.z - centre.z});
  const Vector3 back = ChaseLevelUnit(ObjectiveBackward());
  const Vector3 a{r * toWalker.x, 0, r * toWalker.z};
  const Vector3 b{r * back.x, 0, r * back.z};
  const float limit = gvAngAttackBackCharAI.value;
  const float theta = ChaseAngle(toWalker, back);
  // Already behind the objective: the side stays 0 and no circling starts.
  if (theta <= limit) return true;
  const bool sense = a.z * b.x - a.x * b.z > 0;
  const float s = sense ? -1.0f : 1.0f;
  m_ShirkArcMap.clear();
  Vector3 r1, r2;
  rotate_euler(r1, b, Vector3{0, s * limit, 0});
  const int firstSide = sense ? 2 : 1;
  if (IsArcFreeOfMap(centre, b, r1, r, sense, true)) {
    m_CircleSide = firstSide;
    return true;
  }
  rotate_euler(r2, b, Vector3{0, -s * limit, 0});
  // The other way round covers what is left of the full circle, less the limit. With a limit of 20
  // degrees, an angle of 170 leaves 170, under a half turn; an angle of 150 leaves 190, which is
  // over it.
  const bool shortWay = 2 * float(M_PI) - theta - limit < float(M_PI);
  // Subtracting from 3 swaps sides 1 and 2. If this arc is not free either, the first side is
  // kept, so from here on a side is always set.
  m_CircleSide = IsArcFreeOfMap(centre, a, r2, r, !sense, shortWay) ? 3 - firstSide : firstSide;
  return true;
}
