#pragma once
#include "game/logic/Chars/BankerLogic.h"

// The bank master asks the user last, and always goes after whoever robs
// him (the user even while he is idle).
class cBankMasterLogic : public cBankerLogic {
public:
  using cBankerLogic::cBankerLogic;
  Entity* ChooseAttackTarget() override { return SearchTarget(false); }
  void OnRobbed(Entity* thief, float amount) override;
};
