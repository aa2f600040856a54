// The ship agent's states: their entries, the manoeuvres (internal states)
// that set the two controls, the per-frame and periodic work of each state,
// the event handlers and the recovery of a lost path.
#include "game/ai/AIEntityGroup.h"
#include "game/ai/Vehicle/AIVehicle.h"
#include "game/ai/Vehicle/AIVehicleControl.h"
#include "game/ai/Vehicle/AIVehicleShootControl.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/pyinterface/PyFunction.h"


// Runs the ship agent's state machine on two levels: a state, and within it an internal state that
// sets the flight control and the shooter. RunEntry checks a new state's request and picks the
// first manoeuvre, and SetInternalState records it and passes it to both controls. From then on
// the frame and tick methods and the event handlers change the manoeuvre, or leave the state
// through ForceState. A lost ship has its order put in a saved record, flies straight to a point
// of the path graph and takes the order up again there.
GVarCallback gvOnItemTakenAI("OnItemTakenAI", 0, "", "Execute function in Python to take item");
GVarCallback gvOnObjectiveNullAI("OnObjectiveNullAI", 0, "", "Execute function in Python if objective is null");

namespace {

constexpr float kLostPathRadius = 600.0f;
constexpr float kLostPathLimit = 15.0f;
// Turn values for the fleeing manoeuvres, which ignore the gain and step of the request.
constexpr float kFleeGain = 3.0f, kFleeStep = 2.0f;
// Written to the global route depth when a flight begins; entering IN_ROUTE puts the default back.
constexpr int kFleeRouteDepth = 6;
// The control mode each manoeuvre uses, for the agent's own record.
constexpr int kControlModes[] = {0, 1, 1, 2, 1, 1, 3, 3, 7, 7, 6};

// The result tells whether a callback is set, not how the script fared. OnEventGoTo takes it as a
// sign that the script looks after what comes next.
bool RunNameCallback(GVarCallback& callback, const char* name) {
  if (!callback.value.IsSet()) return false;
  // The script may come back to the agent that runs it.
  AIUpdateScope running;
  callback.value.AddParamString(name);
  callback.value.Execute(false);
  return true;
}

} // namespace

// Keeps the group's count of stopped ships. A change from STOPPED to STOPPED matches neither test,
// so repeated stops do not count a ship twice.
void cAIVehicle::CountStopped(int from, int to) {
  cAIVehicleGroup* group = Group();
  if (!group) return;
  if (from == STOPPED && to != STOPPED) --group->stoppedShips;
  else if (from != STOPPED && to == STOPPED) ++group->stoppedShips;
}

