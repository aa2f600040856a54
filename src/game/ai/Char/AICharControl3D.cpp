/*
 * Gives a flying character its straight-way tests, its routes on the 3D graph, its turn and chase
 * distance, and the geometry of giving way to others; the factory that picks the walking or flying
 * control is here too. The straight tests run a centre line and then eight lines around the body,
 * and a fully successful probe is kept in m_ProbeSegments for the debug view. CanShirk builds an
 * arc around the other character and checks it against characters and then the map, both through
 * ArcPoints and the shared m_ArcPoints. Planning goes through GraphReady first, so a missing graph
 * ends in an event and an empty route.
 */
#include "game/ai/Char/AICharControl3D.h"

#include "game/ai/Char/AICharControl2D.h"

#include "game/ai/Char/AIChar.h"
#include "game/ai/Char/AICharKindTraits.h"
#include "game/ai/AIGlobals.h"
#include "game/ai/Paths/AStar.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/ai/Paths/PointGraph.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

using graphgeom::AngleBetween;
using graphgeom::Normalised;

namespace {

Vector3 FlyerAlong(const Vector3& from, const Vector3& dir, float length) {
  return Vector3{from.x + dir.x * length, from.y + dir.y * length, from.z + dir.z * length};
}

Vector3 FlyerScaled(const Vector3& v, float s) { return Vector3{v.x * s, v.y * s, v.z * s}; }

// The eight offsets around a direction, in probe order: both sides, both
// normals and both diagonals each way, each `radius` long. A vertical
// direction takes x as its side.
void FlyerBodyOffsets(const Vector3& dir, float radius, Vector3 (&out)[8]) {
  Vector3 k{-dir.z, 0, dir.x};
  k = Vector3::Dot(k, k) == 0 ? Vector3{1, 0, 0} : Normalised(k);
  Vector3 n;
  n.Cross(dir, k);
  n = Normalised(n);
  // The sum of two perpendicular unit vectors is about 1.41 long; normalising it puts the
  // diagonals on the same circle as the sides and normals.
  const Vector3 sum = Normalised(Vector3{n.x + k.x, n.y + k.y, n.z + k.z});
  const Vector3 diff = Normalised(Vector3{k.x - n.x, k.y - n.y, k.z - n.z});
  const Vector3 units[8] = {k, FlyerScaled(k, -1), n, FlyerScaled(n, -1), sum, FlyerScaled(sum, -1), diff, FlyerScaled(diff, -1)};
  for (int i = 0; i < 8; ++i) out[i] = FlyerScaled(units[i], radius);
}

// `v` turned by `angle` about the unit axis `n` (right-handed).
Vector3 ArcRotatedAbout(const Vector3& v, const Vector3& n, float angle) {
  // Rodrigues' rotation: the cosine part keeps v, the sine part adds the perpendicular n x v, and
  // the last term preserves the component along n. It holds just for an n of length 1.
  const float c = std::cos(angle), s = std::sin(angle);
  Vector3 cross;
  cross.Cross(n, v);
  const float along = Vector3::Dot(n, v) * (1 - c);
  return Vector3{v.x * c + cross.x * s + n.x * along, v.y * c + cross.y * s + n.y * along,
                 v.z * c + cross.z * s + n.z * along};
}

cAStar* TheFlyerSearch() { return dynamic_cast<cAStar*>(AStar); }

} // namespace

float cAICharControl3D::Radius() const { return m_Entity->GetRadius(); }

float cAICharControl3D::Distance(const Vector3& a, const Vector3& b) const { return std::sqrt(DistanceSq(a, b)); }

// Height counts in full here, unlike for walkers, whose distance is taken over x and z.
float cAICharControl3D::DistanceSq(const Vector3& a, const Vector3& b) const {
  return graphgeom::SquaredDistance(a, b);
}

bool cAICharControl3D::BodyLines(const Vector3& from, const Vector3& dir, float length, const Vector3* target) {
  Vector3 offsets[8];
  FlyerBodyOffsets(dir, Radius(), offsets);
  GraphMap& map = GraphMap::Current();
  Vector3 lines[8][2];
  for (int i = 0; i < 8; ++i) {
    Vector3 start, hit;
    start.Add(from, offsets[i]);
    Vector3 run = dir;
    // With a target each line aims from its own offset at that one point, so the bundle narrows
    // like a cone; without one the lines stay parallel and ask for the full body width all along.
    if (target) run = Normalised(Vector3{target->x - start.x, target->y - start.y, target->z - start.z});
    const Vector3 end = FlyerAlong(start, run, length);
    if (map.LineHit(start, end, hit)) return false;
    lines[i][0] = start;
    lines[i][1] = end;
  }
  // Copied once all eight lines are clear, so a failed probe leaves the segments of the last
  // success in place. Slot 0 belongs to the centre line, which the callers fill in.
  for (int i = 0; i < 8; ++i) {
    m_ProbeSegments[i + 1][0] = lines[i][0];
    m_ProbeSegments[i + 1][1] = lines[i][1];
  }
  return true;
}

