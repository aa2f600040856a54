#pragma once
#include "game/logic/Chars/OwnDeskWorkerLogic.h"

// Betty works at "BettyDesktop", facing the desk's heading plus a quarter turn.
class cBettyLogic : public cOwnDeskWorkerLogic {
public:
  explicit cBettyLogic(WalkChar* parent) : cOwnDeskWorkerLogic(parent, kDesk) {}

private:
  static constexpr OwnDesk kDesk{"Betty_Default", "BettyDesktop", 1.5707963f};
};
