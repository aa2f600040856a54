/*
 * Turns a banker's plain chase with action into the one from behind and decides each time whether
 * he presses his action button. The money noted at the request later shows whether he has been
 * robbed.
 */
#include "game/ai/Char/AICharControl.h"
#include "game/ai/Char/AICharKindTraits.h"
#include "game/ai/Char/Kinds/AICharKinds.h"
#include "game/entities/Char/WalkChar.h"

#include <cmath>

bool cAICharBanker::TakeRequest(int s, const Request& r, bool force) {
  if (s == CHASE_WITH_ACTION_CHAR) {
    s = CHASE_WITH_ACTION_BACK_CHAR;
    rememberedMoney = character->Money;
  }
  return cAIChar::TakeRequest(s, r, force);
}

void cAICharBanker::UpdateActionFlag() {
  Entity* o = objective.Get();
  const bool pressed = input->action;
  // Less money than at the request lets him act even while walking or circling.
  const bool robbed = character->Money < rememberedMoney;
  const bool standing = control->GetWalkState() == 0 && control->GetCircleSide() == 0 && !pressed;
  // A button already pressed keeps him eligible, so moving off doesn't by itself break an action.
  const bool eligible = standing || pressed || robbed;
  const float dh = ObjectiveDistanceFlat();
  const bool level =
      o && std::fabs(o->GetPosition().y - character->GetPosition().y) < gvMaxHeightChaseCharAI.value;
  // Both edges are excluded: with a band of 0 to 1000, a flat distance of 1000 is already too far.
  PressAction(eligible && IsObjectiveInSight() && level && ActionPriority() <= 101 && actionBand[0] < dh &&
              dh < actionBand[1]);
}
