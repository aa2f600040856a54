#pragma once
#include "game/logic/Chars/GenCharLogic.h"

// The generic logic of a kind that never starts an attack of its own: it
// chooses nobody, and an attack it was put into is done at once.
class cPassiveCharLogic : public cGenCharLogic {
public:
  // With `skipDefault` the kind applies its first state itself.
  explicit cPassiveCharLogic(WalkChar* parent, bool skipDefault = false) : cGenCharLogic(parent, skipDefault) {}
  Entity* ChooseAttackTarget() override { return nullptr; }
  bool IsAttackDone() override { return true; }
};
