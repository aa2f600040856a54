/*
 * Aims and times the Messenger's shots and sets its chase distances. RefreshDistanceBands copies
 * the tuning first, since the action band's far end is maxShootDistance, and UpdateActionFlag
 * passes control to FireTimedBurst once each condition holds.
 */
#include "game/ai/Char/Kinds/AICharKindControls.h"
#include "game/ai/Char/AICharKindTraits.h"
#include "game/ai/Char/Kinds/AICharKinds.h"

GVarInt gvShootMessengerAI("ShootMessengerAI", 4, 3, "Factor shoot Messenger.\n");
GVarFloat gvOffsetAngShootMessengerAI("OffsetAngShootMessengerAI", 4, 1.5708f,
                                      "Offset angle to shoot the Messenger.\n");
GVarFloat gvTimeShootMessengerAI("TimeShootMessengerAI", 4, 1, "Time shooting Messenger.\n");
GVarFloat gvDistMaxShootMessengerAI("DistMaxShootMessengerAI", 4, 4000, "Dist. Max. shooting Messenger.\n");

cAICharMessenger::cAICharMessenger(WalkChar* entity, const int* behaviour) : cAICharShooter(entity, behaviour) {
  control.reset(new cAICharControlMessenger(entity, this, behaviour));
}

void cAICharMessenger::RefreshDistanceBands() {
  // The current GVar values apply whoever the objective is; the Bishop and the Gear fall back to
  // the defaults against another AI.
  shootFactor = gvShootMessengerAI.value;
  shootAngleOffset = gvOffsetAngShootMessengerAI.value;
  shootTime = gvTimeShootMessengerAI.value;
  maxShootDistance = gvDistMaxShootMessengerAI.value;
  SetDistanceBands();
}

void cAICharMessenger::SetDistanceBands() {
  switch (state) {
  case CHASE_WITH_ACTION_CHAR:
    SetCharBand(actionBand, 0, maxShootDistance);
    SetCharBand(chaseBand, 129, 400);
    break;
  case CHASE_WITHOUT_ACTION_CHAR: SetCharBand(chaseBand, 129, 400); break;
  default: cAIChar::SetDistanceBands(); break;
  }
}

void cAICharMessenger::UpdateActionFlag() {
  const float dh = ObjectiveDistanceFlat();
  // AimHolds stands last, so the angle is worked out only for an objective already seen and in
  // range.
  if (!ActionUsesFlyDisp() || !IsObjectiveInSight() || ActionPriority() > 101 ||
      !(actionBand[0] < dh && dh < actionBand[1]) || !AimHolds(dh)) {
    PressAction(false);
    return;
  }
  FireTimedBurst();
}
