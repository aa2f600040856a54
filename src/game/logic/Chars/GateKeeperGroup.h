#pragma once
#include "game/logic/Chars/CharGroupLogic.h"

// The gate keepers' group logic: updates their logics at their slow step.
class cGateKeeperGroup : public cCharGroupLogic {
public:
  static constexpr float kStep = 1.4142135f;

  cGateKeeperGroup();
};
