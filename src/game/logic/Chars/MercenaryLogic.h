#pragma once
#include "game/logic/Chars/PassiveCharLogic.h"

// Every mercenary class: the generic states, no attack of his own.
class cMercenaryLogic : public cPassiveCharLogic {
public:
  using cPassiveCharLogic::cPassiveCharLogic;
};
