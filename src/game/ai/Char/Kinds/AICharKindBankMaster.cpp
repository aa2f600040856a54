/*
 * A banker with his own control, whose reach for acting in the chase from behind follows a
 * configurable distance.
 */
#include "game/ai/Char/Kinds/AICharKindControls.h"
#include "game/ai/Char/AICharKindTraits.h"
#include "game/ai/Char/Kinds/AICharKinds.h"

// The bank master acts, and his suction reaches, this far.
GVarFloat gvBankMasterVacumDist("BankMasterVacumDist", 0, 1000, "BankMaster Flash Max Distance");

cAICharBankMaster::cAICharBankMaster(WalkChar* entity, const int* behaviour) : cAICharBanker(entity, behaviour) {
  // Takes the place of any control set by the base constructor, which has already run.
  control.reset(new cAICharControlBankMaster(entity, this, behaviour));
}

void cAICharBankMaster::SetDistanceBands() {
  switch (state) {
  case CHASE_WITHOUT_ACTION_CHAR: SetCharBand(chaseBand, 300, 550); break;
  case CHASE_WITH_ACTION_BACK_CHAR:
    // Read when the bands are set, so a changed variable takes effect at the next call.
    SetCharBand(actionBand, 0, gvBankMasterVacumDist.value);
    SetCharBand(chaseBand, 0, 550);
    break;
  default: cAIChar::SetDistanceBands(); break;
  }
}
