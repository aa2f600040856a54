// Giving way between walking characters: every 0.1333 s a moving walker
// looks for walkers near it and either steps aside (strafes while it walks
// on) or stops and waits. A walker does not step aside when the other one
// already does, nor while it backs away; one that waits blocked too long
// tells its agent.
#include "game/ai/Char/AIChar.h"
#include "game/ai/Char/AICharControl.h"
#include "game/ai/Paths/PointGraph.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/WalkChar.h"
#include "game/filesys/CallParams.h"
#include "game/global/Log.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

// One table is shared by all controls, because the sphere query's native callback has no control
// to write into. Its contents hold only until the next query, whichever control makes it.
cAICharControl::NearWalkerTable cAICharControl::s_NearWalkers;

namespace {

// The longest entity name a proximity query hands over.
constexpr int kNearWalkerNameBytes = 128;
// The side step's strafe, as a share of the walking speed.
constexpr float kShirkStrafeShare = 0.9f;

// Runs during the sphere query, for a walker the query reports by name. The type check must come
// before the cast to WalkChar, and walkers past the table's capacity are dropped without a word.
void CollectNearWalker(cAbstractFile* params) {
  char name[kNearWalkerNameBytes] = "";
  CallParams in(params, "CollectNearWalker");
  in.Name(name);
  if (!in.Complete()) return;
  cAICharControl::NearWalkerTable& table = cAICharControl::s_NearWalkers;
  Entity* e = *name && g_World ? g_World->FindEntity(name) : nullptr;
  if (!e || e == table.asker || !e->IsType("WalkChar") || table.count >= cAICharControl::NearWalkerTable::kMaxWalkers)
    return;
  table.walkers[table.count++] = static_cast<WalkChar*>(e);
}

cAICharControl* ControlOfWalker(Entity* e) {
  auto* walker = dynamic_cast<WalkChar*>(e);
  cAIChar* agent = walker ? walker->GetCharAI() : nullptr;
  return agent ? agent->GetControl() : nullptr;
}

bool SidesStepping(Entity* e) {
  const cAICharControl* c = ControlOfWalker(e);
  return c && c->GetShirkSide() != 0;
}

const char* ActClassNameOf(Entity* e) {
  auto* walker = dynamic_cast<WalkChar*>(e);
  return walker ? walker->GetActiveClassName() : "";
}

Vector3 LevelUnit(const Vector3& v) { return graphgeom::Normalised(Vector3{v.x, 0, v.z}); }

} // namespace

// The count and the asker are set before the query starts, since the callback reads both to fill
// the table and to leave out the asking walker. Without a world the table is simply left empty.
void cAICharControl::QueryNearWalkers() {
  s_NearWalkers.count = 0;
  s_NearWalkers.asker = m_Entity;
  if (!g_World) return;
  SharedCallback.SetNative(CollectNearWalker);
  Vector3 p;
  Position(p);
  g_World->SphereQuery(CMASK_WALKER, p, gvMarginDetectCollCharAI.value + CollisionRadius(m_Entity), SharedCallback,
                       true);
}

bool cAICharControl::AreAgentsNear() {
  QueryNearWalkers();
  return s_NearWalkers.count > 0;
}

// Turns the level direction to the steer point by a quarter. With the steer point along +z, d =
// (0, 0, 1), side 1 gives (1, 0, 0) and side 2 gives (-1, 0, 0).
Vector3 cAICharControl::GetSideDirection(int side) const {
  if (side == 0) return Vector3{0, 0, 0};
  Vector3 p;
  Position(p);
  const Vector3 d{m_SteerPoint.x - p.x, m_SteerPoint.y - p.y, m_SteerPoint.z - p.z};
  Vector3 s{-d.z, 0, d.x};
  if (side == 1) s = Vector3{-s.x, 0, -s.z};
  return graphgeom::Normalised(s);
}

// Sides 3 and 4 are answered first because GetSideDirection would treat them like side 2. A steer
// point straight above or below gives no direction and counts as not blocked.
bool cAICharControl::IsStrafeBlocked(int side) {
  if (side == 3 || side == 4) return false;
  const Vector3 d = GetSideDirection(side);
  if (Vector3::Dot(d, d) == 0) return false;
  Vector3 p;
  Position(p);
  const float reach = 2 * m_BodyRadius;
  return !CanGo(p, Vector3{p.x + d.x * reach, p.y + d.y * reach, p.z + d.z * reach}, m_BodyRadius);
}

