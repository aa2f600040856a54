#include "game/ai/Char/Kinds/AICharKindControls.h"
#include "game/entities/Char/WalkChar.h"

// The Nurse closes in to its far band and never backs away.
void cAICharControlNurse::KeepChaseDistance() {
  Entity* o = Objective();
  if (!o) return;
  Vector3 p;
  Position(p);
  const float d = Distance(p, o->GetPosition());
  if (m_WalkState == 0 && d > m_FarBand)
    m_WalkState = 1;
  else if (m_WalkState == 1 && d < m_FarBand)
    m_WalkState = 0;
  m_Input->Walk = m_WalkState == 1 && !m_ShirkWaiting && !m_PartialStop ? m_Speed : 0.0f;
}
