// The walkers' arc walks around another walker or the objective: whether
// the floor graph lets the walker follow the arc, and whether other
// characters stand on it.
#include "game/ai/Char/AICharControl2D.h"
#include "game/ai/Paths/NodesWorld2D.h"
#include "game/entities/Char/WalkChar.h"
#include "game/world/World.h"

#include <cmath>

bool cAICharControl2D::IsArcFreeOfMap(const Vector3& centre, const Vector3& start, const Vector3& end, float radius,
                                      bool sense, bool shortArc) {
  m_CanGoLines.clear();
  // Puts neighbouring points about one body radius apart: a body of 40 on an arc of 120 gives 0.32
  // radians, some 38.6 along the arc. A zero radius gives no step, which leaves just the end
  // point.
  const float step = radius > 0 ? std::atan(m_BodyRadius / radius) : 0.0f;
  BuildArcPoints(centre, start, end, radius, sense, shortArc, step);
  Vector3 p;
  Position(p);
  if (gvShowShirkAI.value == 1) {
    m_ShirkArcMap.push_back(p);
    m_ShirkArcMap.insert(m_ShirkArcMap.end(), m_ArcPoints.begin(), m_ArcPoints.end());
  }
  const CNodesWorld2D* graph = TheNodesWorld2D();
  if (!graph) return false;
  const float h = m_Entity->FloorDist;
  if (!graph->CanGo(p, m_ArcPoints[0], m_BodyRadius, h, &m_CanGoLines)) return false;
  for (size_t i = 1; i < m_ArcPoints.size(); ++i) {
    // A corner needs the point before it, and for the first one that is the walker's own position,
    // from which the leg to the arc was tested above.
    const Vector3& before = i == 1 ? p : m_ArcPoints[i - 2];
    if (!graph->CanTurnCorner(before, m_ArcPoints[i - 1], m_ArcPoints[i], m_BodyRadius, h, sense, &m_CanGoLines) ||
        !graph->CanGo(m_ArcPoints[i - 1], m_ArcPoints[i], m_BodyRadius, h, &m_CanGoLines))
      return false;
  }
  return true;
}

bool cAICharControl2D::IsArcFreeOfAgents(const Vector3& centre, const Vector3& start, const Vector3& end,
                                         float radius, bool sense, bool shortArc) {
  // Half the step of the map test, so the spheres overlap and a character between two points is
  // not missed.
  const float step = radius > 0 ? std::atan(m_BodyRadius / radius) / 2 : 0.0f;
  BuildArcPoints(centre, start, end, radius, sense, shortArc, step);
  if (!g_World) return true;
  const float probe = CollisionRadius(m_Entity) + 1 - gvMarginCollCharAI.value;
  for (const Vector3& point : m_ArcPoints) {
    Vector3 body;
    // A point without a floor makes the arc count as taken, since the walker could not stand
    // there.
    if (!FindFloorPoint(point, body)) return false;
    if (gvShowShirkAI.value == 1) m_ShirkArcAgents.push_back(body);
    if (g_World->TestSphere(m_Entity, CMASK_WALKER, body, probe, nullptr, true, nullptr)) return false;
  }
  return true;
}
