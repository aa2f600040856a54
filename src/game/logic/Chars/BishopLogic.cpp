/*
 * Chooses the bishop's victims, ends his attacks and turns his accusations into attacks when a
 * game variable says so. ChooseAttackTarget needs the energy bar and the user's special actions to
 * be on and SpecialTimer to have run out; it then looks through the groups in a fixed order.
 * IsAttackDone drops a victim who is out of reach or idle.
 */
#include "game/logic/Chars/BishopLogic.h"

#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/logic/CharView.h"
#include "game/global/ForeignGVar.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <cstring>
#include <initializer_list>

GVarFloat gvBishopSpecialActionTime("BishopSpecialActionTime", 0, 5.0f, "Bishop special action time");
GVarInt gvBishopAttackOnAlarm("BishopAttackOnAlarm", 0, 0, "1 if the bishop attack the player entity on alarm");

namespace {

constexpr int kSpecialActionsEnabled = 2;

// The menus' state of the user's special actions (0 off, 1 blinking, 2 on).
int SpecialActionStatus() {
  static const ForeignGVar status("SpecialActionActive");
  return status.Int(kSpecialActionsEnabled);
}

Entity* VisibleTo(WalkChar* bishop, const char* groupName) {
  NamedEntityList* group = g_World->GetEntityList(groupName);
  if (!group) return nullptr;
  return FindVisibleMember(bishop, group, gvGenCharStdFar.value, gvGenCharStdFovY.value, gvGenCharStdFovX.value,
                           true, nullptr);
}

} // namespace

// Nobody reaches the bishop while he sells life; a daze he was in goes on.
constexpr cBaseLogic::LockingAction kBishopLocks[] = {{"SellLife", true, false}};

cBishopLogic::cBishopLogic(WalkChar* parent) : cGenCharLogic(parent, false) {
  ReactionState = GENCHAR_ATTACK;
  SetLockingActions(kBishopLocks);
}

void cBishopLogic::Update(float dt) {
  // Counts only while a random attack is on.
  if (RandomAttack) SpecialTime += dt;
  cGenCharLogic::Update(dt);
}

void cBishopLogic::Accuse(Entity* target) {
  SetState(gvBishopAttackOnAlarm.value != 0 ? ReactionState : GENCHAR_ACUSE, target);
}

Entity* cBishopLogic::ChooseAttackTarget() {
  if (gvEnergyBarActive.value != 1 || SpecialActionStatus() != kSpecialActionsEnabled || SpecialTimer >= 0)
    return nullptr;
  // Set once the conditions hold and before the search, so an empty search waits as long as a
  // successful one.
  SpecialTimer = gvGenCharMinSpecialActionTime.value * 0.5f;
  if (!g_World || !g_World->GetPlayer(0)) return nullptr;
  Entity* found = VisibleTo(parent_, "GenChars");
  // The cast holds because FindVisibleMember returns walking characters only. A character whose
  // active class is Bishop is refused, and the other groups are tried.
  if (found && std::strcmp(static_cast<WalkChar*>(found)->GetActiveClassName(), "Bishop") != 0) return found;
  for (const char* group : {"Nurse", "Sentinel", "Gear"})
    if ((found = VisibleTo(parent_, group))) return found;
  return nullptr;
}

bool cBishopLogic::IsAttackDone() {
  Entity* target = target_.Get();
  if (!target || !target->IsType("WalkChar")) return true;
  cAIChar* ai = parent_->GetCharAI();
  if (!ai || !ai->IsObjectiveInRange()) return true;
  cBaseLogic* logic = GetCharLogic(target);
  // An idle victim, such as one held by an effect, ends the attack; a victim without a character
  // logic does not.
  return logic && logic->IsIdle();
}