bool cAICharControl3D::BodyProbes(const Vector3& from, const Vector3& to, ProbeKind kind) {
  Vector3 hit, d;
  if (GraphMap::Current().LineHit(from, to, hit)) return false;
  d.Sub(to, from);
  // The centre line covers the whole way, the body lines just the near part: a radius of 50 and a
  // factor of 3 give 150, or 80 when the target is 80 away.
  const float length = std::min(d.Length(), Radius() * gvFactorDistTestColCharAI.value);
  if (!BodyLines(from, Normalised(d), length, kind == ProbeKind::Converging ? &to : nullptr)) return false;
  m_ProbeSegments[0][0] = from;
  m_ProbeSegments[0][1] = to;
  return true;
}

bool cAICharControl3D::CanGo(const Vector3& from, const Vector3& to, float) {
  // The radius argument is ignored in favour of the character's own. The destination gets
  // converging lines, so a way that is too narrow for parallel lines near that point can still
  // pass.
  if (Vector3::Equal(to, m_Destination)) return CanGoToDestination(from, to, Radius());
  return BodyProbes(from, to, ProbeKind::Straight);
}

bool cAICharControl3D::CanGoToDestination(const Vector3& from, const Vector3& to, float) {
  // The lines end at or short of the point: with a radius of 30 and a target 40 away each offset
  // starts 50 from it, so a line of at most 40 stops 10 or more before it.
  return BodyProbes(from, to, ProbeKind::Converging);
}

bool cAICharControl3D::CanSee(const Vector3& from, const Vector3& to) {
  Vector3 hit;
  return !GraphMap::Current().LineHit(from, to, hit);
}

bool cAICharControl3D::CanGoBack(const Vector3& from, const Vector3& to, float) {
  Vector3 d, hit;
  d.Sub(to, from);
  const Vector3 back = FlyerScaled(Normalised(d), -1);
  // Probes one radius and 5 more directly away from the target, with parallel body lines. The
  // direction is not levelled as it is for walkers, so a target above is backed away from
  // downwards.
  const float length = Radius() + 5;
  const Vector3 end = FlyerAlong(from, back, length);
  if (GraphMap::Current().LineHit(from, end, hit)) return false;
  if (!BodyLines(from, back, length, nullptr)) return false;
  m_ProbeSegments[0][0] = from;
  m_ProbeSegments[0][1] = end;
  return true;
}

bool cAICharControl3D::IsStrafeBlocked(int side) {
  Vector3 d;
  if (side == 3)
    d = Vector3{0, 1, 0};
  else if (side == 4)
    d = Vector3{0, -1, 0};
  else
    d = GetSideDirection(side);
  // A side without a direction, such as 0, cannot run into anything and counts as free.
  if (Vector3::Dot(d, d) == 0) return false;
  Vector3 p;
  Position(p);
  const float r = Radius();
  // Looks one and a half radii ahead from the centre, which leaves half a radius beyond the body's
  // own edge.
  return !CanGo(p, FlyerAlong(p, d, 1.5f * r), r);
}

