// The ship pilot's modes, routes, look-ahead, route upkeep, sight upkeep of
// chases and the events it reports to its agent.
#include "game/ai/Vehicle/AIVehicleControl.h"

#include "game/ai/Vehicle/AIVehicle.h"
#include "game/ai/Paths/AStar.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/Random.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

// Flies an AI ship by turning a goal into a list of points and steering at the furthest one it can
// reach through a clear corridor. SetState picks the mode and plans its route; Update then lets
// the agent act, checks the target and runs the mode's step, which brings the route up to date
// before the steering calls fill the control record. The planners share route, routePoint,
// steerPoint and objective, and routePoint may be used only while hasRoutePoint is set. Steering
// at the goal itself is recognised by steerPoint being equal to objective, so code aiming at the
// goal copies objective into steerPoint.
GVarString gvShowVehAI("ShowVehAI", 4, "", "Show Features vehicle.\n");
GVarFloat gvMinRotAI("MinRotAI", 4, 2.0f, "Factor to control rotation.\n");
GVarFloat gvMaxRotAI("MaxRotAI", 4, 20.0f, "Factor to control rotation.\n");
GVarFloat gvTimeMaxReachBoostAI("TimeMaxReachBoostAI", 4, 4.0f,
                                "Time Max. to reach the objective to activate boost.\n");
GVarFloat gvDistBoostAI("DistBoostAI", 4, 30000.0f, "Distance Min. to reactivate the Boost.\n");
GVarFloat gvVelTurnAI("VelTurnAI", 4, 1400.0f, "Velocity Min. to turn curves (cm/s).\n");
GVarFloat gvDistBrakeObjAI("DistBrakeObjAI", 4, 10000.0f, "Distance brake to objective.\n");
GVarFloat gvTimeReactTurnAI("TimeReactTurnAI", 4, 2.0f, "Time reaction turn AI (in sec.).\n");
GVarFloat gvLimVelTurnObjectiveAI("LimVelTurnObjectiveAI", 4, 1.0f, "Limit velocity to turn.\n");
// Counts only clear midpoints in LookAhead: with 1 the halving ends at the first midpoint the ship
// can reach, and with 0 or less it is skipped.
GVarInt gvDepthSearchPosGoAI("DepthSearchPosGoAI", 4, 1, "Depth to search inside segment fo path.\n");
// In radians, as it is compared with the result of acos; 0.01 is about 0.57 degrees, or roughly
// 100 units sideways at a distance of 10000.
GVarFloat gvMinAngleSearchPointAI("MinAngleSearchPointAI", 4, 0.01f, "Angle to search point route.\n");
GVarFloat gvDecVelBrakeAI("DecVelBrakeAI", 4, 0.1f, "Dec. of velocity to brake.\n");

namespace {

// Caps the eight side lines of CheckCorridor; the centre line is still tested over its full
// length.
constexpr float kCorridorReach = 10000.0f;
constexpr float kShiftReach = 3000.0f;
constexpr float kSameSteerReach = 400.0f;
constexpr float kTargetMovedReach = 1600.0f;
constexpr int kShiftTries = 3;
constexpr int kStepBackPoints = 2;

// Tests a box, not a distance: with a reach of 400, points 399 apart on all three axes pass
// although they are about 691 apart. The limit itself does not pass.
bool WithinOnEachAxis(const Vector3& a, const Vector3& b, float reach) {
  return std::fabs(a.x - b.x) < reach && std::fabs(a.y - b.y) < reach && std::fabs(a.z - b.z) < reach;
}

float Uniform(float low, float high) { return low + (high - low) * float(Random15()) / 32767.0f; }

// Draws a whole number of seconds in 0..max.
float WholeSeconds(int max) { return max > 0 ? float(Random15() % (max + 1)) : 0.0f; }

} // namespace

Vector3 cAIVehicleControl::Unset() { return Vector3{-FLT_MAX, -FLT_MAX, -FLT_MAX}; }

// Exact comparison is enough because the marker is assigned whole and never computed.
bool cAIVehicleControl::IsUnset(const Vector3& v) { return v.x == -FLT_MAX && v.y == -FLT_MAX && v.z == -FLT_MAX; }

