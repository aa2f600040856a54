#include "game/ai/Char/Kinds/AICharKindControls.h"
#include "game/ai/Char/AICharKindTraits.h"
#include "game/ai/Char/Kinds/AICharKinds.h"
#include "game/entities/Char/WalkChar.h"

GVarFloat gvDistActionNurseAI("DistActionNurseAI", 4, 1600, "Distance to action the Nurse.\n");
GVarFloat gvOffsetMoveNurseAI("OffsetMoveNurseAI", 4, 25, "Offset to move Nurse.\n");

cAICharNurse::cAICharNurse(WalkChar* entity, const int* behaviour) : cAIChar(entity, behaviour) {
  control.reset(new cAICharControlNurse(entity, this, behaviour));
}

bool cAICharNurse::TakeRequest(int s, const Request& r, bool force) {
  // A deferred request has not entered its state yet: the flag waits too.
  const bool begins = force || !IsDeferrableState(s) || GateOpen();
  const bool result = cAIChar::TakeRequest(s, r, force);
  if (begins && s == CHASE_WITH_ACTION_CHAR) ready = true;
  return result;
}

void cAICharNurse::SetDistanceBands() {
  if (state != CHASE_WITH_ACTION_CHAR) {
    cAIChar::SetDistanceBands();
    return;
  }
  const float m = 1.1f * CharCollisionRadius(character) + CharCollisionRadius(objective.Get());
  SetCharBand(chaseBand, m, m + gvOffsetMoveNurseAI.value);
  SetCharBand(actionBand, m, m + gvOffsetMoveNurseAI.value);
}

// The Nurse heals a dazed objective: from afar at every decision, inside
// its band every other decision.
void cAICharNurse::UpdateActionFlag() {
  const float d = ObjectiveDistance(), max = actionBand[1];
  const bool dazed = CharActionIsOneOf(objective.Get(), {"Dazed"});
  const bool press = ActionUsesFlyDisp() && dazed &&
                     ((gvDistActionNurseAI.value > d && d > max) || (d < max && ready));
  PressAction(press);
  ready = !press;
}