// Turns a manoeuvre into arguments for the flight control and a fire mode for the shooter. It also
// keeps the point, radius, boost and chase band in the agent, because later calls rebuild their
// requests from these fields. The fire mode depends on the current state as well as on the
// manoeuvre.
void cAIVehicle::SetInternalState(int internal, const VehicleRequest& a, const Vector3& direction, bool routeFlag) {
  using C = cAIVehicleControl;
  using S = cAIVehicleShootControl;
  stateChanged = true;
  // Must come before the assignment below, since it compares the old manoeuvre with the new one.
  CountStopped(internalState, internal);
  internalState = internal;
  // The range test guards the table; a value outside it leaves the previous control mode in the
  // record.
  if (internal >= 0 && internal < STATE_INTERN_NONE) controlMode = kControlModes[internal];
  C::ModeArgs m;
  m.point = a.point;
  m.radius = a.radius;
  m.boost = a.boost;
  m.cruise = 1.0f;
  m.gain = a.gain;
  m.step = a.step;
  int mode = C::CTRL_STOP;
  int shootMode = S::SHOOT_NONE, cmMode = S::CM_NONE;
  bool hook = true, setShoot = true;
  const bool fleeing = state == FIGHTING || state == GET_AWAY || state == GET_AWAY_STOP;
  switch (internal) {
  case STOPPED: placedBehind = false; break;
  case FINISHING_LINE:
    targetPoint = a.point;
    arrivalRadius = a.radius;
    boost = a.boost;
    cruise = a.cruise;
    stopAtObjective = a.stopAtObjective;
    mode = C::CTRL_GO_TO;
    m.cruise = a.cruise;
    m.stopAtObjective = a.stopAtObjective;
    if (state == RACE) {
      cmMode = S::WITH_SHOOT_CM_HOOK;
      // Three cases in a race: with a rival linked the hook mode stays and `hook` is true; with no
      // rival but a hook point on the map the mode stays and `hook` is false; with neither,
      // countermeasures are off.
      if (!objective.Get() && ship->Weapons().GetTargetPoint()) hook = false;
      else if (!objective.Get()) cmMode = S::CM_NONE;
    }
    break;
  case FINISHING_LINE_WITH_SHOOT_CM:
    targetPoint = a.point;
    arrivalRadius = a.radius;
    boost = a.boost;
    mode = C::CTRL_GO_TO;
    // Replaces the gain and step copied from the request above.
    m.gain = kFleeGain;
    m.step = kFleeStep;
    cmMode = S::WITH_SHOOT_CM;
    break;
  case FINISHING_LINE_DIRECT:
    targetPoint = a.point;
    arrivalRadius = a.radius;
    boost = a.boost;
    mode = C::CTRL_GO_DIRECT;
    break;
  case FINISHING_LINE_LIFE:
  case FINISHING_LINE_AMMO:
    targetPoint = a.point;
    arrivalRadius = a.radius;
    mode = C::CTRL_GO_TO;
    m.boost = (internal == FINISHING_LINE_LIFE ? behaviour.CONTROL_BOOST_ITEM_LIFE
                                                : behaviour.CONTROL_BOOST_ITEM_AMMO) != 0;
    m.gain = m.step = 20.0f;
    m.evade = behaviour.CONTROL_STRAFE_EVASION == 1;
    if (fleeing) cmMode = S::WITH_SHOOT_CM;
    break;
  case CHASE_SHOOTING:
  case CHASE_NOT_SHOOTING:
    // The band is kept so that ChaseAgain can restore it and TickFighting can tell whether the
    // normal or the elevator band is in use.
    chaseNear = a.chaseNear;
    chaseFar = a.chaseFar;
    mode = C::CTRL_CHASE;
    m.chaseNear = a.chaseNear;
    m.chaseFar = a.chaseFar;
    m.boost = true;
    m.gain = m.step = 20.0f;
    // A chase that shoots in a state not named here, such as CHASE, leaves the shooter as it was.
    // CHASE_NOT_SHOOTING does reach the shooter and switches both fire modes off.
    if (internal == CHASE_SHOOTING) {
      if (state == FIGHTING) shootMode = S::SHOOT_TARGET;
      else if (state == FIGHTING_HOOK || state == RACE) cmMode = S::WITH_SHOOT_CM_HOOK;
      else setShoot = false;
    }
    break;
  case FOLLOW_THE_PATH:
  case FOLLOW_THE_PATH_WITH_SHOOT_CM:
    lookAtPoint = direction;
    arrivalRadius = a.radius;
    boost = a.boost;
    routeFlagB = routeFlag;
    mode = C::CTRL_ROAM;
    // For roaming, the point argument carries a direction, not a position.
    m.point = direction;
    m.roamContinue = !changeInProgress;
    m.roamFlag = routeFlag;
    if (internal == FOLLOW_THE_PATH) {
      repositionEnabled = a.repos;
      m.cruise = 0.5f;
    } else {
      m.gain = kFleeGain;
      m.step = kFleeStep;
      m.evade = behaviour.CONTROL_STRAFE_EVASION == 1;
      cmMode = S::WITH_SHOOT_CM;
    }
    break;
  case ORIENT_SHOOTING:
    mode = C::CTRL_AIM;
    shootMode = S::SHOOT_TARGET;
    break;
  // The new internal state is already recorded here, but neither the flight control nor the
  // shooter is told.
  default: return;
  }
  // The fire mode changes only if the flight control's SetState returns true, so a refused
  // manoeuvre leaves the shooter alone.
  if (control->SetState(mode, m) && setShoot) shoot->SetShootState(shootMode, cmMode, hook);
}