cAIVehicleControl::cAIVehicleControl(Car* ship, cAIVehicle* owner, const VehicleControlBehaviour* behaviour)
    : agent(owner), entity(ship), control(ship ? &ship->Control() : nullptr), radius(ship ? ship->GetRadius() : 0),
      lastPos(Unset()), lifeSnapshot(ship ? ship->Life : 0) {
  if (!ship || !owner) {
    LogError("ERROR: Inicializaci\xf3n AI Vehicle Control. Entidad = NULL.\n");
    CheckText(ship && owner, "cAIVehicleControl_Fail_Entity_NULL");
  }
  const VehicleControlBehaviour defaults;
  ctrBehav = behaviour ? *behaviour : defaults;
  ctrBehavDefault = ctrBehav;
  ApplyBehaviour();
}

// Draws a new strafe time at each call; a MAX_TIME_STRAFE of 3 gives 0, 1, 2 or 3 seconds, and 0
// or less gives 0.
void cAIVehicleControl::ApplyBehaviour() {
  UpdateAimFlag();
  strafeDuration = WholeSeconds(ctrBehav.MAX_TIME_STRAFE);
}

void cAIVehicleControl::UpdateAimFlag() { entity->Cannon().enabled = ctrBehav.CONTROL_AIM >= 4; }

const Vector3& cAIVehicleControl::Position() const { return entity->GetPosition(); }

Vector3 cAIVehicleControl::Forward() const {
  Vector3 angles, out;
  entity->GetAng(angles);
  rotate_euler(out, Vector3{0, 0, -1}, angles);
  return out;
}

float cAIVehicleControl::Speed() const { return entity->GetVelocity().Length(); }

Entity* cAIVehicleControl::Target() const { return objDin ? objDin->Get() : nullptr; }

void cAIVehicleControl::Event(int event) { agent->OnEvent(event); }

void cAIVehicleControl::ClearControls() {
  control->HRot = control->VRot = control->Acc = control->Str = control->VStr = 0;
  control->boost = false;
}

// With the objective unset, a repeated go-to of the same point no longer matches in StartGoTo or
// StartGoDirect and is planned again. The route list itself is left as it was.
void cAIVehicleControl::Reset() {
  ClearControls();
  objective = Unset();
  steerPoint = Unset();
}

void cAIVehicleControl::ClearLastPos() {
  lastPos = Unset();
  hasCheckedPos = false;
}

void cAIVehicleControl::ResetEvade() {
  lifeSnapshot = entity->Life + 1;
  evadeDuration = 0;
}

void cAIVehicleControl::Stop() {
  ResetEvade();
  Reset();
}

// ---- Modes ---------------------------------------------------------------

bool cAIVehicleControl::SetState(int mode, const ModeArgs& a) {
  // The previous mode must be saved before the new one is stored: the Start methods compare the
  // two to keep a running route when the same order is repeated. The new mode stays in force even
  // if its Start method returns false.
  prevState = state;
  state = mode;
  // Cleared for every mode, so a mode that wants evading or a stop at the objective has to set it
  // again from its arguments.
  braking = objectiveBlocked = evadeEnabled = stopAtObjective = hasCheckedPos = false;
  switch (mode) {
  case CTRL_STOP: Stop(); return true;
  case CTRL_GO_TO: direct = false; return StartGoTo(a);
  case CTRL_GO_DIRECT: direct = false; return StartGoDirect(a);
  case CTRL_CHASE: return StartChase(a);
  case CTRL_AIM: return StartAim();
  case CTRL_ROAM: direct = false; return StartRoam(a);
  default: return true;
  }
}

bool cAIVehicleControl::StartGoTo(const ModeArgs& a) {
  ResetEvade();
  // The radius has to be in place before PlanPath, which hands it to the route search.
  objectiveRadius = a.radius;
  boostAllowed = a.boost;
  cruiseThrottle = a.cruise;
  SetTurnParams(a.gain, a.step);
  stopAtObjective = a.stopAtObjective;
  evadeEnabled = a.evade;
  if (state == prevState && Vector3::Equal(a.point, objective)) return true;
  return PlanPath(a.point);
}

