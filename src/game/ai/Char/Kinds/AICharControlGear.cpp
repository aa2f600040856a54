/*
 * Adapts the shared 2D strafing control to the Gear. It supplies the strafe settings and the
 * animations that end a strafe, and it blocks turning while PostFusion plays. The agent also
 * decides here whether the chase must be direct.
 */
#include "game/ai/Char/Kinds/AICharKindControls.h"
#include "game/ai/Char/AICharKindTraits.h"
#include "game/ai/Char/Kinds/AICharKinds.h"
#include "game/entities/Char/WalkChar.h"

GVarFloat gvAngleStrafeUnderAttackGearAI("AngleStrafeUnderAttackGearAI", 4, 1.5707964f,
                                         "Angle of the opponent to strafe under attack.\n");
GVarFloat gvTimeStrafeUnderAttackGearAI("TimeStrafeUnderAttackGearAI", 4, 3.0f,
                                        "Angle of the opponent to strafe under attack.\n");

cAICharControlGear::cAICharControlGear(WalkChar* entity, cAIChar* agent, const int* behaviour)
    : cAICharControlStrafer2D(entity, agent, behaviour, gvTimeStrafeUnderAttackGearAI,
                              gvAngleStrafeUnderAttackGearAI) {}

bool cAICharControlGear::EndsStrafe(Entity* entity) const {
  return CharActionIsOneOf(entity, {"ActionInit", "ActionEnd"});
}

// The gain is set after the base call, so the base can't overwrite it.
void cAICharControlGear::SetTurnParams(float speed) {
  cAICharControl2D::SetTurnParams(speed);
  m_OrientTurnGain = 10;
}

// Zeroes both rotation inputs as well as reporting the hold, since the callers then skip the base
// turn and an earlier rotation would otherwise stay in the input.
bool cAICharControlGear::HoldsTurn() {
  if (!CharActionIsOneOf(m_Entity, {"PostFusion"})) return false;
  m_Input->HRot = m_Input->VRot = 0;
  return true;
}

void cAICharControlGear::TurnToSteerPoint() {
  if (!HoldsTurn()) cAICharControl2D::TurnToSteerPoint();
}

void cAICharControlGear::Turn() {
  if (!HoldsTurn()) cAICharControl2D::Turn();
}

void cAICharControlGear::TurnToObjective() {
  if (!HoldsTurn()) cAICharControl2D::TurnToObjective();
}

// An agent of another type gives null in the cast and so doesn't force a direct chase.
bool cAICharControlGear::ForceDirectChase() {
  auto* gear = dynamic_cast<cAICharGear*>(m_Agent);
  return gear && gear->IsObjectiveBlocked();
}
