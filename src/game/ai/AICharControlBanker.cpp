/*
 * Keeps a chasing walker between its near and far bands by remembering in m_WalkState whether it
 * stands (0), advances (1) or backs off (2), and turning that into the walk input.
 */
#include "game/ai/AICharKindControls.h"
#include "game/entities/WalkChar.h"

// The bands end the walk at their own edge, not at their middle.
void cAICharControlBanker::KeepChaseDistance() {
  Entity* o = Objective();
  if (!o) return;
  Vector3 p;
  Position(p);
  const Vector3 target = o->GetPosition();
  const float d = Distance(p, target);
  m_TimerKeepDistance.Step(m_Dt);
  int expiries = 0;
  while (m_TimerKeepDistance.Expired(nullptr)) ++expiries;
  if (m_WalkState == 0) {
    if (d > m_FarBand)
      m_WalkState = 1;
    else if (expiries > 0 && d < m_NearBand && CanGoBack(p, target, m_BodyRadius))
      m_WalkState = 2;
  } else if (m_WalkState == 1) {
    if (d < m_FarBand) m_WalkState = 0;
  } else if (d > m_NearBand || (expiries > 0 && !CanGoBack(p, target, m_BodyRadius))) {
    m_WalkState = 0;
  }
  const float walk = m_WalkState == 1 ? m_Speed : m_WalkState == 2 ? -m_Speed : 0.0f;
  m_Input->Walk = m_ShirkWaiting || m_PartialStop || m_CircleSide ? 0.0f : walk;
}