bool cAIVehicleControl::StartGoDirect(const ModeArgs& a) {
  ResetEvade();
  objectiveRadius = a.radius;
  boostAllowed = a.boost;
  cruiseThrottle = a.cruise;
  SetTurnParams(a.gain, a.step);
  lastPos = a.point;
  if (state == prevState && Vector3::Equal(a.point, objective)) return true;
  return MakeDirectRoute(a.point);
}

bool cAIVehicleControl::StartRoam(const ModeArgs& a) {
  // For roaming, the point argument carries a direction and not a place. There is no shortcut for
  // a repeated order: each call plans a new route.
  roamDir = a.point;
  objectiveRadius = a.radius;
  boostAllowed = a.boost;
  cruiseThrottle = a.cruise;
  roamContinue = a.roamContinue;
  roamFlag = a.roamFlag;
  SetTurnParams(a.gain, a.step);
  evadeEnabled = a.evade;
  return PlanRandomRoute();
}

bool cAIVehicleControl::StartChase(const ModeArgs& a) {
  EntityLink* link = agent->GetObjectiveLink();
  Entity* target = link ? link->Get() : nullptr;
  if (!target) {
    LogError("ERROR AI: %s - a chase needs a target; refused.\n", entity->GetName());
    return false;
  }
  ResetEvade();
  chaseNear = a.chaseNear;
  chaseFar = a.chaseFar;
  boostAllowed = a.boost;
  SetTurnParams(a.gain, a.step);
  // Keeps the current chase only if the link, the mode and the target's position are unchanged and
  // a route exists; an empty route forces a new plan.
  if (state == prevState && objDin == link && !route.empty() && Vector3::Equal(objective, target->GetPosition()))
    return true;
  objDin = link;
  Obj* body = dynamic_cast<Obj*>(target);
  // A target that is not an Obj has no radius to ask for, so the search gets an objective radius
  // of 0.
  objectiveRadius = body ? body->GetRadius() : 0.0f;
  if (!PlanPath(target->GetPosition())) return false;
  // The look-ahead inside PlanPath may already have reached the goal; the chase then starts in
  // direct flight instead of following the path.
  direct = Vector3::Equal(steerPoint, objective);
  retreating = approaching = false;
  strafeTime = 0;
  return true;
}

bool cAIVehicleControl::StartAim() {
  EntityLink* link = agent->GetObjectiveLink();
  if (!link || !link->Get()) {
    LogError("ERROR AI: %s - aiming needs a target; refused.\n", entity->GetName());
    return false;
  }
  ResetEvade();
  objDin = link;
  return true;
}

// ---- Routes --------------------------------------------------------------

bool cAIVehicleControl::SearchRoute(const Vector3& goal, int skip, bool& pathFound, bool& searchOk, int& pass) {
  auto* search = dynamic_cast<cAStar*>(AStar);
  return search && search->FindPath(route, goal, Position(), radius, objectiveRadius, skip, pathFound, searchOk, pass);
}

// Tested ahead of the search so that a missing graph or searcher is reported through
// OnGraphMissing and not as an unreachable objective.
bool cAIVehicleControl::GraphReady() const {
  CNodesWorld* graph = TheNodesWorld();
  return graph && graph->IsCreated() && dynamic_cast<cAStar*>(AStar);
}