void cAICharControl3D::ArcPoints(const Vector3& centre, const Vector3& start, const Vector3& end, float radius,
                                 bool sense, bool shortArc, float step, std::vector<Vector3>& points) const {
  const Vector3 s = Normalised(start), e = Normalised(end);
  const float sign = sense ? 1.0f : -1.0f;
  // Rounding can push the dot product of two unit vectors just past 1 or -1, where acos gives NaN;
  // the clamp prevents that. The long way is the rest of the circle, so a quarter turn of 90
  // degrees becomes 270.
  float total = std::acos(std::clamp(Vector3::Dot(s, e), -1.0f, 1.0f));
  if (!shortArc) total = 2 * float(M_PI) - total;
  Vector3 p, w;
  Position(p);
  w = Normalised(Vector3{m_SteerPoint.x - p.x, m_SteerPoint.y - p.y, m_SteerPoint.z - p.z});
  // The turning axis is perpendicular to the walk towards the steer point and to its level side,
  // so the arc lies in the plane of those two: a level flight gives a level arc. A vertical walk
  // has no level side and takes x instead.
  Vector3 k{-w.z, 0, w.x};
  k = Vector3::Dot(k, k) == 0 ? Vector3{1, 0, 0} : Normalised(k);
  Vector3 n;
  n.Cross(w, k);
  n = Normalised(n);
  auto at = [&](float angle) { return FlyerAlong(centre, Normalised(ArcRotatedAbout(s, n, sign * angle)), radius); };
  points.clear();
  // The arc starts on the circle of the given radius, not at the character, so callers must test
  // the leg to it themselves. With the end point below, the list holds at least two points, which
  // lets them read the first without a check.
  points.push_back(FlyerAlong(centre, s, radius));
  // A body or arc of no size gives no step: only the end is tested.
  if (step > 0)
    for (float angle = step; angle < total; angle += step) points.push_back(at(angle));
  // Added on its own because the steps seldom meet the end: a total of 1.57 with a step of 0.5
  // gives points at 0, 0.5, 1.0, 1.5 and 1.57.
  points.push_back(at(total));
}

bool cAICharControl3D::IsArcFreeOfMap(const Vector3& centre, const Vector3& start, const Vector3& end, float radius,
                                      bool sense, bool shortArc) {
  const float r = Radius();
  // The angle keeps neighbouring points about one body radius apart on the circle.
  ArcPoints(centre, start, end, radius, sense, shortArc, std::atan(r / radius), m_ArcPoints);
  m_CanGoLines.clear();
  Vector3 p;
  Position(p);
  if (gvShowShirkAI.value == 1) {
    m_ShirkArcMap.clear();
    m_ShirkArcMap.push_back(p);
    m_ShirkArcMap.insert(m_ShirkArcMap.end(), m_ArcPoints.begin(), m_ArcPoints.end());
  }
  CNodesWorld* graph = TheNodesWorld();
  // Without a graph nothing can be shown to be free, so the arc counts as blocked. The first leg
  // leads from the character to the start of the arc.
  if (!graph || !graph->CanGo(p, m_ArcPoints[0], r, r, &m_CanGoLines, 0)) return false;
  const size_t last = m_ArcPoints.size() - 1;
  for (size_t i = 1; i <= last; ++i) {
    const Vector3& before = i >= 2 ? m_ArcPoints[i - 2] : p;
    const bool corner =
        graph->CanTurnCorner(before, m_ArcPoints[i - 1], m_ArcPoints[i], r, r, sense ? 1 : 0, &m_CanGoLines);
    // A failed corner ends the test at once, except at the last point: there the straight leg is
    // still tested, with m_CanGoLines passed along, before the answer is false.
    if (!corner && i != last) return false;
    if (!graph->CanGo(m_ArcPoints[i - 1], m_ArcPoints[i], r, r, &m_CanGoLines, 0) || !corner) return false;
  }
  return true;
}

bool cAICharControl3D::IsArcFreeOfAgents(const Vector3& centre, const Vector3& start, const Vector3& end,
                                         float radius, bool sense, bool shortArc) {
  // Half the step of the map test makes the spheres overlap, so a character between two points is
  // still met.
  ArcPoints(centre, start, end, radius, sense, shortArc, std::atan(Radius() / radius) / 2, m_ArcPoints);
  if (gvShowShirkAI.value == 1) m_ShirkArcAgents = m_ArcPoints;
  if (!g_World) return true;
  const float testRadius = CharCollisionRadius(m_Entity) + 1 - gvMarginCollCharAI.value;
  for (const Vector3& point : m_ArcPoints) {
    Entity* hit = nullptr;
    // Blocked takes both a positive test and a reported entity.
    if (g_World->TestSphere(m_Entity, 16, point, testRadius, &hit, false, nullptr) && hit) return false;
  }
  return true;
}

