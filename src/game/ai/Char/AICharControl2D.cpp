/*
 * Tells where a walking character can go straight, plans its routes on the 2D graph, and steers
 * its turn and its distance in a chase. CanGo and CanGoBack share BodyPoints, which drops both
 * ends to the floor before map lines are run around the body; an end without a floor counts as
 * blocked. Route requests pass ReadyGraph first and then hand over to the base class, which takes
 * the route and raises the events. The chase keeps its state in m_WalkState, which the final
 * approach test reads too.
 */
#include "game/ai/Char/AICharControl2D.h"

#include "game/ai/Char/AIChar.h"

#include "game/ai/Paths/AStar.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Paths/NodesWorld2D.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"

#include <cmath>

using graphgeom::Normalised;

namespace {

Vector3 Raised(const Vector3& p, float h) { return Vector3{p.x, p.y + h, p.z}; }

cAStar* TheAStar2D() { return dynamic_cast<cAStar*>(AStar2D); }

// Routes need the walkers' graph. A level without one (outdoors, or before
// its AI is set up) leaves the walker standing; a graph that failed to load
// means the walker has no way.
CNodesWorld2D* ReadyGraph(bool& reportNoPath) {
  CNodesWorld2D* graph = TheNodesWorld2D();
  // Settled before the checks, so that on a null result the callers can tell a level with no graph
  // object (no event) from a graph that is not created or has no searcher (event raised).
  reportNoPath = graph != nullptr;
  if (graph && graph->IsCreated() && TheAStar2D()) return graph;
  LogError("ERROR AI: a walker asked for a route without a loaded 2D graph.\n");
  return nullptr;
}

} // namespace

float cAICharControl2D::Height() const { return m_Entity->FloorDist; }