// Stores the goal even when planning fails, so later replans can use it. On failure the route is
// emptied and hasRoutePoint cleared, since routePoint would otherwise point into a cleared list;
// the go-to, roam and chase updates do nothing while the route is empty.
bool cAIVehicleControl::PlanPath(const Vector3& goal) {
  objective = goal;
  if (!GraphReady()) {
    route.clear();
    hasRoutePoint = false;
    agent->OnGraphMissing("route");
    return false;
  }
  bool pathFound = false, searchOk = false;
  int pass = 0;
  bool ok = SearchRoute(goal, ctrBehav.STUPID_PATHFINDING, pathFound, searchOk, pass);
  // If the search with the behaviour's skip value fails, a second one with skip 0 gets a chance
  // before the failure is reported.
  if (!ok && ctrBehav.STUPID_PATHFINDING != 0) ok = SearchRoute(goal, 0, pathFound, searchOk, pass);
  // Kept for CheckObjectiveBlocked, which tests the last leg only when this is not 0.
  goalLinkLevel = pass;
  if (!ok) {
    route.clear();
    hasRoutePoint = false;
    if (!searchOk) Event(ObjectiveUnreachable);
    else if (!pathFound) Event(ObjectiveNotLinked);
    return false;
  }
  routePoint = std::prev(route.end());
  hasRoutePoint = true;
  // A route of two points has nothing between start and goal, so the ship aims at the goal at
  // once; otherwise it begins at the last entry, its own start, and LookAhead moves it forward.
  steerPoint = route.size() == 2 ? objective : *routePoint;
  routeAdjusted = false;
  LookAhead();
  return true;
}

// Needs no graph and tests no obstacles. It still builds a two-point list in the usual order, so
// the code that walks a route works on it unchanged.
bool cAIVehicleControl::MakeDirectRoute(const Vector3& goal) {
  objective = goal;
  route.clear();
  route.push_back(goal);
  route.push_back(Position());
  routePoint = std::prev(route.end());
  hasRoutePoint = true;
  steerPoint = objective;
  return true;
}

bool cAIVehicleControl::PlanRandomRoute() {
  CNodesWorld* graph = TheNodesWorld();
  if (!graph || !graph->IsCreated()) {
    route.clear();
    hasRoutePoint = false;
    agent->OnGraphMissing("roam");
    return false;
  }
  const int depth = std::min(gvDepthPathRouteOutDoorAI.value, CPointGraph::kMaxPointsPath);
  // An empty route counts as a failure too, because the objective is taken from its front just
  // below.
  if (!graph->GetPath(route, depth, roamDir, Position(), roamContinue, roamNode, radius, roamFlag) || route.empty()) {
    route.clear();
    hasRoutePoint = false;
    Event(ObjectiveNotLinked);
    return false;
  }
  objective = route.front();
  routePoint = std::prev(route.end());
  hasRoutePoint = true;
  steerPoint = *routePoint;
  routeAdjusted = false;
  LookAhead();
  return true;
}

float cAIVehicleControl::AngleAtShip(const Vector3& a, const Vector3& b) const {
  Vector3 da, db;
  da.Sub(a, Position());
  db.Sub(b, Position());
  const float la = da.Length(), lb = db.Length();
  // A point at the ship's own position has no direction; the 0 makes LookAhead treat both points
  // as the same heading and stop refining.
  if (la <= 0 || lb <= 0) return 0;
  // Rounding can push the quotient slightly past 1, for which acos gives no number, hence the
  // clamp.
  return std::acos(std::clamp(Vector3::Dot(da, db) / (la * lb), -1.0f, 1.0f));
}

