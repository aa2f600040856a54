/*
 * Sets the Mayor's chase distances and presses the action button while a visible objective is
 * strictly inside the action band and no action above priority 101 plays.
 */
#include "game/ai/Char/AICharKindTraits.h"
#include "game/ai/Char/Kinds/AICharKinds.h"

void cAICharMayor::SetDistanceBands() {
  switch (state) {
  case CHASE_WITH_ACTION_CHAR:
    SetCharBand(actionBand, 0, 1000);
    SetCharBand(chaseBand, 400, 600);
    break;
  case CHASE_WITHOUT_ACTION_CHAR: SetCharBand(chaseBand, 400, 600); break;
  default: cAIChar::SetDistanceBands(); break;
  }
}

void cAICharMayor::UpdateActionFlag() {
  const float d = ObjectiveDistanceFlat();
  PressAction(IsObjectiveInSight() && ActionPriority() <= 101 && actionBand[0] < d && d < actionBand[1]);
}