// Takes the sign of the level cross product, so the step leads away from the other walker. Walking
// along w = (0, 0, 1) with the other at a = (0.6, 0, 0.8) gives -0.6, hence side 2, toward -x.
// Dead ahead gives 0 and also side 2.
int cAICharControl::PreferredSide(const Vector3& a, const Vector3& w) const {
  return a.z * w.x - w.z * a.x > 0 ? 1 : 2;
}

void cAICharControl::LinkPartner(Entity* other) {
  if (m_CollisionPartner.Get() != other) m_CollisionPartner.Set(other);
}

void cAICharControl::UpdateAgentCollision() {
  m_TimeSinceEvent += m_Dt;
  m_TimeSinceWait += m_Dt;
  m_TimeSinceSideStep += m_Dt;
  m_TimerCollision.Step(m_Dt);
  // A long frame can run several ticks here.
  while (m_TimerCollision.Expired(nullptr)) {
    // All three delays must have run out before a new decision, which keeps a chosen side or a
    // wait in force for a while instead of flickering from tick to tick.
    if (m_TimeSinceEvent > gvTimeEventCollCharAI.value && m_TimeSinceWait > gvTimeStopCollCharAI.value &&
        m_TimeSinceSideStep > gvTimeTestCollCharAI.value) {
      if (m_WalkState == 0) {
        m_CollisionPartner.Unlink();
        m_ShirkSide = 0;
        m_ShirkWaiting = false;
      } else {
        m_NearAgents = DetectNearAgents();
        if (!m_NearAgents) TestContactAgent();
        if (m_ShirkWaiting) {
          m_TimeSinceWait = 0;
          // The wait is given up only when the event is accepted. A wait that is not marked as
          // blocked, such as one for a walker already stepping aside, raises nothing.
          if (m_ShirkBlocked && m_TimeSinceEvent > gvTimeBetweenEventCollCharAI.value &&
              RaiseEvent(CTRL_EV_BLOCKED_BY_AGENT)) {
            m_TimeSinceEvent = 0;
            m_ShirkSide = 0;
            m_ShirkWaiting = false;
          }
        }
      }
      const float strafe = kShirkStrafeShare * m_Speed;
      m_Input->Str = m_ShirkSide == 1 ? strafe : m_ShirkSide == 2 ? -strafe : 0.0f;
      if (m_ShirkSide != 0) m_TimeSinceSideStep = 0;
    }
    // Stands outside the delays above, so a waiting flyer's climb is decided again at each tick
    // and stops as soon as the way up is blocked or the wait ends.
    const bool climb = m_Agent->Is3D() && m_ShirkWaiting && m_ShirkSide == 0 && !IsStrafeBlocked(3);
    m_Input->Vert = climb ? m_Speed : 0.0f;
  }
}

// Settles the case of two or more walkers nearby; false leaves a lone walker to TestContactAgent.
// The blocked mark is cleared before the count is tested, so both paths start from a clean one.
bool cAICharControl::DetectNearAgents() {
  m_ShirkBlocked = false;
  QueryNearWalkers();
  if (s_NearWalkers.count < 2) return false;
  m_ShirkArcMap.clear();
  m_ShirkArcAgents.clear();
  // Kind controls may run queries of their own while testing: keep a copy.
  const NearWalkerTable found = s_NearWalkers;
  int aheadCount = 0;
  for (int i = 0; i < found.count; ++i) {
    bool ahead = false;
    // The first walker that yields a decision ends the search, so the order of the query's results
    // matters.
    if (TestAgent(found.walkers[i], ahead)) {
      LinkPartner(found.walkers[i]);
      m_PartnerLinked = true;
      return true;
    }
    if (ahead) ++aheadCount;
  }
  // No walker yielded a decision. Those ahead that could not be passed force a blocked wait; with
  // none ahead the walker goes on freely.
  m_ShirkSide = 0;
  m_ShirkWaiting = m_ShirkBlocked = aheadCount > 0;
  m_CollisionPartner.Unlink();
  m_PartnerLinked = false;
  return true;
}

