#pragma once
#include "game/global/GVar.h"
#include "game/logic/Chars/PassiveCharLogic.h"

extern GVarFloat gvPoliceBossMinSpecialActionTime; // "PoliceBossMinSpecialActionTime"
extern GVarFloat gvPoliceBossMaxSpecialActionTime; // "PoliceBossMaxSpecialActionTime"

// The police boss walks his route and, every so often while he is seen near
// his officers, starts his special action. He never attacks anybody himself.
class cPoliceBossLogic : public cPassiveCharLogic {
public:
  // His first state is applied here, where it takes his route.
  explicit cPoliceBossLogic(WalkChar* parent) : cPassiveCharLogic(parent, true) { ApplyDefaultState(); }
  Entity* ChooseAttackTarget() override;
  void OrderRelax(cAIChar* ai) override;
  void OrderAlert(cAIChar* ai) override;
};

// Starts the boss's special action: true (1) while he falls, the priority
// of the action that holds his body when above 0, else whether "Action"
// started.
unsigned char PoliceBossStartAction(WalkChar* boss);
