#pragma once
#include "game/global/GVar.h"
#include "game/logic/Chars/BankerLogic.h"

extern GVarInt gvBankDirectorAgressive; // "BankDirectorAgressive"

// The bank director; made aggressive, he asks the user first and searches
// every second.
class cBankDirectorLogic : public cBankerLogic {
public:
  using cBankerLogic::cBankerLogic;
  Entity* ChooseAttackTarget() override;
};
