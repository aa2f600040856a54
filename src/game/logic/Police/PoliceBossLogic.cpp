/*
 * The boss's occasional action runs off the poll for an attack target: ChooseAttackTarget starts
 * it as a side effect and answers null on every path, so no target ever comes out. SpecialTimer is
 * the gate, and the poll does nothing until it is negative. Relaxed and alert orders both keep him
 * on his route and differ only in the speed setting.
 */
#include "game/logic/Police/PoliceBossLogic.h"

#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

GVarFloat gvPoliceBossMinSpecialActionTime("PoliceBossMinSpecialActionTime", 0, 12.0f,
                                           "PoliceBoss min special action time");
GVarFloat gvPoliceBossMaxSpecialActionTime("PoliceBossMaxSpecialActionTime", 0, 24.0f,
                                           "PoliceBoss max special action time");

namespace {

// The officer of "PoliceSmall" nearest to the boss, when a walking character.
bool HasOfficerNear(WalkChar* boss) {
  NamedEntityList* officers = g_World ? g_World->GetEntityList("PoliceSmall") : nullptr;
  Entity* nearest = officers ? officers->GetNearest(boss->GetPosition(), boss, nullptr) : nullptr;
  return nearest && nearest->IsType("WalkChar");
}

} // namespace

// The action needs the boss on screen and an officer to laugh with; until
// then he asks again after half the shortest wait.
Entity* cPoliceBossLogic::ChooseAttackTarget() {
  if (SpecialTimer >= 0) return nullptr;
  const float low = gvPoliceBossMinSpecialActionTime.value;
  // The short wait is stored before the checks so that a failed one still leaves a delay. With the
  // defaults 12 and 24 a failure waits 6 seconds, while a pass with a draw of 0.5 waits 0.5 * (24
  // - 12) + 12 = 18.
  SpecialTimer = low * 0.5f;
  CEngModel* model = parent_->GetModel();
  if (!model->HasModel() || !model->IsVisible() || !HasOfficerNear(parent_)) return nullptr;
  SpecialTimer = RandomUnit() * (gvPoliceBossMaxSpecialActionTime.value - low) + low;
  // The result is dropped, so the full wait stands even when the action could not start.
  if (parent_->GetActCtrl()) PoliceBossStartAction(parent_);
  return nullptr;
}

void cPoliceBossLogic::OrderRelax(cAIChar* ai) {
  ai->SetState(IN_ROUTE_CHAR, static_cast<double>(gvGenCharRelaxSpeed.value), 0);
}

void cPoliceBossLogic::OrderAlert(cAIChar* ai) {
  ai->SetState(IN_ROUTE_CHAR, static_cast<double>(gvGenCharAlertSpeed.value), 0);
}

unsigned char PoliceBossStartAction(WalkChar* boss) {
  if (boss->IsFalling()) return 1;
  if (const int priority = BodyPriority(boss); priority > 0) return static_cast<unsigned char>(priority);
  cActCtrl* ctrl = boss->GetActCtrl();
  return ctrl && ctrl->SetAction("Action", false, 1.0f) ? 1 : 0;
}
