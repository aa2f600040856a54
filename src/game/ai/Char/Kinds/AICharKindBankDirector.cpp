/*
 * A banker with his own control and his own distance bands for two chase states, the other states
 * keeping the general bands.
 */
#include "game/ai/Char/Kinds/AICharKindControls.h"
#include "game/ai/Char/AICharKindTraits.h"
#include "game/ai/Char/Kinds/AICharKinds.h"

cAICharBankDirector::cAICharBankDirector(WalkChar* entity, const int* behaviour) : cAICharBanker(entity, behaviour) {
  // Replaces the control that the base constructor may have set.
  control.reset(new cAICharControlBankDirector(entity, this, behaviour));
}

void cAICharBankDirector::SetDistanceBands() {
  switch (state) {
  case CHASE_WITHOUT_ACTION_CHAR: SetCharBand(chaseBand, 300, 550); break;
  // He may act from anywhere nearer than 1000, well beyond the chase band.
  case CHASE_WITH_ACTION_BACK_CHAR:
    SetCharBand(actionBand, 0, 1000);
    SetCharBand(chaseBand, 300, 550);
    break;
  default: cAIChar::SetDistanceBands(); break;
  }
}
