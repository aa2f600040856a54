/*
 * Holds a chase without action at 200 to 300, leaving other states to the base bands.
 */
#include "game/ai/AICharKindTraits.h"
#include "game/ai/AICharKinds.h"

void cAICharHuman::SetDistanceBands() {
  if (state == CHASE_WITHOUT_ACTION_CHAR)
    SetCharBand(chaseBand, 200, 300);
  else
    cAIChar::SetDistanceBands();
}
