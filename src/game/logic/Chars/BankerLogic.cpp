/*
 * Finds victims for the bank's money-takers and decides when an attack on one is over.
 * SearchTarget is paced by SpecialTimer and goes through fixed groups in order, with the user
 * before or after them. IsAttackDone then looks at the victim's money, the time spent and the
 * view, using the same Sees test as the search.
 */
#include "game/logic/Chars/BankerLogic.h"

#include "game/entities/Char/WalkChar.h"
#include "game/logic/CharView.h"
#include "game/world/MoneyCounter.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

namespace {

constexpr float kAggressiveSearchTime = 1.0f;
const char* const kBankerVictimGroups[] = {"GenChars", "PoliceSmall", "Nurse", "Sentinel", "Gear"};

Entity* BankUser() { return g_World ? g_World->GetPlayer(0) : nullptr; }

bool UserHasMoney() { return g_World->Money().money > 0; }

} // namespace

cBankerLogic::cBankerLogic(WalkChar* parent) : cGenCharLogic(parent, false) { IgnoresAlarm = true; }

void cBankerLogic::Update(float dt) {
  if (RandomAttack) SpecialTime += dt;
  cGenCharLogic::Update(dt);
}

bool cBankerLogic::Sees(Entity* entity) {
  // FovY goes in as the horizontal field, because the heading is the angle about the y axis.
  return IsPointInView(parent_, entity->GetPosition(), gvGenCharStdFar.value, gvGenCharStdFovY.value,
                       gvGenCharStdFovX.value, true);
}

Entity* cBankerLogic::SearchTarget(bool userFirst) {
  if (SpecialTimer >= 0) return nullptr;
  // Set before the search, so a search that finds no one also waits its turn.
  SpecialTimer = gvGenCharMinSpecialActionTime.value * 0.5f;
  Entity* user = BankUser();
  if (!user) return nullptr;
  if (userFirst) {
    SpecialTimer = kAggressiveSearchTime;
    if (Sees(user) && UserHasMoney()) return user;
  }
  for (const char* name : kBankerVictimGroups) {
    NamedEntityList* group = g_World->GetEntityList(name);
    if (!group) continue;
    if (Entity* found = FindVisibleMember(parent_, group, gvGenCharStdFar.value, gvGenCharStdFovY.value,
                                          gvGenCharStdFovX.value, true, nullptr))
      return found;
  }
  if (!userFirst && Sees(user) && UserHasMoney()) return user;
  return nullptr;
}

bool cBankerLogic::IsAttackDone() {
  Entity* target = target_.Get();
  if (!target || !target->IsType("WalkChar")) return true;
  // The user's money is kept in the world's counter, other characters' in their own field. With 26
  // left the attack may go on; with 25 it ends.
  const int money = target == BankUser() ? g_World->Money().money : static_cast<WalkChar*>(target)->Money;
  if (money <= kPoorMoney || SpecialTime > gvGenCharSpecialActionTime.value) return true;
  return !Sees(target);
}
