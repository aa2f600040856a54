/*
 * Sizes the Police's distance bands from the collision radii of both characters and strikes while
 * the objective is inside the action band.
 */
#include "game/ai/Char/AICharKindTraits.h"
#include "game/ai/Char/Kinds/AICharKinds.h"
#include "game/entities/Char/WalkChar.h"

void cAICharPolice::SetDistanceBands() {
  const float own = CharCollisionRadius(character), other = CharCollisionRadius(objective.Get());
  switch (state) {
  case CHASE_WITH_ACTION_CHAR: {
    // With both radii at 40 the band runs from 100 to 200; without action it starts at 180.
    const float m = 1.5f * other + own;
    SetCharBand(chaseBand, m, m + 100);
    SetCharBand(actionBand, m, m + 100);
    break;
  }
  case CHASE_WITHOUT_ACTION_CHAR: {
    const float m = 3.5f * own + other;
    SetCharBand(chaseBand, m, m + 100);
    break;
  }
  default: cAIChar::SetDistanceBands(); break;
  }
}

// The police strike whatever they can see: no sight test.
void cAICharPolice::UpdateActionFlag() {
  const float d = ObjectiveDistanceFlat();
  PressAction(ActionPriority() <= 101 && actionBand[0] < d && d < actionBand[1]);
}
