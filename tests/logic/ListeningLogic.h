#pragma once
#include "game/logic/BaseLogic.h"

// A character logic for tests that hears everything and answers nothing, so
// that a test's kind states only the step it watches.
class ListeningLogic : public cBaseLogic {
public:
  using cBaseLogic::cBaseLogic;
  bool CanListen(Entity*) override { return true; }
  void OnAttacked(Entity*) override {}
  void OnPointed(Entity*) override {}
  void OnRobbed(Entity*, float) override {}
  void OnNurseAction(Entity*) override {}
  void OnPoliceChase(Entity*) override {}
};
