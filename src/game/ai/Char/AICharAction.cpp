// The character's action button under AI: pressed while an attacking agent
// steers straight at its objective within the action band, decided every
// 0.2 s; the kinds replace the decision.
#include "game/ai/Char/AIChar.h"
#include "game/ai/Char/AICharControl.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"

#include <cmath>

namespace {

// The highest priority the playing action may have for the button to be
// pressed: attacks do not interrupt hits and deaths.
constexpr int kMaxPriorityToAct = 101;

WalkCharControl* WalkAxesOf(Entity* e) {
  auto* walker = dynamic_cast<WalkChar*>(e);
  return walker ? &walker->Control() : nullptr;
}

} // namespace

void cAIChar::SetActionMode(int mode) {
  actionMode = mode;
  if (mode == 0) UpdateAction(0);
}

void cAIChar::ReleaseAction() { PressAction(false); }

void cAIChar::UpdateAction(float step) {
  if (gvNotShootAI.value != 0) {
    ReleaseAction();
    return;
  }
  if (!stateChanged && !(CheckObjective() && CheckIntensiveAction())) return;
  if (actionMode == 0)
    ReleaseAction();
  else if (actionMode == 1)
    UpdateAttack(step);
  OnActionUpdate();
}

bool cAIChar::CheckIntensiveAction() {
  if (actionMode != 1) return true;
  Entity* o = objective.Get();
  if (o && o->IsActive()) return true;
  LogError("OBJECTIVE_DIED - cAIChar::CheckIntensiveAction - Entidad: %s - State: %d - StateIntern: %d\n",
           character->GetName(), state, controlState);
  OnEvent(CTRL_EV_OBJECTIVE_DIED);
  return false;
}

void cAIChar::UpdateAttack(float step) {
  const WalkCharControl* target = WalkAxesOf(objective.Get());
  if (target && target->Walk == 0 && target->Str == 0)
    objectiveIdleTime += step;
  else
    objectiveIdleTime = 0;
  if (input->action) attackTime += step;
  actionCountdown.Step(step);
  while (actionCountdown.Expired(nullptr)) UpdateActionFlag();
}

bool cAIChar::IsObjectiveInRange() const {
  const bool chasing =
      state == CHASE_WITH_ACTION_CHAR || state == CHASE_WITHOUT_ACTION_CHAR || state == CHASE_WITH_ACTION_BACK_CHAR;
  if (!chasing || !objective.Get() || !control->IsObjectiveInSight()) return false;
  return ObjectiveDistance() < actionBand[1];
}

void cAIChar::UpdateActionFlag() {
  bool press = objective.Get() && ActionPriority() <= kMaxPriorityToAct && control->IsObjectiveInSight();
  if (press) {
    const float d = ObjectiveDistance();
    press = actionBand[0] < d && d < actionBand[1];
  }
  PressAction(press);
}