float cAICharControl2D::Distance(const Vector3& a, const Vector3& b) const {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

bool cAICharControl2D::BodyPoints(const Vector3& from, const Vector3& to, float radius, Vector3& body,
                                  Vector3& lowF, Vector3& lowT) const {
  Vector3 f, t;
  if (!CNodesWorld2D::FloorBelow(from, f) || !CNodesWorld2D::FloorBelow(to, t)) return false;
  const float height = Height();
  // The low lines run at the underside of the body, but not below the set minimum: with a height
  // of 100 and a minimum of 20, a radius of 40 puts them 60 above the floor and a radius of 90
  // puts them at 20.
  const float h = std::fmax(gvAltMinTestWalkAI.value, height - radius);
  body = Raised(f, height);
  lowF = Raised(f, h);
  lowT = Raised(t, h);
  return true;
}

bool cAICharControl2D::Corridor(const Vector3& from, const Vector3& to, float radius, bool final) {
  Vector3 body, lowF, lowT, hit;
  if (!BodyPoints(from, to, radius, body, lowF, lowT)) return false;
  if (GraphMap::Current().LineHit(lowF, lowT, hit)) return false;
  Vector3 o;
  o.Sub(lowT, lowF);
  // The low line covers the whole way, the body lines just its first stretch and not past the
  // target: a radius of 40 and a factor of 3 give 120, or 50 when the target is 50 away.
  const float length = std::fmin(o.Length(), radius * gvFactorDistTestColCharAI.value);
  if (!CNodesWorld2D::BodyLinesClear(body, Normalised(o), length, radius, nullptr)) return false;
  if (final && m_WalkState == 1 && !CanFinalApproach(body, lowF, lowT)) return false;
  return HasFloorAhead(to);
}

bool cAICharControl2D::CanGo(const Vector3& from, const Vector3& to, float radius) {
  if (Vector3::Equal(to, m_Destination)) return CanGoToDestination(from, to, radius);
  return Corridor(from, to, radius, false);
}

bool cAICharControl2D::CanGoToDestination(const Vector3& from, const Vector3& to, float radius) {
  return Corridor(from, to, radius, true);
}

bool cAICharControl2D::CanFinalApproach(const Vector3& body, const Vector3& lowFrom, const Vector3& lowTo) {
  Vector3 v;
  v.Sub(lowTo, lowFrom);
  const float length = std::fmin(v.Length(), m_BodyRadius + 5);
  return CNodesWorld2D::BodyLinesClear(body, Normalised(v), length, m_BodyRadius, nullptr);
}

bool cAICharControl2D::CanSee(const Vector3& from, const Vector3& to) {
  Vector3 hit;
  return !GraphMap::Current().LineHit(from, to, hit) && HasFloorAhead(to);
}

bool cAICharControl2D::CanGoBack(const Vector3& from, const Vector3& to, float radius) {
  Vector3 body, lowF, lowT, d;
  if (!BodyPoints(from, to, radius, body, lowF, lowT)) return false;
  d.Sub(lowT, lowF);
  const Vector3 unclamped = Normalised(Vector3{-d.x, -d.y, -d.z});
  Vector3 back = unclamped;
  // A target above the walker makes the backward direction point down; levelling it keeps the
  // lines from running into the floor.
  if (back.y < 0) back.y = 0;
  const Vector3 side = Normalised(Vector3{-unclamped.z, 0, unclamped.x});
  // A target straight above or below leaves no level direction to back along, so there is nothing
  // to probe and the way counts as free.
  if (Vector3::Dot(side, side) == 0) return true;
  const Vector3 up{0, 1, 0};
  Vector3 sum, diff;
  sum.Add(side, up);
  diff.Sub(up, side);
  const Vector3 offsets[5] = {side, Vector3{-side.x, -side.y, -side.z}, up, Normalised(sum), Normalised(diff)};
  const float length = radius * gvFactorDistTestColBackCharAI.value;
  GraphMap& map = GraphMap::Current();
  for (const Vector3& u : offsets) {
    Vector3 start, run, end, hit;
    start.Scale(u, radius).AddTo(body);
    run.Scale(back, length);
    end.Add(start, run);
    if (map.LineHit(start, end, hit)) return false;
  }
  return true;
}

bool cAICharControl2D::FindFloorPoint(const Vector3& in, Vector3& out) const {
  Vector3 floor;
  if (!CNodesWorld2D::FloorBelow(in, floor)) {
    out = in;
    return false;
  }
  out = Raised(floor, Height());
  return true;
}

bool cAICharControl2D::HasFloorAhead(const Vector3& point) {
  Vector3 p;
  Position(p);
  const Vector3 s{p.x, p.y - m_BodyRadius, p.z};
  const Vector3 d{point.x - s.x, 0, point.z - s.z};
  // For a radius of 40 this looks 40 * 2.414 + 5, about 101.6, ahead, or less when the point is
  // nearer. If nothing is hit on that stretch the answer is true without a search for the floor.
  const float w = std::fmin(m_BodyRadius * (1 + std::sqrt(2.0f)) + 5, d.Length());
  const Vector3 dir = Normalised(d);
  GraphMap& map = GraphMap::Current();
  Vector3 hit;
  if (!map.LineHit(s, Vector3{s.x + dir.x * w, s.y, s.z + dir.z * w}, hit)) return true;
  const float h = std::sqrt(graphgeom::SquaredDistance(s, hit));
  // Steps back from the obstacle by 20, or by half the way when it is nearer: a hit at 12 is
  // probed at 6, so the probe cannot end up behind the walker.
  const float b = h < 20 ? h / 2 : 20;
  const Vector3 probe{hit.x - dir.x * b, hit.y, hit.z - dir.z * b};
  Vector3 stand;
  if (!FindFloorPoint(probe, stand)) return false;
  return !map.SphereHits(stand, stand, m_BodyRadius);
}

bool cAICharControl2D::PlanRoute(const Vector3& point) {
  bool reportNoPath;
  if (!ReadyGraph(reportNoPath)) {
    // The destination is stored even though planning fails, while the old route is dropped so that
    // its points are not followed.
    m_Destination = point;
    m_Route.clear();
    if (reportNoPath) RaiseEvent(CTRL_EV_NO_PATH);
    return false;
  }
  return PlanRouteWith(TheAStar2D(), point, Height());
}

bool cAICharControl2D::PlanPathAlongDirection() {
  bool reportNoPath;
  CNodesWorld2D* graph = ReadyGraph(reportNoPath);
  if (!graph) {
    m_Route.clear();
    if (reportNoPath) RaiseEvent(CTRL_EV_NO_PATH);
    return false;
  }
  std::list<Vector3> path;
  Vector3 p;
  Position(p);
  const bool found = graph->GetPath2D(path, gvDepthPathRouteInDoorAI.value, m_PathDir, p, m_PathFlagA, m_PathState,
                                      m_BodyRadius, Height(), m_PathFlagB);
  return AcceptPath(found, path);
}

void cAICharControl2D::JitterRoutePoint(int index) {
  CNodesWorld2D* graph = TheNodesWorld2D();
  if (!graph) return;
  const float height = Height();
  JitterRoutePointWith(index, false, [&](const Vector3& from, const Vector3& to) {
    return graph->CanGo(from, to, m_BodyRadius, height, nullptr);
  });
}

void cAICharControl2D::Turn() {
  Vector3 p, away;
  Position(p);
  away.Sub(p, m_SteerPoint);
  // A non-zero m_ShirkFacing overrides the steer point; like away, it is given as a vector from
  // the target to the walker.
  if (Vector3::Dot(m_ShirkFacing, m_ShirkFacing) != 0) away = m_ShirkFacing;
  TurnTowards(Planar(away), m_TurnGain, m_TurnStep);
}

// Both movements end at the middle of the bands, which stops the walk from flickering at an edge:
// with bands 200 and 400 it advances beyond 400 until under 300, and backs off under 200 until
// beyond 300.
void cAICharControl2D::KeepChaseDistance() { KeepBands((m_NearBand + m_FarBand) / 2, (m_NearBand + m_FarBand) / 2); }

void cAICharControl2D::KeepBands(float advanceEnd, float backEnd) {
  Vector3 p, target;
  float d;
  if (!ObjectiveFrom(p, target, d)) return;
  m_TimerKeepDistance.Step(m_Dt);
  // The CanGoBack probes run just on updates where the timer expired, which spares map lines; the
  // plain distance limits act on each update.
  int expiries = 0;
  while (m_TimerKeepDistance.Expired(nullptr)) ++expiries;
  if (m_WalkState == 0) {
    if (d > m_FarBand)
      m_WalkState = 1;
    else if (expiries > 0 && d < m_NearBand && CanGoBack(p, target, m_BodyRadius))
      m_WalkState = 2;
  } else if (m_WalkState == 1) {
    if (d < advanceEnd) m_WalkState = 0;
  } else if (d > backEnd || (expiries > 0 && !CanGoBack(p, target, m_BodyRadius))) {
    m_WalkState = 0;
  }
  const float walk = m_WalkState == 1 ? m_Speed : m_WalkState == 2 ? -m_Speed : 0.0f;
  // The axis is zeroed but m_WalkState is kept, so the walk resumes by itself once the hold ends.
  m_Input->Walk = m_ShirkWaiting || m_PartialStop || m_CircleSide ? 0.0f : walk;
}