bool cAICharControl3D::CanShirk(int side, Entity* other, bool testMap, float mapRadius, bool testAgents,
                                float agentRadius, bool shortArc) {
  if (!other) {
    LogError("ERROR AI: %s asked to step round no walker (hitEnt != NULL).\n", m_Entity->GetName());
    return false;
  }
  Vector3 p, start, toSteer, reach, toSteerFromOther;
  Position(p);
  const Vector3 o = other->GetPosition();
  start.Sub(p, o);
  // The end of the arc is the nearer to the other character of two points: the steer point, or the
  // point this far along the way to it. With the other 100 straight ahead and a collision radius
  // of 30, the reach is 130, which is 30 behind its centre; a steer point 500 away is then passed
  // over, one 110 away is taken.
  const float reachLength = start.Length() + CharCollisionRadius(other);
  toSteer.Sub(m_SteerPoint, p);
  reach.Sub(FlyerAlong(p, Normalised(toSteer), reachLength), o);
  toSteerFromOther.Sub(m_SteerPoint, o);
  const Vector3 end = toSteerFromOther.Length() <= reach.Length() ? toSteerFromOther : reach;
  // Side 2 turns in the positive sense around the arc's axis, any other side in the negative one.
  const bool sense = side == 2;
  // The character test runs first, so when it fails the graph is not asked and m_ArcPoints keeps
  // the finer arc.
  if (testAgents && !IsArcFreeOfAgents(o, start, end, agentRadius, sense, shortArc)) return false;
  if (testMap && !IsArcFreeOfMap(o, start, end, mapRadius, sense, shortArc)) return false;
  return true;
}

bool cAICharControl3D::IsAgentAhead(Entity* other, Vector3& toOther, Vector3& walking) {
  if (!other) {
    LogError("ERROR AI: %s asked about no walker ahead (hitEnt != NULL).\n", m_Entity->GetName());
    return false;
  }
  Vector3 p;
  Position(p);
  toOther = Normalised(Vector3{other->GetPosition().x - p.x, other->GetPosition().y - p.y,
                               other->GetPosition().z - p.z});
  walking = Normalised(Vector3{m_SteerPoint.x - p.x, m_SteerPoint.y - p.y, m_SteerPoint.z - p.z});
  // Walking backwards moves away from the steer point, so the direction is flipped to the real
  // movement before the angle is taken. Ahead means less than 90 degrees to either side.
  if (m_WalkState == 2) walking = FlyerScaled(walking, -1);
  return AngleBetween(toOther, walking) < float(M_PI) / 2;
}

float cAICharControl3D::GetShirkDistance(Entity* other) {
  if (!other) return 0;
  const float r = Radius(), own = CharCollisionRadius(m_Entity), theirs = CharCollisionRadius(other);
  Vector3 p;
  Position(p);
  // With a radius of 50, collision radii of 40 and 40 and a factor of 0.5 this wants 50 + 40 + 0.5
  // * 90 = 135.
  const float wanted = std::max(r, own) + theirs + gvDistShirkCharAI.value * (r + theirs);
  // The cap keeps the zone from reaching more than 10 beyond the present distance: at 100 apart
  // the 135 above becomes 110, so a close character is not sent far out first.
  return std::min(wanted, Distance(p, other->GetPosition()) + 10);
}

bool cAICharControl3D::IsPointInShirkZone(const Vector3& point, Entity* other) {
  return other && Distance(point, other->GetPosition()) <= GetShirkDistance(other);
}

bool cAICharControl3D::IsAgentBeyondShirkZone(Entity* other) {
  Entity* partner = m_CollisionPartner.Get();
  if (!other || !partner) return false;
  Vector3 p;
  Position(p);
  // The zone's size comes from the given character, the distance from the linked partner, and both
  // must exist. The extra 1 leaves a gap to the in-zone test, so a character on the rim does not
  // switch back and forth.
  return GetShirkDistance(other) + 1 < Distance(p, partner->GetPosition());
}

float cAICharControl3D::GetAgentTestRadius(Entity* other) {
  // The margin widens the radius here, whereas the sphere test along the arc takes it off, so the
  // arc runs with room to spare for that test.
  return CharCollisionRadius(m_Entity) + CharCollisionRadius(other) + gvMarginCollCharAI.value;
}

bool cAICharControl3D::IsOnGraph(const Vector3& point) {
  cAStar* search = TheFlyerSearch();
  if (!search) return false;
  int found = -1, count = 0;
  // One point within the body radius is enough, so the search is asked for no more than that.
  search->FindPointsRadius(point, &found, 1, count, Radius());
  return count > 0;
}

bool cAICharControl3D::IsEntityWithin(Entity* entity, const Vector3& heading, float angle) {
  if (!entity) return false;
  Vector3 angles, forward, p;
  Angles(angles);
  // The heading is given in the character's own frame and turned by its angles: -z is its front,
  // +z its back. The angle is measured to one side, so a limit of 45 degrees accepts a cone 90
  // degrees wide.
  rotate_euler(forward, heading, angles);
  Position(p);
  const Vector3 to{entity->GetPosition().x - p.x, entity->GetPosition().y - p.y, entity->GetPosition().z - p.z};
  return AngleBetween(Normalised(forward), Normalised(to)) < angle;
}

