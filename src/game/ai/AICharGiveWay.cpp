// Giving way between walkers in its least form: every walker keeps its way
// and the characters' own collisions push them apart.
#include "game/ai/AICharControl.h"
#include "game/ai/PointGraph.h"
#include "game/entities/WalkChar.h"

void cAICharControl::UpdateAgentCollision() { m_ShirkWaiting = false; }

Vector3 cAICharControl::GetSideDirection(int side) const {
  if (side == 0) return Vector3{0, 0, 0};
  const Vector3 p = m_Entity->GetPosition();
  const Vector3 d{m_SteerPoint.x - p.x, 0, m_SteerPoint.z - p.z};
  Vector3 s{-d.z, 0, d.x};
  if (side == 1) s = Vector3{-s.x, 0, -s.z};
  return Vector3::Dot(s, s) == 0 ? s : graphgeom::Normalised(s);
}