// ---- Entries -------------------------------------------------------------

bool cAIVehicle::EnterWithObjective(int s, bool allowed, const VehicleRequest& r, bool warning) {
  // False means that the objective was not active and the ship has been sent to FREEZE, so the
  // caller must not start a manoeuvre. True with `allowed` unset means that the request was stored
  // but the objective not linked.
  Entity* target = r.objective;
  if (!IsObjectiveActive(target)) {
    if (warning)
      LogWarning("ERROR PARAM. %s => FREEZE - Entidad: %s - StateAnt: %d - StateInternAnt: %d: Objetivo "
                 "din\xe1mico = NULL.\n",
                 StateName(s), ship->GetName(), prevState, internalState);
    else
      LogError("ERROR PARAM. %s => FREEZE - Entidad: %s - State: %d - StateIntern: %d: Objetivo din\xe1mico = "
               "NULL.\n",
               StateName(s), ship->GetName(), state, internalState);
    ForceState(FREEZE);
    return false;
  }
  StoreRequest(r);
  if (!allowed) return true;
  if (objective.Get() != target) objective.Set(target);
  return true;
}

// The vector runs from the objective to the ship and is not normalised: a ship at x = 10 and an
// objective at x = 4 give x = 6. Without an objective it is zero.
Vector3 cAIVehicle::AwayFromObjective() {
  Vector3 d{0, 0, 0};
  if (Entity* target = objective.Get()) d.Sub(ship->GetPosition(), target->GetPosition());
  return d;
}

Vector3 cAIVehicle::ShipForward() const { return control->Forward(); }

