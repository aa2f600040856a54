// The values every action button decision reads: the playing action's
// priority and fly flag and the objective's distance.
#include "game/actions/ActCtrl.h"
#include "game/actions/Action.h"
#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"

#include <cmath>

namespace {

// Null covers both a missing controller and an idle channel 0, so callers need a single test.
const cAction* FirstChannelAction(WalkChar* character) {
  cActCtrl* ctrl = character->GetActCtrl();
  if (!ctrl) return nullptr;
  const ActChannel& channel = ctrl->GetChannel(0);
  return channel.active ? channel.action : nullptr;
}

} // namespace

// With nothing playing the priority is 0, which passes the limit of 101 in UpdateActionFlag, so an
// idle character may press.
int cAIChar::ActionPriority() const {
  const cAction* action = FirstChannelAction(character);
  return action ? action->priority : 0;
}

bool cAIChar::ActionUsesFlyDisp() const {
  const cAction* action = FirstChannelAction(character);
  return action && action->useFlyDisp;
}

// A missing objective also gives 0, so callers test the link before they trust a small distance.
float cAIChar::ObjectiveDistance() const {
  Entity* o = objective.Get();
  if (!o) return 0;
  Vector3 d;
  d.Sub(o->GetPosition(), character->GetPosition());
  return d.Length();
}

// Height is left out: 300 in x and 400 in z give 500 at any y.
float cAIChar::ObjectiveDistanceFlat() const {
  Entity* o = objective.Get();
  if (!o) return 0;
  const Vector3 a = o->GetPosition(), b = character->GetPosition();
  return std::hypot(a.x - b.x, a.z - b.z);
}

void cAIChar::PressAction(bool pressed) { input->action = pressed; }
