// What a wandering or patrolling walker does every 0.5 s besides walking:
// random stops, relax animations, the walk back into its patrol zone, and
// the recovery of an agent that lost its path.
#include "game/ai/Char/AIChar.h"
#include "game/ai/Char/AICharControl.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/ai/Paths/NodesWorld2D.h"
#include "game/actions/ActCtrl.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Random.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

namespace {

// The longest time a walker may stay off its graph before it gives up.
constexpr float kLostPathGiveUpTime = 15;
// Relax animations played at one stop of a patrol.
constexpr int kPatrolRelaxPlays = 3;

// Without a world there is no alarm.
bool PoliceAlarmOn() { return g_World && g_World->Alarm().IsOn(); }

} // namespace

bool cAIChar::CurrentActionIs(std::initializer_list<const char*> names) const {
  cActCtrl* acts = character->GetActCtrl();
  const char* current = acts ? acts->GetChannelAction(0) : "";
  for (const char* n : names)
    if (std::strcmp(current, n) == 0) return true;
  return false;
}

void cAIChar::PlayAction(const char* name) {
  if (cActCtrl* acts = character->GetActCtrl()) acts->SetAction(name, false, 1.0f);
}

// Goes back to what TickRandomStop saved. The control is released first, because a stop or a relax
// may have left it paused.
void cAIChar::Resume() {
  timeInState = 0;
  control->SetPaused(false);
  RestoreStateRecord(resume);
}

// Past the minimum time each tick has about one chance in 20, so at 0.5 s a tick a stop comes some
// 10 s later on average. The record is saved while the walk is still the current control state, or
// Resume would come back to the stop.
void cAIChar::TickRandomStop() {
  if (!routeFlag || timeInState <= gvMinTimeStopTempCharAI.value || Random15() % 20 != 0) return;
  timeInState = 0;
  SaveStateRecord(resume);
  SetControlState(PAUSED_CONTROL_CHAR);
}

void cAIChar::TickInRoute() {
  switch (controlState) {
  case FOLLOW_THE_PATH_CHAR: TickRandomStop(); break;
  case PAUSED_CONTROL_CHAR: TickStoppedInRoute(); break;
  case TALK_TO_CHAR: TalkTick(); break;
  default: break;
  }
}

void cAIChar::TickPatrol() {
  switch (controlState) {
  case FOLLOW_THE_PATH_CHAR: {
    TickRandomStop();
    // TickRandomStop may just have stopped the walker, so the control state is read again before
    // the zone is tested.
    if (controlState != FOLLOW_THE_PATH_CHAR || !patrolLeg) break;
    Vector3 out;
    out.Sub(character->GetPosition(), patrolCentre);
    // Outside the zone the walker does not turn back at once: TickRelax first lets it rest, then
    // sends it to the centre.
    if (out.Length() > patrolRadius) {
      timeInState = 0;
      SetControlState(STATE_INTERN_RELAX_CHAR);
    }
    break;
  }
  case PAUSED_CONTROL_CHAR: TickStoppedOnPatrol(); break;
  case STATE_INTERN_RELAX_CHAR: TickRelax(); break;
  case TALK_TO_CHAR: TalkTick(); break;
  default: break;
  }
}

// About one chance in 10 per tick after the minimum, so some 5 s more on average. A cleared
// routeFlag ends the stop at once.
void cAIChar::TickStoppedInRoute() {
  if (!routeFlag) {
    Resume();
    return;
  }
  character->TimeToExtraRelax = 0;
  if (timeInState > gvMinTimeStoppedCharAI.value && Random15() % 10 == 0) Resume();
}

void cAIChar::TickStoppedOnPatrol() {
  if (!routeFlag) {
    Resume();
    return;
  }
  // The counter moves only when none of these animations plays, so a walk or a relax runs to its
  // end before the next choice.
  if (CurrentActionIs({"Walk", "WalkInit", "WalkEnd", "Relax0", "Relax1"})) return;
  if (++relaxCounter < kPatrolRelaxPlays)
    PlayAction(Random15() % 2 == 0 ? "Relax0" : "Relax1");
  else
    Resume();
}

// Works in stages over several ticks: wait for the walk animation to end, play Relax0 once, wait
// for that to end, then head for the patrol centre. A police alarm skips the rest and starts the
// way back at once.
void cAIChar::TickRelax() {
  if (!PoliceAlarmOn()) {
    control->SetPaused(true);
    if (CurrentActionIs({"Walk", "WalkInit", "WalkEnd"})) return;
    if (relaxCounter == 0) {
      PlayAction("Relax0");
      // Marks Relax0 as played, so that the next tick after its end falls through to the walk
      // instead of starting it again.
      relaxCounter = 1;
    }
    if (CurrentActionIs({"Relax0"})) return;
  }
  // Turns off the radius test of TickPatrol, which would otherwise send the walker to relax again
  // while it is still outside.
  patrolLeg = false;
  SetControlState(FINISHING_LINE_CHAR, double(patrolCentre.x), double(patrolCentre.y), double(patrolCentre.z),
                  double(gvRadiusObjectiveInRoute.value), double(speed));
}

void cAIChar::TickLostPath() {
  if (timeInState > kLostPathGiveUpTime) ForceState(STATIC_LOST_CHAR);
}

// Without a path the chaser goes straight for an objective it can see, and stands still when it
// can't. The choice is made anew each tick, with the objective's present position.
void cAIChar::TickLostPathChase() {
  Entity* o = objective.Get();
  if (!o) return;
  const Vector3 target = o->GetPosition();
  if (control->CanSee(character->GetPosition(), target))
    SetControlState(FINISHING_LINE_DIRECT_CHAR, double(target.x), double(target.y), double(target.z),
                    double(chaseBand[1]), double(speed));
  else
    SetControlState(STOPPED_CHAR);
}

// False means that the saved state was applied, which makes Update end the agent's frame there.
// True lets the lost state go on.
bool cAIChar::CheckLostPath() {
  lostPathCountdown.Step(dt);
  while (lostPathCountdown.Expired(nullptr)) {
    const Vector3 p = character->GetPosition();
    bool back = false;
    // Flyers look for a visible point of the 3D graph, walkers of the 2D one, which also needs
    // their height above the floor. A graph not yet created counts as no way back.
    if (flies) {
      const CNodesWorld* graph = TheNodesWorld();
      back = graph && graph->IsCreated() && graph->ExistsPointVisNear(p, character->GetRadius());
    } else {
      const CNodesWorld2D* graph = TheNodesWorld2D();
      back = graph && graph->IsCreated() && graph->ExistsPointVisNear(p, character->GetRadius(), character->FloorDist);
    }
    if (back) {
      // The copy keeps the values intact should applying them write to `resume`.
      const AICharStateRecord before = resume;
      ApplyStateRecord(before);
      return false;
    }
  }
  return true;
}