// False reports that the state could not be entered. In the states that store a request, an unset
// `allowed` ends the entry after storing it, with no manoeuvre started.
bool cAIVehicle::RunEntry(int s, bool allowed, const VehicleRequest& r) {
  switch (s) {
  case FREEZE:
  case FREEZE_OBJ_NOT_ACCESS:
  case FREEZE_LOST:
  case FREEZE_CHANGE_STATE:
    SetInternalState(STOPPED);
    return true;
  case GO_TO:
  case RACE: {
    StoreRequest(r);
    if (!allowed) return true;
    // A copy, so that the race values below do not alter the caller's request.
    VehicleRequest q = r;
    if (s == RACE) {
      // A race begins without a rival; FrameRace links one when it finds an enemy to hook.
      objective.Unlink();
      q.gain = q.step = 20.0f;
      q.cruise = 1.0f;
    }
    turnGain = q.gain;
    turnStep = q.step;
    SetInternalState(FINISHING_LINE, q);
    return true;
  }
  case FIGHTING:
  case CHASE:
  case FIGHTING_FREEZE:
  case FIGHTING_HOOK: {
    if (!EnterWithObjective(s, allowed, r, s != FIGHTING_HOOK)) return false;
    if (!allowed) return true;
    VehicleRequest q = r;
    // Just CHASE takes its band from the request. The others use the global settings, and
    // TickFighting later compares chaseNear with these to recognise the band.
    q.chaseNear = s == CHASE ? r.chaseNear : gvMinDistChaseAI.value;
    q.chaseFar = s == CHASE ? r.chaseFar : gvMaxDistChaseAI.value;
    if (s != FIGHTING_HOOK) turnGain = turnStep = 20.0f;
    // TickFightingHook measures its time limit from this point.
    if (s == FIGHTING_HOOK) hookTimer = 0;
    SetInternalState(s == CHASE ? CHASE_NOT_SHOOTING : s == FIGHTING_FREEZE ? ORIENT_SHOOTING : CHASE_SHOOTING, q);
    // Decides about items at once, so a ship that enters damaged can replace the chase just begun
    // with a trip to a life item.
    if (s == FIGHTING || s == CHASE) TickItems();
    return true;
  }
  case IN_ROUTE: {
    StoreRequest(r);
    if (!allowed) return true;
    gvDepthPathRouteOutDoorAI.value = gvDepthPathRouteOutDoorAI.def;
    // Picks a random level heading with x and z between -1 and 1: a draw of 0 gives -1 and a draw
    // of 32767 gives 1.
    const Vector3 direction{2.0f * float(Random15()) / 32767.0f - 1.0f, 0,
                            2.0f * float(Random15()) / 32767.0f - 1.0f};
    turnGain = r.gain;
    turnStep = r.step;
    VehicleRequest q = r;
    q.radius = gvRadiusObjectiveInRoute.value;
    q.boost = false;
    SetInternalState(FOLLOW_THE_PATH, q, direction, true);
    TickItems();
    return true;
  }
  case GET_AWAY:
  case GET_AWAY_STOP: {
    if (!EnterWithObjective(s, allowed, r, s == GET_AWAY_STOP)) return false;
    if (!allowed) return true;
    if (s == GET_AWAY_STOP) {
      stopDistance = r.stopDistance;
      turnGain = kFleeGain;
      turnStep = kFleeStep;
    }
    // This is a global setting, not a field of the ship, so it stays changed after the flight ends
    // until an IN_ROUTE entry resets it.
    gvDepthPathRouteOutDoorAI.value = kFleeRouteDepth;
    // Starts from an empty request: the caller's radius and boost have no effect on a flight.
    VehicleRequest q;
    q.radius = gvRadiusObjectiveInRoute.value;
    q.boost = behaviour.CONTROL_BOOST_GET_AWAY != 0;
    SetInternalState(FOLLOW_THE_PATH_WITH_SHOOT_CM, q, AwayFromObjective(), false);
    TickItems();
    return true;
  }
  case LOST_PATH:
  case LOST_PATH_CHASE: {
    CNodesWorld* graph = TheNodesWorld();
    VehicleRequest q;
    if (!graph || !graph->IsCreated() || !graph->GetNearestPointVis(ship->GetPosition(), q.point)) {
      // A ship lost where no graph point is in sight is not a fault of the
      // level: it stops lost and is placed back on the graph (CheckReposFreeze).
      LogWarning("WARNING AI: %s - lost with no point of the path graph in reach.\n", ship->GetName());
      return false;
    }
    q.radius = kLostPathRadius;
    q.gain = q.step = 20.0f;
    SetInternalState(FINISHING_LINE_DIRECT, q);
    control->SetSnapTurn(true);
    // Lets the ship pass through what it may be stuck in. FrameLostPath and TickLostPath end this,
    // both after checking that the ship's sphere is free.
    ship->Traffic().SetIgnoreCollision(true);
    return true;
  }
  case TRAFFIC:
  case TRAFFIC_INDOOR: return EnterTraffic(allowed);
  default: LogError("ERROR PARAM. AI: ESTADO INEXISTENTE.\n"); return false;
  }
}

// ---- Per-frame and periodic work ----------------------------------------

bool cAIVehicle::CheckObjective() {
  Entity* target = objective.Get();
  if (target && target->IsActive()) return true;
  ForceState(FREEZE);
  // The script runs after the freeze, so an order it gives is not overwritten by it. An objective
  // that is linked but inactive freezes the ship without the callback.
  if (!target) RunNameCallback(gvOnObjectiveNullAI, ship->GetName());
  return false;
}

bool cAIVehicle::FreeSphere() {
  const Vector3& p = ship->GetPosition();
  // A sweep from a point to itself tests the ship's sphere where it stands.
  return !GraphMap::Current().SphereHits(p, p, ship->GetRadius());
}

