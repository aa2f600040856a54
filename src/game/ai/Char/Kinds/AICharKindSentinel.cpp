/*
 * Sets the Sentinel's distances and holds its action button while its action uses fly displacement
 * and the objective is in the action band, with no sight test.
 */
#include "game/ai/Char/Kinds/AICharKindControls.h"
#include "game/ai/Char/AICharKindTraits.h"
#include "game/ai/Char/Kinds/AICharKinds.h"
#include "game/entities/Char/WalkChar.h"

cAICharSentinel::cAICharSentinel(WalkChar* entity, const int* behaviour) : cAIChar(entity, behaviour) {
  control.reset(new cAICharControlSentinel(entity, this, behaviour));
}

void cAICharSentinel::SetDistanceBands() {
  // The near end grows with both bodies: two radii of 40 give 50 + 40 = 90, against a fixed far
  // end of 750.
  const float nearEnd = 1.25f * CharCollisionRadius(character) + CharCollisionRadius(objective.Get());
  switch (state) {
  case CHASE_WITH_ACTION_CHAR:
    SetCharBand(actionBand, 0, 2500);
    SetCharBand(chaseBand, nearEnd, 750);
    break;
  case CHASE_WITHOUT_ACTION_CHAR: SetCharBand(chaseBand, nearEnd, 750); break;
  default: cAIChar::SetDistanceBands(); break;
  }
}

void cAICharSentinel::UpdateActionFlag() {
  const float d = ObjectiveDistance();
  PressAction(ActionUsesFlyDisp() && ActionPriority() <= 101 && actionBand[0] < d && d < actionBand[1]);
}
