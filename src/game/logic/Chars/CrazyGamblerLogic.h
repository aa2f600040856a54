#pragma once
#include "game/logic/Chars/PassiveCharLogic.h"

// The crazy gambler: the generic states, no attack of his own.
class cCrazyGamblerLogic : public cPassiveCharLogic {
public:
  using cPassiveCharLogic::cPassiveCharLogic;
};