// Walks from routePoint towards the front of the list while the corridor from the ship stays
// clear, then halves the stretch between the last clear point and the first blocked one to cut the
// corner. For a route O, B, A, S with A and B clear and O blocked, routePoint ends at B and
// steerPoint lies between B and O.
void cAIVehicleControl::LookAhead() {
  if (!hasRoutePoint || route.empty()) return;
  auto cursor = routePoint;
  bool passed = false;
  std::list<Vector3>::iterator blocked;
  for (;;) {
    if (cursor == route.begin()) {
      // Copies objective and not the list entry, so that the equality test for steering at the
      // goal holds exactly.
      steerPoint = objective;
      return;
    }
    auto next = std::prev(cursor);
    if (!CheckCorridor(Position(), *next)) {
      blocked = next;
      break;
    }
    routePoint = cursor = next;
    steerPoint = *next;
    passed = true;
  }
  // Must come before the blocked point is read below, as it may move that point in the list.
  if (passed) ShiftRoutePoint(blocked);
  Vector3 s = steerPoint, b = *blocked;
  const float minAngle = gvMinAngleSearchPointAI.value;
  if (AngleAtShip(s, b) <= minAngle || WithinOnEachAxis(s, b, kSameSteerReach)) return;
  // With the ship at the origin, s = (0, 0, -8000) and b = (8000, 0, -8000), the first midpoint is
  // (4000, 0, -8000). If it is clear, it becomes the steer point; if blocked, the next tries are
  // at x = 2000, 1000 and 500, and 250 falls within 400 of s, so s is kept.
  for (int steps = 0; steps < gvDepthSearchPosGoAI.value;) {
    const Vector3 mid{0.5f * (s.x + b.x), 0.5f * (s.y + b.y), 0.5f * (s.z + b.z)};
    steerPoint = mid;
    if (AngleAtShip(s, mid) <= minAngle || WithinOnEachAxis(mid, s, kSameSteerReach)) {
      steerPoint = s;
      return;
    }
    if (CheckCorridor(Position(), mid)) {
      s = mid;
      // After a fallback to an earlier point the steps are not counted, so the halving goes on
      // until the angle or distance limit ends it.
      if (!routeAdjusted) ++steps;
    } else {
      b = mid;
    }
  }
}

// Tries to move the first blocked point by up to 3000 on each axis, to a place linked both to
// routePoint and to the point after it, so the route stays connected. After three misses the point
// stays put. The objective is never moved, which also guarantees that a following point exists.
void cAIVehicleControl::ShiftRoutePoint(std::list<Vector3>::iterator p) {
  if (Vector3::Equal(*p, objective) || p == route.begin()) return;
  CNodesWorld* graph = TheNodesWorld();
  if (!graph) return;
  const Vector3& after = *std::prev(p);
  for (int i = 0; i < kShiftTries; ++i) {
    const Vector3 c{p->x + Uniform(-kShiftReach, kShiftReach), p->y + Uniform(-kShiftReach, kShiftReach),
                    p->z + Uniform(-kShiftReach, kShiftReach)};
    Vector3 contact;
    if (GraphMap::Current().SphereContact(c, c, radius, contact)) continue;
    if (graph->CanGo(c, *routePoint, radius, radius, nullptr, 0) && graph->CanGo(c, after, radius, radius, nullptr, 0)) {
      *p = c;
      return;
    }
  }
}

// Tests the centre line and eight parallel lines set on a circle of the ship's radius around it.
// The stored corridor is replaced only on success, so it holds the last clear one.
bool cAIVehicleControl::CheckCorridor(const Vector3& a, const Vector3& b) {
  GraphMap& map = GraphMap::Current();
  Vector3 hit;
  if (map.LineHit(a, b, hit)) return false;
  Vector3 d;
  d.Sub(b, a);
  const float length = std::min(d.Length(), kCorridorReach);
  if (d.LengthSq() > 0) d.Normalize(d);
  Vector3 h, s;
  h.Cross(d, Vector3{0, 1, 0});
  // A vertical or zero-length direction gives no cross product with the up axis, so a fixed side
  // axis stands in.
  if (h.LengthSq() < 1e-12f) h.Set(1, 0, 0);
  else h.Normalize(h);
  s.Cross(d, h);
  if (s.LengthSq() > 0) s.Normalize(s);
  Vector3 sh, hs;
  // Normalized so that the diagonal lines lie on the same circle as the others and not about 1.41
  // radii out.
  sh.Add(s, h);
  sh.Normalize(sh);
  hs.Sub(h, s);
  hs.Normalize(hs);
  const Vector3 offsets[8] = {h, {-h.x, -h.y, -h.z}, s, {-s.x, -s.y, -s.z}, sh, {-sh.x, -sh.y, -sh.z},
                              hs, {-hs.x, -hs.y, -hs.z}};
  const float r = entity->GetRadius();
  Vector3 segments[9][2];
  segments[0][0] = a;
  segments[0][1] = b;
  for (int i = 0; i < 8; ++i) {
    Vector3& from = segments[i + 1][0];
    Vector3& to = segments[i + 1][1];
    from = Vector3{a.x + r * offsets[i].x, a.y + r * offsets[i].y, a.z + r * offsets[i].z};
    to = Vector3{from.x + length * d.x, from.y + length * d.y, from.z + length * d.z};
    if (map.LineHit(from, to, hit)) return false;
  }
  std::copy(&segments[0][0], &segments[0][0] + 18, &corridor[0][0]);
  return true;
}

