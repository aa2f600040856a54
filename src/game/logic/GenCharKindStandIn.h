#pragma once
#include "game/logic/GenCharLogic.h"

// The character kinds of the generic groups (office workers, the Mayor, the
// bank characters, the Bishop and the others) until each is built: the
// generic logic with no one to attack at random.
class cGenCharKindStandIn : public cGenCharLogic {
public:
  explicit cGenCharKindStandIn(WalkChar* parent) : cGenCharLogic(parent, false) {}
  Entity* ChooseAttackTarget() override { return nullptr; }
  bool IsAttackDone() override { return true; }
};