// True means that the side and the wait are decided. False with `ahead` set means that the other
// is in the way but neither side is free, which the caller counts.
bool cAICharControl::TestAgent(Entity* other, bool& ahead) {
  m_ShirkFacing = Vector3{0, 0, 0};
  ahead = false;
  if (!other) {
    LogError("ERROR AI: %s tested giving way to no walker (hitEnt != NULL).\n", m_Entity->GetName());
    return false;
  }
  const float clearance = GetShirkDistance(other);
  // A destination inside the other's zone cannot be reached by stepping round it, so the walker
  // waits. A chase is exempt, since its destination may well lie that close to a walker.
  if (IsPointInShirkZone(m_Destination, other)) {
    if (m_Mode == CTRL_CHASE || m_Mode == CTRL_CHASE_BACK) return false;
    m_ShirkSide = 0;
    m_ShirkWaiting = m_ShirkBlocked = true;
    return true;
  }
  Vector3 a, w;
  if (!IsAgentAhead(other, a, w)) return false;
  ahead = true;
  if (m_WalkState == 2 || SidesStepping(other)) {
    m_ShirkSide = 0;
    m_ShirkWaiting = true;
    return true;
  }
  const int side = PreferredSide(a, w);
  const float r = GetAgentTestRadius(other);
  if (CanShirk(side, other, true, clearance, true, r, true)) {
    m_ShirkSide = side;
    m_ShirkWaiting = false;
    return true;
  }
  // Sides 1 and 2 swap by 3 - side. This way round is tested over the long arc, and the facing is
  // set to point from the other walker back to this one.
  const int otherSide = 3 - side;
  if (CanShirk(otherSide, other, true, clearance, true, r, false)) {
    m_ShirkFacing = Vector3{-a.x, -a.y, -a.z};
    m_ShirkSide = otherSide;
    m_ShirkWaiting = false;
    return true;
  }
  return false;
}

// Handles at most one walker nearby. A partner from an earlier tick is kept until it is gone or
// beyond its zone; a new one is sought only while neither stepping nor waiting.
void cAICharControl::TestContactAgent() {
  m_ShirkFacing = Vector3{0, 0, 0};
  Entity* partner = m_CollisionPartner.Get();
  if (!partner) {
    m_ShirkSide = 0;
    m_ShirkWaiting = false;
  }
  if ((m_ShirkSide != 0 || m_ShirkWaiting) && partner && IsAgentBeyondShirkZone(partner)) {
    m_ShirkSide = 0;
    m_ShirkWaiting = m_PartnerLinked = false;
  }
  if (m_ShirkSide == 0 && !m_ShirkWaiting) {
    Entity* touched = m_Entity->GetCollideEntity();
    // The touch is only the trigger: the partner linked is the walker the query found. Two classes
    // are never taken as partners this way.
    if (touched && s_NearWalkers.count == 1) {
      WalkChar* found = s_NearWalkers.walkers[0];
      const char* cls = ActClassNameOf(found);
      if (found != partner && std::strcmp(cls, "GateKeeper") != 0 && std::strcmp(cls, "Sebastian") != 0)
        LinkPartner(found);
    } else {
      m_CollisionPartner.Unlink();
    }
  }
  partner = m_CollisionPartner.Get();
  if (!partner) return;
  const float clearance = GetShirkDistance(partner);
  if (IsPointInShirkZone(m_Destination, partner)) {
    if (m_Mode != CTRL_CHASE && m_Mode != CTRL_CHASE_BACK) {
      m_ShirkSide = 0;
      m_ShirkWaiting = m_ShirkBlocked = true;
    }
    return;
  }
  Vector3 a, w;
  if (!IsAgentAhead(partner, a, w)) {
    m_ShirkSide = 0;
    m_ShirkWaiting = false;
    return;
  }
  if (m_WalkState == 2 || SidesStepping(partner)) {
    m_ShirkSide = 0;
    m_ShirkWaiting = true;
    return;
  }
  m_ShirkWaiting = false;
  m_ShirkSide = PreferredSide(a, w);
  m_ShirkArcMap.clear();
  m_ShirkArcAgents.clear();
  const float r = GetAgentTestRadius(partner);
  // The arc is tested against other entities only if the partner came from the group search; after
  // a mere touch the map alone decides.
  if (CanShirk(m_ShirkSide, partner, true, clearance, m_PartnerLinked, r, true)) return;
  m_ShirkSide = 3 - m_ShirkSide;
  m_ShirkFacing = Vector3{-a.x, -a.y, -a.z};
  if (!CanShirk(m_ShirkSide, partner, true, clearance, m_PartnerLinked, r, false)) {
    m_ShirkFacing = Vector3{0, 0, 0};
    m_ShirkSide = 0;
    m_ShirkWaiting = m_ShirkBlocked = true;
  }
}

