#pragma once
#include "game/logic/Chars/GenCharLogic.h"

// The mayor: walks his route and every few seconds goes to talk to the
// nearest character in sight that can be dazed by his talk (his attack);
// characters that start listening make him turn to them.
class cMayorLogic : public cGenCharLogic {
public:
  static constexpr int kListenerNameSize = 128;

  explicit cMayorLogic(WalkChar* parent);

  void Update(float dt) override;
  void OrderRelax(cAIChar* ai) override;
  void OrderAlert(cAIChar* ai) override;
  Entity* ChooseAttackTarget() override;
  bool IsAttackDone() override;

  // Keeps the name of the character that started listening; none clears it.
  void SetListener(Entity* listener);
  const char* GetListenerName() const { return listener_; }

private:
  char listener_[kListenerNameSize] = "";
};