bool cAICharControl3D::IsEntityInFront(Entity* entity, float angle) {
  return IsEntityWithin(entity, Vector3{0, 0, -1}, angle);
}

bool cAICharControl3D::IsEntityBehind(Entity* entity, float angle) {
  return IsEntityWithin(entity, Vector3{0, 0, 1}, angle);
}

bool cAICharControl3D::GraphReady(const char* request) {
  CNodesWorld* graph = TheNodesWorld();
  if (graph && graph->IsCreated() && TheFlyerSearch()) return true;
  LogError("ERROR AI: %s asked for %s without a loaded 3D graph (NodesWorld->IsCreated()).\n", m_Entity->GetName(),
           request);
  return false;
}

bool cAICharControl3D::PlanRoute(const Vector3& point) {
  if (!GraphReady("a route")) {
    // The destination is kept for later use while the route is emptied. Unlike for walkers, a
    // level with no graph object raises the event too.
    m_Destination = point;
    m_Route.clear();
    RaiseEvent(CTRL_EV_OFF_GRAPH);
    return false;
  }
  // A flyer's body is centred on its route points, so no height is added, where walkers pass their
  // height above the floor.
  return PlanRouteWith(TheFlyerSearch(), point, 0);
}

bool cAICharControl3D::PlanPathAlongDirection() {
  if (!GraphReady("a path")) {
    m_Route.clear();
    RaiseEvent(CTRL_EV_OFF_GRAPH);
    return false;
  }
  std::list<Vector3> path;
  Vector3 p;
  Position(p);
  const bool found = TheNodesWorld()->GetPath(path, gvDepthPathRouteInDoorAI.value, m_PathDir, p, m_PathFlagA,
                                              m_PathState, m_BodyRadius, m_PathFlagB);
  // The graph hands its path back from the far end.
  path.reverse();
  return AcceptPath(found, path);
}

void cAICharControl3D::JitterRoutePoint(int index) {
  CNodesWorld* graph = TheNodesWorld();
  if (!graph) return;
  // Points may move in height as well, and both neighbouring legs are tested on the graph with the
  // body radius as width and height.
  JitterRoutePointWith(index, true, [&](const Vector3& from, const Vector3& to) {
    return graph->CanGo(from, to, m_BodyRadius, m_BodyRadius, nullptr, 0);
  });
}

void cAICharControl3D::Turn() {
  Vector3 away;
  if (Vector3::Dot(m_ShirkFacing, m_ShirkFacing) != 0) {
    away = m_ShirkFacing;
  } else {
    Vector3 p;
    Position(p);
    away.Sub(p, m_SteerPoint);
  }
  // The vertical part is kept, so a flyer pitches towards a target above or below it, where
  // walkers level the vector first.
  TurnTowards(away, m_TurnGain, m_TurnStep);
}

void cAICharControl3D::KeepChaseDistance() {
  Entity* o = Objective();
  if (!o) return;
  Vector3 p;
  Position(p);
  // The middle ends both movements and prevents flicker at the edges: with bands 300 and 500 the
  // flyer advances beyond 500 until under 400 and backs off under 300 until beyond 400. No probe
  // is made behind it before it backs off.
  const float d = Distance(p, o->GetPosition()), middle = (m_NearBand + m_FarBand) / 2;
  if (m_WalkState == 0) {
    if (d > m_FarBand)
      m_WalkState = 1;
    else if (d < m_NearBand)
      m_WalkState = 2;
  } else if (m_WalkState == 1) {
    if (d < middle) m_WalkState = 0;
  } else if (d > middle) {
    m_WalkState = 0;
  }
  const float walk = m_WalkState == 1 ? m_Speed : m_WalkState == 2 ? -m_Speed : 0.0f;
  // Holding the axis at zero leaves m_WalkState alone, so the movement carries on once the hold is
  // over.
  m_Input->Walk = m_ShirkWaiting || m_PartialStop ? 0.0f : walk;
}

cAICharControl* CreateCharControl(WalkChar* entity, cAIChar* agent, const int* behaviour, bool flies) {
  // The control comes from new and no pointer to it is kept here, so the caller has to delete it;
  // the virtual destructor allows that through the base class.
  if (flies) return new cAICharControl3D(entity, agent, behaviour);
  return new cAICharControl2D(entity, agent, behaviour);
}
