#pragma once
#include "game/logic/Chars/PassiveCharLogic.h"

// The desktop clerk: the generic states, no attack of his own, and he never
// stops to listen to the Mayor.
class cDesktopLogic : public cPassiveCharLogic {
public:
  using cPassiveCharLogic::cPassiveCharLogic;
  bool CanListen(Entity*) override { return false; }
};