// With a body radius of 40, a collision radius of 35, another walker of 30 and a share of 0.5, the
// distance is 40 + 30 + 0.5 * 70 = 105.
float cAICharControl::GetShirkDistance(Entity* other) {
  const float own = CollisionRadius(m_Entity), theirs = CollisionRadius(other);
  return std::fmax(m_BodyRadius, own) + theirs + gvDistShirkCharAI.value * (m_BodyRadius + theirs);
}

float cAICharControl::GetAgentTestRadius(Entity* other) {
  Vector3 p;
  Position(p);
  return Distance(p, other->GetPosition()) + gvMarginCollCharAI.value;
}

// Ahead means less than 90 degrees between the two directions. While backing away the walking
// direction is reversed first. Both outputs are written even when the answer is false.
bool cAICharControl::IsAgentAhead(Entity* other, Vector3& a, Vector3& w) {
  Vector3 p, to, walk;
  Position(p);
  to.Sub(other->GetPosition(), p);
  walk.Sub(m_SteerPoint, p);
  a = graphgeom::Normalised(Planar(to));
  w = graphgeom::Normalised(Planar(walk));
  if (m_WalkState == 2) w = Vector3{-w.x, -w.y, -w.z};
  return graphgeom::AngleBetween(a, w) < float(M_PI) / 2;
}

bool cAICharControl::IsPointInShirkZone(const Vector3& point, Entity* other) {
  return Distance(point, other->GetPosition()) <= GetShirkDistance(other);
}

bool cAICharControl::IsAgentBeyondShirkZone(Entity* other) {
  Vector3 p;
  Position(p);
  // The extra unit keeps a walker on the edge from switching: with a zone of 105 it is left behind
  // only past 106.
  return GetShirkDistance(other) + 1 < Distance(p, other->GetPosition());
}

bool cAICharControl::CanShirk(int side, Entity* other, bool testMap, float mapRadius, bool testAgents,
                              float agentRadius, bool shortArc) {
  if (!other) {
    LogError("ERROR AI: %s tested a side step around no walker (hitEnt != NULL).\n", m_Entity->GetName());
    return false;
  }
  Vector3 p, o = other->GetPosition();
  Position(p);
  const Vector3 start{p.x - o.x, 0, p.z - o.z};
  const float reach = start.Length() + CollisionRadius(other);
  const Vector3 w = LevelUnit(Vector3{m_SteerPoint.x - p.x, 0, m_SteerPoint.z - p.z});
  const Vector3 ahead{p.x + w.x * reach - o.x, 0, p.z + w.z * reach - o.z};
  const Vector3 toSteer{m_SteerPoint.x - o.x, 0, m_SteerPoint.z - o.z};
  // Directions are relative to the other walker. If it stands 100 ahead with radius 30, the reach
  // is 130 and the arc ends 30 behind it, unless the steer point is nearer to it.
  const Vector3 end = toSteer.Length() <= ahead.Length() ? toSteer : ahead;
  Vector3 centre{o.x, p.y, o.z};
  // For a steer point at least 10 higher the arc is lifted above the other's position: a map
  // radius of 100 raises it by 75.
  if (m_SteerPoint.y - p.y >= 10) centre.y = o.y + 0.75f * mapRadius;
  const bool sense = side == 2;
  if (testAgents && !IsArcFreeOfAgents(centre, start, end, agentRadius, sense, shortArc)) return false;
  return !testMap || IsArcFreeOfMap(centre, start, end, mapRadius, sense, shortArc);
}

void cAICharControl::BuildArcPoints(const Vector3& centre, const Vector3& start, const Vector3& end, float radius,
                                    bool sense, bool shortArc, float step) {
  const Vector3 s = LevelUnit(start), e = LevelUnit(end);
  const float sign = sense ? 1.0f : -1.0f;
  // The clamp matters because rounding can push the dot product just past 1, where acos gives no
  // number.
  float total = std::acos(std::fmax(-1.0f, std::fmin(1.0f, Vector3::Dot(s, e))));
  if (!shortArc) total = 2 * float(M_PI) - total;
  auto pointAt = [&](float angle) {
    Vector3 turned;
    rotate_euler(turned, s, Vector3{0, sign * angle, 0});
    const Vector3 u = LevelUnit(turned);
    return Vector3{centre.x + radius * u.x, centre.y, centre.z + radius * u.z};
  };
  m_ArcPoints.clear();
  // A zero body or arc radius gives no step: the end point alone is tested.
  if (step > 0 && radius > 0)
    for (float angle = 0; angle < total; angle += step) m_ArcPoints.push_back(pointAt(angle));
  m_ArcPoints.push_back(pointAt(total));
}
