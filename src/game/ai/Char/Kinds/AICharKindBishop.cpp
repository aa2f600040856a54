/*
 * Decides when a Bishop holds its action button and what distances it keeps. RefreshDistanceBands
 * loads the shot tuning before it sets the bands, because the action band ends at
 * maxShootDistance. UpdateActionFlag then passes through guard, range and aim before the burst
 * timer may touch the button.
 */
#include "game/ai/Char/Kinds/AICharKindControls.h"
#include "game/ai/Char/AICharKindTraits.h"
#include "game/ai/Char/Kinds/AICharKinds.h"

GVarInt gvShootBishopAI("ShootBishopAI", 4, 3, "Factor shoot Bishop.\n");
GVarFloat gvOffsetAngShootBishopAI("OffsetAngShootBishopAI", 4, 0.19635f, "Offset angle to shoot the Bishop.\n");
GVarFloat gvTimeShootBishopAI("TimeShootBishopAI", 4, 2, "Time shooting Bishop.\n");
GVarFloat gvDistMaxShootBishopAI("DistMaxShootBishopAI", 4, 4000, "Dist. Max. shooting Bishop.\n");

cAICharBishop::cAICharBishop(WalkChar* entity, const int* behaviour) : cAICharGuardedShooter(entity, behaviour) {
  control.reset(new cAICharControlBishop(entity, this, behaviour));
}

void cAICharBishop::RefreshDistanceBands() {
  const bool player = ObjectiveIsPlayer();
  shootFactor = player ? gvShootBishopAI.value : gvShootBishopAI.def;
  shootAngleOffset = player ? gvOffsetAngShootBishopAI.value : gvOffsetAngShootBishopAI.def;
  shootTime = player ? gvTimeShootBishopAI.value : gvTimeShootBishopAI.def;
  maxShootDistance = player ? gvDistMaxShootBishopAI.value : gvDistMaxShootBishopAI.def;
  SetDistanceBands();
}

void cAICharBishop::SetDistanceBands() {
  if (state != CHASE_WITH_ACTION_CHAR) {
    cAIChar::SetDistanceBands();
    return;
  }
  SetCharBand(actionBand, 0, maxShootDistance);
  SetCharBand(chaseBand, 400, 1250);
}

void cAICharBishop::UpdateActionFlag() {
  if (!GuardObjective()) return;
  const float dh = ObjectiveDistanceFlat();
  // Leaving sight or range also restarts the stillness count that GuardObjective reads; a failed
  // aim below releases the button but lets that count run on.
  if (!IsObjectiveInSight() || ActionPriority() > 101 || !(actionBand[0] < dh && dh < actionBand[1])) {
    PressAction(false);
    objectiveIdleTime = 0;
    return;
  }
  if (!AimHolds(dh)) {
    PressAction(false);
    return;
  }
  FireTimedBurst();
}
