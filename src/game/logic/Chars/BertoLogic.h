#pragma once
#include "game/logic/Chars/OwnDeskWorkerLogic.h"

// Berto works at "BertoDesktop", facing the desk's heading less a quarter turn.
class cBertoLogic : public cOwnDeskWorkerLogic {
public:
  explicit cBertoLogic(WalkChar* parent) : cOwnDeskWorkerLogic(parent, kDesk) {}

private:
  static constexpr OwnDesk kDesk{"Berto_Default", "BertoDesktop", -1.5707963f};
};
