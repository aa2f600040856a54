/*
 * Sets the state through cBaseLogic directly, bypassing cGenCharLogic::SetState, and leaves the
 * current AI order alone when nothing changed.
 */
#include "game/logic/Chars/PlatformCharLogic.h"

#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"

void cPlatformCharLogic::TakeRouteState(int state, Entity* target) {
  cAIChar* ai = parent_->GetCharAI();
  if (cBaseLogic::SetState(state, target) && ai)
    ai->SetState(IN_ROUTE_CHAR, static_cast<double>(gvGenCharRelaxSpeed.value), 0);
}
