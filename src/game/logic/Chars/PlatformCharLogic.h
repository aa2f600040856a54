#pragma once
#include "game/logic/Chars/GenCharLogic.h"

// The base of the ship-edit platform's characters (the maintenance robots,
// Rusty, the junkyard keeper): they attack no one, set their first state
// themselves and run special behaviours of their own.
class cPlatformCharLogic : public cGenCharLogic {
public:
  explicit cPlatformCharLogic(WalkChar* parent) : cGenCharLogic(parent, true) {}
  Entity* ChooseAttackTarget() override { return nullptr; }
  bool IsAttackDone() override { return true; }

protected:
  // Takes the state and, when it changed, sends the character along its
  // route at the relaxed speed without stops.
  void TakeRouteState(int state, Entity* target);
};
