#include "game/entities/Char/Type/Robbery.h"

#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/SaveVars.h"
#include "game/logic/BaseLogic.h"
#include "game/world/World.h"

#include <algorithm>

using char_kinds::IsFirstUser;

namespace {

int& WorldMoney() { return g_World->Money().money; }

// The player robs: a share of the victim's reward, at least 1 and at most
// what it carries.
bool PlayerRobs(WalkChar* victim, const char* statistic, float fraction) {
  if (!victim) return false;
  const int take = std::min(std::max(static_cast<int>(victim->MoneyReward * fraction), 1), victim->Money);
  if (take <= 0) return false;
  WorldMoney() += take;
  if (statistic) SaveVarInc(statistic, take);
  victim->Money -= take;
  return true;
}

} // namespace

bool CanBeRobbed(Entity*, Entity* victim) {
  if (!victim || !victim->IsType("WalkChar") || !g_World) return false;
  if (IsFirstUser(victim)) return WorldMoney() > 0;
  return static_cast<WalkChar*>(victim)->Money > 0;
}

Entity* BankerGetStealTarget(WalkChar* banker) {
  Entity* target = banker ? banker->GetAutoSelectedEntity() : nullptr;
  return CanBeRobbed(banker, target) ? target : nullptr;
}

bool StealMoney(WalkChar* robber, Entity* victim, int amount, const char* statistic, float fraction) {
  if (!robber || !g_World) return false;
  if (IsFirstUser(robber)) {
    return PlayerRobs(victim && victim->IsType("WalkChar") ? static_cast<WalkChar*>(victim) : nullptr, statistic,
                      fraction);
  }
  cBaseLogic* logic = GetCharLogic(robber);
  if (!logic) return false;
  victim = logic->GetTarget();
  if (!CanBeRobbed(robber, victim)) return false;
  if (IsFirstUser(victim)) {
    // The whole amount is credited even when the player had less: the
    // robber's purse does not depend on what the player carried.
    WorldMoney() = std::max(WorldMoney() - amount, 0);
    robber->Money += amount;
    robber->MoneyReward += amount / 10;
    return true;
  }
  auto* other = static_cast<WalkChar*>(victim);
  const int take = std::min(other->Money, other->MoneyReward);
  other->Money -= take;
  robber->Money += take;
  robber->MoneyReward += take / 10;
  return take != 0;
}
