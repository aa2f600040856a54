/*
 * Sidesteps for the 2D controls that derive from it, which supply the time, the angle and the
 * animations that end a strafe. Once the timer reaches the strafe time, a side is drawn if the
 * objective faces the character, and periodic checks then test whether that side is blocked. The
 * result goes out as the sideways input.
 */
#include "game/ai/Char/Kinds/AICharKindControls.h"
#include "game/ai/Char/AICharKindTraits.h"
#include "game/entities/Char/WalkChar.h"

#include <cstring>

// Starts with the registered values, and UpdateKindParams may later switch to the configured ones.
cAICharControlStrafer2D::cAICharControlStrafer2D(WalkChar* entity, cAIChar* agent, const int* behaviour,
                                                 GVarFloat& strafeTime, GVarFloat& strafeAngle)
    : cAICharControlUnderAttack<cAICharControl2D>(entity, agent, behaviour), m_AttackStrafeTime(strafeTime.def),
      m_AttackStrafeAngle(strafeAngle.def), strafeTimeVar(strafeTime), strafeAngleVar(strafeAngle) {}

// Against a player the configured values, against another AI character
// the registered ones.
void cAICharControlStrafer2D::UpdateKindParams() {
  Entity* o = Objective();
  // Without an objective the last time and angle stay in force.
  if (!o) return;
  const bool player = !o->GetAI();
  m_AttackStrafeTime = player ? strafeTimeVar.value : strafeTimeVar.def;
  m_AttackStrafeAngle = player ? strafeAngleVar.value : strafeAngleVar.def;
}

// The base decides first. A strafe it allows is still cancelled when the objective plays one of
// the ending animations.
bool cAICharControlStrafer2D::CheckStrafe() {
  if (!cAICharControl2D::CheckStrafe()) return false;
  if (!EndsStrafe(Objective())) return true;
  m_StrafeActive = false;
  return false;
}

void cAICharControlStrafer2D::StrafeUnderAttack() {
  const float t = m_AttackStrafeTime;
  m_AttackTimer += m_Dt;
  Entity* o = Objective();
  const char* kind = CharActionClassName(o);
  const bool attacks = CharIsAttacking(o);
  bool decide = false;
  if (!kind) {
    m_AttackSide = 0;
    m_AttackTimer = t;
  } else if (std::strcmp(kind, "Bishop") == 0 || std::strcmp(kind, "Gear") == 0 || std::strcmp(kind, "Dtritus") == 0) {
    if (attacks) {
      // A blocked side counts as used up, so a new one is drawn in this same frame instead of
      // after the full time.
      if (m_AttackSideBlocked) m_AttackTimer = t;
      decide = true;
    } else if (m_WalkState == 0) {
      // An opponent that isn't attacking is sidestepped only while this character is not walking.
      // Otherwise the side is dropped and the timer filled for the next decision.
      decide = true;
    } else {
      m_AttackTimer = t;
      m_AttackSide = 0;
    }
  }
  if (decide) {
    // The character's own ending animation also stops the sidestep.
    if (EndsStrafe(m_Entity)) {
      m_AttackTimer = t;
      m_AttackSide = 0;
    } else if (m_AttackTimer >= t) {
      const bool faced = CharFacesWithin(o, m_Entity, m_AttackStrafeAngle);
      m_AttackSide = faced ? RandomStrafeSide() : 0;
      m_AttackTimer = faced ? 0 : t;
    }
    if (m_AttackSide != 0) {
      m_TimerUnderAttack.Step(m_Dt);
      while (m_TimerUnderAttack.Expired(nullptr)) {
        m_AttackSideBlocked = IsStrafeBlocked(m_AttackSide);
        // Each blocked check uses up a tenth of the strafe time: with 3 s that is 0.3 s, so a
        // blocked side is given up early.
        if (m_AttackSideBlocked) m_AttackTimer += 0.1f * t;
      }
    }
  }
  // Full strength under attack, otherwise no faster than the character's own speed.
  const float strength = attacks ? 1.0f : m_Speed;
  float str = 0;
  if (!m_AttackSideBlocked && m_AttackSide != 0) str = m_AttackSide == 1 ? strength : -strength;
  m_Input->Str = str;
}
