/*
 * Makes the Sentinel sidestep when a Bishop or a Gear attacks while facing it, or when it loses
 * life. The timer measures how long the present side has been held, and a new decision is due once
 * it reaches the strafe time.
 */
#include "game/ai/Char/Kinds/AICharKindControls.h"
#include "game/ai/Char/AICharKindTraits.h"
#include "game/entities/Char/WalkChar.h"

#include <cstring>

GVarFloat gvTimeStrafeUnderAttackSentinelAI("TimeStrafeUnderAttackSentinelAI", 4, 2.0f,
                                            "Angle of the opponent to strafe under attack sentinel.\n");
GVarFloat gvAngleStrafeUnderAttackSentinelAI("AngleStrafeUnderAttackSentinelAI", 4, 1.5707964f,
                                             "Angle of the opponent to strafe under attack.\n");

void cAICharControlSentinel::StrafeUnderAttack() {
  const float t = gvTimeStrafeUnderAttackSentinelAI.value, a = gvAngleStrafeUnderAttackSentinelAI.value;
  m_AttackTimer += m_Dt;
  Entity* o = Objective();
  const char* kind = CharActionClassName(o);
  if (!kind) {
    // A full timer makes the next decision due at once when an objective appears.
    m_AttackTimer = t;
    m_AttackSide = 0;
  } else if (std::strcmp(kind, "Bishop") != 0 && std::strcmp(kind, "Gear") != 0) {
    // Other classes start no strafe here, but a dodge begun by a hit still runs its full time.
    if (m_AttackTimer >= t) m_AttackSide = 0;
  } else if (m_AttackTimer >= t) {
    const bool strafe = CharIsAttacking(o) && CharFacesWithin(o, m_Entity, a);
    m_AttackSide = strafe ? RandomStrafeSide() : 0;
    m_AttackTimer = strafe ? 0 : t;
  }
  // A hit makes it dodge whatever shot it.
  if (m_AttackSide == 0 && m_Entity->Life < m_LastLife) {
    m_AttackSide = RandomStrafeSide();
    m_AttackTimer = 0;
  }
  // Stored each frame, so one loss of life sets off one dodge at most.
  m_LastLife = m_Entity->Life;
  if (m_AttackSide != 0) {
    m_TimerUnderAttack.Step(m_Dt);
    while (m_TimerUnderAttack.Expired(nullptr)) {
      m_AttackSideBlocked = IsStrafeBlocked(m_AttackSide);
      // 3 - side swaps 1 and 2. The blocked flag stays set, so the Sentinel stands still sideways
      // until the next check finds the new side free.
      if (m_AttackSideBlocked) m_AttackSide = 3 - m_AttackSide;
    }
  }
  m_Input->Str = m_AttackSideBlocked || m_AttackSide == 0 ? 0.0f : m_AttackSide == 1 ? 1.0f : -1.0f;
}
