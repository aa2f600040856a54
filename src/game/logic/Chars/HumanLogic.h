#pragma once
#include "game/logic/BaseLogic.h"

// The human has no behaviour of its own: it keeps whatever state a script
// sets through its attributes and ignores what happens to it.
class cHumanLogic : public cBaseLogic {
public:
  using cBaseLogic::cBaseLogic;
  bool CanListen(Entity*) override { return false; }
  void OnAttacked(Entity*) override {}
  void OnPointed(Entity*) override {}
  void OnRobbed(Entity*, float) override {}
  void OnNurseAction(Entity*) override {}
  void OnPoliceChase(Entity*) override {}
  void Update(float) override {}
  bool SetState(int, Entity*) override { return true; }
};
