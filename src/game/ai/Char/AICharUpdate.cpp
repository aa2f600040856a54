// The character agent's frame: the deferred request, the checks of its
// objective per state, the 0.5-s state ticks, then the control and the
// action button. Far-away characters pause and unseen ones reappear
// elsewhere (their own file), so most of them cost almost nothing.
#include "game/ai/Char/AIChar.h"
#include "game/ai/Char/AICharControl.h"
#include "game/ai/Char/AICharGroup.h"
#include "game/entities/Char/WalkChar.h"

void cAIChar::Update(float step) {
  if (pending.state != NO_PENDING_CHAR && GateOpen()) {
    const AICharStateRecord request = pending;
    ApplyStateRecord(request);
  }
  dt = step;
  routeTime += step;
  CheckReposition();
  if (state == STATIC_CHAR) return;
  CheckPause();
  if (paused) return;
  cAIAgent::Update(step);
  if (!CheckObjective() || stateChanged) return;
  UpdatePeriodic();
  if (stateChanged) return;
  control->Update(step);
  if (stateChanged) return;
  UpdateAction(step);
}

void cAIChar::UpdateTime(float step) { cAI::UpdateTime(step); }

bool cAIChar::CheckObjectiveAlive() {
  Entity* o = objective.Get();
  if (o && o->IsActive()) return true;
  OnEvent(CTRL_EV_OBJECTIVE_DIED);
  return false;
}

bool cAIChar::CheckObjective() {
  switch (state) {
  case IN_ROUTE_CHAR: return CheckInRoute();
  case PATROL_ZONE_CHAR: return CheckPatrol();
  case CHASE_WITH_ACTION_CHAR:
  case CHASE_WITHOUT_ACTION_CHAR:
  case GET_AWAY_CHAR:
  case CHASE_WITH_ACTION_BACK_CHAR:
  case ORIENT_DINAMIC_OBJECTIVE_CHAR:
  case ORIENT_DINAMIC_OBJECTIVE_WITH_ACTION_CHAR: return CheckObjectiveAlive();
  case LOST_PATH_CHAR: return CheckLostPath();
  case LOST_PATH_CHASE_CHAR: return CheckObjectiveAlive() && CheckLostPath();
  default: return true;
  }
}

bool cAIChar::CheckInRoute() {
  if (controlState == TALK_TO_CHAR) {
    Entity* partner = objective.Get();
    if (!partner || !partner->IsActive()) {
      EndTalk();
      return false;
    }
  }
  if (!flies) CheckStartTalk();
  return !stateChanged;
}

bool cAIChar::CheckPatrol() { return CheckInRoute(); }

void cAIChar::UpdatePeriodic() {
  periodic.Step(dt);
  while (periodic.Expired(nullptr)) {
    TickState();
    if (stateChanged) return;
  }
}

void cAIChar::TickState() {
  switch (state) {
  case IN_ROUTE_CHAR: TickInRoute(); break;
  case PATROL_ZONE_CHAR: TickPatrol(); break;
  case LOST_PATH_CHAR: TickLostPath(); break;
  case LOST_PATH_CHASE_CHAR: TickLostPathChase(); break;
  default: break;
  }
}
