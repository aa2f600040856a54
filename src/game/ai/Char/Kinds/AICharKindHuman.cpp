/*
 * Keeps the Human 200 to 300 away when chasing without action.
 */
#include "game/ai/Char/AICharKindTraits.h"
#include "game/ai/Char/Kinds/AICharKinds.h"

void cAICharHuman::SetDistanceBands() {
  if (state == CHASE_WITHOUT_ACTION_CHAR)
    SetCharBand(chaseBand, 200, 300);
  else
    cAIChar::SetDistanceBands();
}
