#pragma once
#include "game/logic/Chars/GenCharLogic.h"

extern GVarFloat gvBishopSpecialActionTime; // "BishopSpecialActionTime"
extern GVarInt gvBishopAttackOnAlarm;       // "BishopAttackOnAlarm"

// The bishop: once the user's special actions are on he attacks characters
// in sight every few seconds, answers provocations with attacks, cannot be
// reached while he sells life, and with BishopAttackOnAlarm attacks whom he
// would accuse.
class cBishopLogic : public cGenCharLogic {
public:
  explicit cBishopLogic(WalkChar* parent);

  void Update(float dt) override;
  void Accuse(Entity* target) override;
  Entity* ChooseAttackTarget() override;
  bool IsAttackDone() override;
};