void cAIVehicle::FrameLostPath() {
  lostPathTick.Step(dt);
  float length;
  while (lostPathTick.Expired(&length)) {
    CNodesWorld* graph = TheNodesWorld();
    // Being near a graph point is not enough: collisions come back on below, and a ship still
    // overlapping the map would then be caught in it.
    if (graph && graph->ExistsPointVisNear(ship->GetPosition(), ship->GetRadius()) && FreeSphere()) {
      ship->Traffic().SetIgnoreCollision(false);
      // An order that came while the ship was lost is newer than the one it
      // had: it runs instead of being dropped by the resumed one.
      ApplyStateRecord(pending.state != STATE_NONE ? pending : saved);
      // The ship has left the lost state, so further expiries of this frame must not apply the
      // record again.
      return;
    }
  }
}

void cAIVehicle::TickLostPath() {
  // Past the time limit the ship gives up, but if its sphere still touches the map it goes on
  // flying and the test is repeated on the next tick.
  if (timeInState > kLostPathLimit && FreeSphere()) {
    ship->Traffic().SetIgnoreCollision(false);
    ForceState(FREEZE_LOST);
  }
}

void cAIVehicle::TickState() {
  switch (state) {
  case FIGHTING: TickFighting(); break;
  case FIGHTING_HOOK:
    TickFightingHook();
    TickFighting();
    break;
  case GET_AWAY: TickGetAway(); break;
  case GET_AWAY_STOP: TickGetAwayStop(); break;
  case LOST_PATH:
  case LOST_PATH_CHASE: TickLostPath(); break;
  default: break;
  }
}

// FIGHTING_HOOK is absent, so item decisions do not break into a hook manoeuvre.
void cAIVehicle::TickItems() {
  switch (state) {
  case FIGHTING: ItemsFighting(); break;
  case IN_ROUTE: ItemsInRoute(); break;
  case GET_AWAY_STOP: ItemsGetAwayStop(); break;
  case CHASE: ItemsChase(); break;
  case GET_AWAY: ItemsGetAway(); break;
  default: break;
  }
}

void cAIVehicle::TickAmmo() {
  if (state == FIGHTING) AmmoFighting();
}

void cAIVehicle::OnGraphMissing(const char* what) {
  LogError("ERROR AI: %s - %s: the level has no path graph; the ship stays put.\n", ship->GetName(), what);
  // The test avoids entering FREEZE_LOST again when the ship is already there.
  if (state != FREEZE_LOST) ForceState(FREEZE_LOST);
}

// ---- Events --------------------------------------------------------------

bool cAIVehicle::OnEvent(int event) {
  bool handled = false;
  switch (state) {
  case GO_TO: handled = OnEventGoTo(event); break;
  case FIGHTING:
  case FIGHTING_HOOK: handled = OnEventFighting(event); break;
  case IN_ROUTE: handled = OnEventInRoute(event); break;
  case TRAFFIC:
  case TRAFFIC_INDOOR: handled = OnEventTraffic(event); break;
  case GET_AWAY_STOP: handled = OnEventGetAway(event, true); break;
  case GET_AWAY: handled = OnEventGetAway(event, false); break;
  case CHASE: handled = OnEventChase(event); break;
  case LOST_PATH: handled = OnEventLostPath(event); break;
  default: break;
  }
  // The state's own handler goes first, and the default sees just the events it declined. States
  // without a handler, such as RACE or LOST_PATH_CHASE, go straight to the default.
  return handled || OnEventDefault(event);
}

