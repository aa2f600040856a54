/*
 * Hands the shared circling step the state of the attack, which lasts from the pressed button
 * through the ActionEnd animation, while the second flag follows the button alone.
 */
#include "game/actions/ActCtrl.h"
#include "game/ai/Char/Kinds/AICharKindControls.h"
#include "game/entities/Char/WalkChar.h"

#include <cstring>

void cAICharControlBankMaster::CircleToBack() {
  const bool attacking = m_Input->action;
  const cActCtrl* acts = m_Entity->GetActCtrl();
  const bool attackEnds = acts && std::strcmp(acts->GetChannelAction(0), "ActionEnd") == 0;
  CircleToBackWith(attacking || attackEnds, !attacking, false);
}