bool cAIVehicleControl::IsSegmentBlocked(const Vector3& a, const Vector3& b, float r) {
  Vector3 hit;
  if (GraphMap::Current().LineHit(a, b, hit)) return true;
  return GraphMap::Current().SphereContact(a, b, r, hit);
}

void cAIVehicleControl::RandomFreePosNearObjective(Vector3& out) {
  for (int i = 0; i < kShiftTries; ++i) {
    Vector3 dir{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
    if (dir.LengthSq() > 0) dir.Normalize(dir);
    const float d = Uniform(0, objectiveRadius);
    const Vector3 c{objective.x + dir.x * d, objective.y + dir.y * d, objective.z + dir.z * d};
    Vector3 contact;
    if (!GraphMap::Current().SphereContact(c, c, radius, contact)) {
      out = objective = c;
      return;
    }
  }
}

// Tries the cheapest remedy first: straight to the objective (not when roaming), the present steer
// point, the present route point, then up to two points further back. Only when all are blocked is
// a new route planned; a roaming ship then sets out along its nose.
bool cAIVehicleControl::ReacquireRoute(bool roam) {
  routeAdjusted = false;
  if (!roam) {
    objectiveBlocked = false;
    CNodesWorld* graph = TheNodesWorld();
    if (graph && graph->CanGo(Position(), objective, radius, radius, nullptr, 0)) return MakeDirectRoute(objective);
  }
  if (CheckCorridor(Position(), steerPoint)) return true;
  if (hasRoutePoint && CheckCorridor(Position(), *routePoint)) {
    steerPoint = *routePoint;
    routeAdjusted = true;
    return true;
  }
  if (hasRoutePoint) {
    auto it = routePoint;
    for (int i = 0; i < kStepBackPoints && std::next(it) != route.end(); ++i) {
      // Towards the end of the list means back towards the start, to points the ship has already
      // passed.
      ++it;
      if (CheckCorridor(Position(), *it)) {
        routePoint = it;
        steerPoint = *it;
        routeAdjusted = true;
        return true;
      }
    }
  }
  if (!roam) return PlanPath(objective);
  roamContinue = false;
  roamDir = Forward();
  return PlanRandomRoute();
}

// ---- Upkeep --------------------------------------------------------------

bool cAIVehicleControl::IsAtLastRoutePoint() const {
  // The objective is at the front, so the entry after it is the last one before the goal.
  return hasRoutePoint && route.size() >= 2 && routePoint == std::next(route.begin());
}

// When the last leg is blocked, the ship is sent straight at the objective anyway and the flag
// starts the slower replanning in MaintainGoTo. The two-point route and the level of 2 keep this
// test active, so the leg is checked again at the next tick.
bool cAIVehicleControl::CheckObjectiveBlocked() {
  if (goalLinkLevel != 0 && IsAtLastRoutePoint() && !CheckCorridor(Position(), objective)) {
    objectiveBlocked = true;
    MakeDirectRoute(objective);
    goalLinkLevel = 2;
    return false;
  }
  return true;
}

bool cAIVehicleControl::MaintainGoTo(bool chase) {
  float length;
  auto upkeep = [&] {
    // Leaves before ReacquireRoute, which would clear objectiveBlocked in the same tick and so
    // prevent the timed replanning.
    if (!CheckObjectiveBlocked()) return true;
    if (!ReacquireRoute(false)) return false;
    if (!Vector3::Equal(steerPoint, objective)) LookAhead();
    lastPos = Position();
    return true;
  };
  routeTick.Step(dt);
  while (routeTick.Expired(&length))
    if (!upkeep()) return false;
  if (objectiveBlocked) {
    blockedReplanTick.Step(dt);
    while (blockedReplanTick.Expired(&length)) {
      Entity* target = Target();
      // A chase replans to where the target is now; a go-to keeps its fixed objective.
      if (!PlanPath(chase && target ? target->GetPosition() : objective)) return false;
      if (!upkeep()) return false;
    }
  }
  return true;
}

bool cAIVehicleControl::MaintainRoam() {
  float length;
  routeTick.Step(dt);
  while (routeTick.Expired(&length)) {
    if (!ReacquireRoute(true)) return false;
    if (!Vector3::Equal(steerPoint, objective)) LookAhead();
    lastPos = Position();
  }
  return true;
}

// Within chaseFar one free line to the target is enough; beyond it the whole corridor must be
// clear.
bool cAIVehicleControl::TargetVisible(const Vector3& target) {
  Vector3 d, hit;
  if (d.Sub(target, Position()).Length() <= chaseFar) return !GraphMap::Current().LineHit(Position(), target, hit);
  return CheckCorridor(Position(), target);
}

// Switches between following a path and flying straight at the target. Without sight it replans on
// a timer and watches for the target; with sight it renews the direct route to the target's
// present position at each tick. A false result means that there is no target or no path.
bool cAIVehicleControl::MaintainChase() {
  Entity* target = Target();
  if (!target) return false;
  const Vector3 at = target->GetPosition();
  float length;
  if (!direct) {
    targetMoveTick.Step(dt);
    // Measures the ship against the end of its planned route: once within 1600 on each axis, it
    // plans to the target's present position, so as not to arrive where the target used to be.
    while (targetMoveTick.Expired(&length))
      if (WithinOnEachAxis(Position(), objective, kTargetMovedReach) && !PlanPath(at)) return false;
    lostSightTick.Step(dt);
    while (lostSightTick.Expired(&length)) {
      if (TargetVisible(at)) {
        direct = true;
        MakeDirectRoute(at);
        sightTick.Finish();
        // Returns at once because the replanning below belongs to path flight and would overwrite
        // the direct route.
        return true;
      }
    }
    replanTick.Step(dt);
    while (replanTick.Expired(&length)) {
      if (!PlanPath(at)) return false;
      routeTick.Finish();
      targetMoveTick.Finish();
    }
    return true;
  }
  sightTick.Step(dt);
  while (sightTick.Expired(&length)) {
    if (TargetVisible(at)) {
      MakeDirectRoute(at);
    } else {
      direct = false;
      if (!PlanPath(at)) return false;
      targetMoveTick.Finish();
      lostSightTick.Finish();
      routeTick.Finish();
    }
  }
  return true;
}

// Unlike a chase, losing sight only clears direct and plans no path, since UpdateAim gives the
// ship no thrust.
bool cAIVehicleControl::MaintainAimSight() {
  Entity* target = Target();
  if (!target) return true;
  const Vector3 at = target->GetPosition();
  Vector3 hit;
  float length;
  if (!direct) {
    lostSightTick.Step(dt);
    while (lostSightTick.Expired(&length)) {
      if (!GraphMap::Current().LineHit(Position(), at, hit)) {
        direct = true;
        MakeDirectRoute(at);
        sightTick.Finish();
      }
    }
    return true;
  }
  sightTick.Step(dt);
  while (sightTick.Expired(&length)) {
    if (!GraphMap::Current().LineHit(Position(), at, hit)) {
      MakeDirectRoute(at);
    } else {
      direct = false;
      lostSightTick.Finish();
    }
  }
  return true;
}

// ---- Update --------------------------------------------------------------

void cAIVehicleControl::CheckObjectiveDistance() {
  if (!Vector3::Equal(steerPoint, objective)) {
    // Forgets the old position while the ship steers at another point, so that the crossing test
    // never spans a stretch flown before it turned to the goal.
    hasCheckedPos = false;
    return;
  }
  const Vector3 here = Position();
  Vector3 d;
  const float distance = d.Sub(objective, here).Length();
  // The way flown since the last check counts: a ship faster than its
  // objective is wide would otherwise swing past it again and again.
  const bool crossed = hasCheckedPos && PointSegmentDistanceSq(checkedPos, here, objective, nullptr) <
                                            objectiveRadius * objectiveRadius;
  checkedPos = here;
  hasCheckedPos = true;
  // With a radius of 500, a ship that jumps from 2000 before the goal to 2000 past it, 100 off its
  // centre, counts as having reached it. Near covers distances between 500 and 2000. A later event
  // is sent only if the earlier one was not due or OnEvent returned false for it.
  if ((distance < objectiveRadius || crossed) && agent->OnEvent(ObjectiveReached)) return;
  if (objectiveRadius < distance && distance < 4 * objectiveRadius && agent->OnEvent(ObjectiveNear)) return;
  agent->OnEvent(ObjectiveFar);
}

bool cAIVehicleControl::CheckIntensive() {
  if (state != CTRL_CHASE && state != CTRL_AIM) return true;
  Entity* target = Target();
  if (target && target->IsActive()) return true;
  LogError("OBJECTIVE_DIED - cAIVehicleControl::CheckIntensive - Entidad: %s - State: %d - StateIntern: %d\n",
           entity->GetName(), agent->GetCurrentState(), agent->GetInternalState());
  Event(ObjectiveDied);
  return false;
}

void cAIVehicleControl::Update(float step) {
  // A state change still pending in the agent skips both its own update and the target check, and
  // goes straight to the mode's step.
  if (!agent->StateChanged()) {
    if (!agent->UpdateState()) return;
    if (!CheckIntensive()) return;
  }
  dt = step;
  switch (state) {
  case CTRL_GO_TO: UpdateGoTo(); break;
  case CTRL_GO_DIRECT: UpdateGoDirect(); break;
  case CTRL_CHASE: UpdateChase(); break;
  case CTRL_AIM: UpdateAim(); break;
  case CTRL_ROAM: UpdateRoam(); break;
  default: break;
  }
  // Runs after the mode's step, so it acts once the controls for this update have been written.
  KeepUnderSectorTop();
}

bool cAIVehicleControl::UpdateGoTo() {
  if (route.empty()) return true;
  CheckObjectiveDistance();
  // The distance events may have changed the agent's state, in which case this mode's route and
  // steering are not carried on.
  if (agent->StateChanged()) return true;
  if (!MaintainGoTo(false)) return false;
  SteerTurn();
  evading = EvadeWhenHit();
  // Evading takes precedence: the normal strafe is left out in any update in which EvadeWhenHit
  // returns true.
  if (!evading) StrafeToTarget();
  Throttle();
  return true;
}

bool cAIVehicleControl::UpdateRoam() {
  if (route.empty()) return true;
  CheckObjectiveDistance();
  if (agent->StateChanged()) return true;
  if (!MaintainRoam()) return false;
  SteerTurn();
  evading = EvadeWhenHit();
  if (!evading) StrafeToTarget();
  Throttle();
  return true;
}

bool cAIVehicleControl::UpdateGoDirect() {
  if (route.empty()) return true;
  CheckObjectiveDistance();
  if (agent->StateChanged()) return true;
  SteerTurn();
  StrafeToTarget();
  Throttle();
  return true;
}

bool cAIVehicleControl::UpdateChase() {
  if (route.empty()) return true;
  if (!MaintainChase()) return false;
  // In direct flight no last route position is kept, so GetLastPos gives the unset marker until
  // path upkeep stores one again.
  if (direct) ClearLastPos();
  else if (!MaintainGoTo(true)) return false;
  if (direct) {
    FaceTarget();
    ChaseDodge();
    ChaseThrottleDirect();
  } else {
    SteerTurn();
    StrafeToTarget();
    ChaseThrottlePath();
  }
  return true;
}

bool cAIVehicleControl::UpdateAim() {
  MaintainAimSight();
  FaceTarget();
  // Cleared on every update so that thrust or strafes left over from an earlier mode do not carry
  // the ship on while it only turns.
  control->Str = control->VStr = control->Acc = 0;
  control->boost = false;
  return true;
}
