#pragma once
#include "game/logic/Chars/GenCharLogic.h"

// What the bank's two money-takers share: every few seconds they look for
// someone with money in sight and go after him (their character code takes
// the money); the attack ends once the victim has 25 or less left, is out of
// sight, or the special action has lasted too long. The police alarm leaves
// them cold.
class cBankerLogic : public cGenCharLogic {
public:
  static constexpr int kPoorMoney = 25;

  explicit cBankerLogic(WalkChar* parent);
  void Update(float dt) override;
  bool IsAttackDone() override;

protected:
  // The first character in sight among the groups, else the user with money
  // in sight; with `userFirst` the user is asked first and the next search
  // comes after 1 s.
  Entity* SearchTarget(bool userFirst);

private:
  bool Sees(Entity* entity);
};