bool cAIVehicle::OnEventDefault(int event) {
  switch (event) {
  case ObjectiveNotLinked: {
    // Must precede the change of state: FrameLostPath resumes from this record, which would
    // otherwise describe the lost state itself.
    SaveStateRecord(saved);
    const bool chasing =
        state == FIGHTING || state == GET_AWAY_STOP || state == CHASE || state == FIGHTING_HOOK || state == GET_AWAY;
    const bool ok = chasing && cAIVehicleControl::IsUnset(control->GetLastPos()) ? ForceState(LOST_PATH_CHASE)
                                                                                  : ForceState(LOST_PATH);
    // Entering a lost state fails when no graph point is visible; the ship then stops as lost.
    if (!ok) ForceState(FREEZE_LOST);
    return true;
  }
  case ObjectiveUnreachable:
    // Indoors, from outside every sector nothing is in reach: the ship is
    // lost, not its objective, and its order waits until it is back.
    if (state != LOST_PATH && state != LOST_PATH_CHASE && OutsideTheSectors()) BecomeLost();
    else ForceState(FREEZE_OBJ_NOT_ACCESS);
    return true;
  case ObjectiveDied:
    ForceState(FREEZE);
    RunNameCallback(gvOnObjectiveNullAI, ship->GetName());
    return true;
  default: return false;
  }
}

bool cAIVehicle::OnEventGoTo(int event) {
  if (event != ObjectiveReached) return false;
  bool handled = RunNameCallback(gvOnItemTakenAI, ship->GetName());
  // The hook's answer replaces the callback's, so a hook returning false lets the ship freeze even
  // if a script ran.
  if (goalHook) handled = goalHook(this);
  if (!handled && !stopAtObjective) ForceState(FREEZE);
  return true;
}

bool cAIVehicle::OnEventInRoute(int event) {
  if (internalState == FINISHING_LINE_LIFE && event == ObjectiveReached) {
    ItemsInRoute();
    return true;
  }
  if (internalState == FOLLOW_THE_PATH && (event == ObjectiveReached || event == ObjectiveNear)) {
    VehicleRequest q;
    q.radius = gvRadiusObjectiveInRoute.value;
    q.repos = repositionEnabled;
    q.gain = turnGain;
    q.step = turnStep;
    // Roaming has no end: reaching a point, or coming near it, starts the next leg along the
    // ship's present heading.
    SetInternalState(FOLLOW_THE_PATH, q, ShipForward(), true);
    return true;
  }
  return false;
}

bool cAIVehicle::OnEventGetAway(int event, bool stop) {
  if (internalState == FINISHING_LINE_LIFE && event == ObjectiveReached) {
    if (stop) ItemsGetAwayStop();
    else ItemsGetAway();
    return true;
  }
  if (internalState == FOLLOW_THE_PATH_WITH_SHOOT_CM && (event == ObjectiveReached || event == ObjectiveNear)) {
    VehicleRequest q;
    q.radius = gvRadiusObjectiveInRoute.value;
    q.boost = behaviour.CONTROL_BOOST_GET_AWAY != 0;
    // The heading is worked out anew on each leg, so the flight follows the objective's movement.
    SetInternalState(FOLLOW_THE_PATH_WITH_SHOOT_CM, q, AwayFromObjective(), false);
    return true;
  }
  return false;
}

bool cAIVehicle::OnEventFighting(int event) {
  if (event != ObjectiveReached) return false;
  if (internalState == FINISHING_LINE_LIFE) ItemsFighting();
  else if (internalState == FINISHING_LINE_AMMO) AmmoFighting();
  else ChaseAgain(CHASE_SHOOTING);
  return true;
}

bool cAIVehicle::OnEventChase(int event) {
  if (event != ObjectiveReached) return false;
  if (internalState == FINISHING_LINE_LIFE) ItemsChase();
  else ChaseAgain(CHASE_NOT_SHOOTING);
  return true;
}

// Needs the band alone, since the chase manoeuvres set their own boost, gain and step.
void cAIVehicle::ChaseAgain(int internal) {
  VehicleRequest q;
  q.chaseNear = chaseNear;
  q.chaseFar = chaseFar;
  SetInternalState(internal, q);
}

bool cAIVehicle::OnEventLostPath(int event) {
  if (event != ObjectiveStuck) return false;
  ForceState(FREEZE_LOST);
  return true;
}
