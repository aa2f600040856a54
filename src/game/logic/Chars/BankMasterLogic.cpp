#include "game/logic/Chars/BankMasterLogic.h"

#include "game/world/World.h"

// The robbed amount does not matter: any robbery is answered.
void cBankMasterLogic::OnRobbed(Entity* thief, float) {
  if (IsIdle() && (thief != g_World->GetPlayer(0) || effectLocked_)) return;
  SetState(GENCHAR_ATTACK, thief);
}
