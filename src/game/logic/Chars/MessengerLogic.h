#pragma once
#include "game/logic/Chars/GenCharLogic.h"

// A messenger: he walks his route, ignores the police alarm and lets the
// data-pack game tell him what to fetch and whom to fight; an attack of his
// never ends by itself. His arrow shows red while he goes for a local user.
class cMessengerLogic : public cGenCharLogic {
public:
  static constexpr double kGetItRadius = 70.0;
  static constexpr float kEasyGetItSpeed = 0.25f;

  explicit cMessengerLogic(WalkChar* parent);
  void Update(float dt) override;
  void OrderRelax(cAIChar* ai) override;
  void OrderAlert(cAIChar* ai) override;
  void OrderGetIt(cAIChar* ai, Entity* target) override;
  Entity* ChooseAttackTarget() override { return nullptr; }
  bool IsAttackDone() override { return false; }
};
