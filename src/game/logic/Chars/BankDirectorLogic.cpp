/*
 * Lets a game variable decide whether the user is the search's first or last candidate.
 */
#include "game/logic/Chars/BankDirectorLogic.h"

GVarInt gvBankDirectorAgressive("BankDirectorAgressive", 0, 0, "The bank director becomes more agressive (indoors)");

Entity* cBankDirectorLogic::ChooseAttackTarget() { return SearchTarget(gvBankDirectorAgressive.value != 0); }
