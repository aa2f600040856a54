/*
 * Gives the shared 2D strafing control the Bishop's own time and angle settings and names the
 * animation that ends his strafe.
 */
#include "game/ai/Char/Kinds/AICharKindControls.h"
#include "game/ai/Char/AICharKindTraits.h"

// In radians, a quarter turn to either side of the opponent's heading.
GVarFloat gvAngleStrafeUnderAttackBishopAI("AngleStrafeUnderAttackBishopAI", 4, 1.5707964f,
                                           "Angle of the opponent to strafe under attack.\n");
GVarFloat gvTimeStrafeUnderAttackBishopAI("TimeStrafeUnderAttackBishopAI", 4, 3.0f,
                                          "Angle of the opponent to strafe under attack.\n");

cAICharControlBishop::cAICharControlBishop(WalkChar* entity, cAIChar* agent, const int* behaviour)
    : cAICharControlStrafer2D(entity, agent, behaviour, gvTimeStrafeUnderAttackBishopAI,
                              gvAngleStrafeUnderAttackBishopAI) {}

// ActionInit and Action don't count, so a strafe may go on until the closing animation.
bool cAICharControlBishop::EndsStrafe(Entity* entity) const { return CharActionIsOneOf(entity, {"ActionEnd"}); }
