// The ship agent's set-up, behaviour checks, update cycle, state requests
// through the group's gate and its state records.
#include "game/ai/Vehicle/AIVehicle.h"

#include "game/ai/AIEntityGroup.h"
#include "game/ai/Vehicle/AIVehicleControl.h"
#include "game/ai/Vehicle/AIVehicleShootControl.h"
#include "game/ai/Vehicle/NodesTrafficInDoor.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/engine3d/OlvexEngWorld.h"
#include "game/entities/EntityEffects.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <cmath>
#include <cstring>

// Drives a computer-flown ship as a state machine. An order enters through SetState or ForceState
// and reaches ChangeState, which either switches state at once and runs its entry, or leaves the
// order in the pending record for Update to replay when the group's gate is open. Outside FREEZE,
// Update then runs the reposition check, the state's own work, the periodic ticks, steering and
// shooting, and a raised stateChanged flag cuts that chain short. State records turn the live
// fields into an order that can be replayed, both for waiting orders and for ships that leave the
// path graph.
GVarInt gvDepthPathRouteOutDoorAI("DepthPathRouteOutDoorAI", 4, 6, "Depth Path in Route.\n");
// The constructor copies this value and the next, with MaxDistReposAI and MinDistReposAI, into
// reposDistances. A change made while the game runs therefore reaches that array only in ships
// created afterwards.
GVarFloat gvMaxDistReposNotVisAI("MaxDistReposNotVisAI", 4, 75000.0f,
                                 "Distance max. to reposition the agent not visible.\n");
GVarFloat gvMinDistReposNotVisAI("MinDistReposNotVisAI", 4, 37500.0f,
                                 "Distance min. to reposition the agent not visible.\n");
GVarFloat gvMaxDistReposStopAI("MaxDistReposStopAI", 4, 150000.0f,
                               "Distance max. to reposition the agent when camera stopped.\n");
GVarFloat gvMinDistReposStopAI("MinDistReposStopAI", 4, 125000.0f,
                               "Distance min. to reposition the agent when camera stopped.\n");
GVarFloat gvMaxDistReposAI("MaxDistReposAI", 4, 100000.0f, "Distance max. to reposition the agent.\n");
GVarFloat gvMinDistReposAI("MinDistReposAI", 4, 75000.0f, "Distance min. to reposition the agent.\n");
GVarInt gvShootAI("ShootAI", 4, 0, "0 = AI cannot shoot, 1 = AI can shoot.");
GVarFloat gvDistMinItemAI("DistMinItemAI", 4, 5000.0f, "Distance Min. for AI's purposes.");
GVarFloat gvDistNotGetAwayAI("DistNotGetAwayAI", 4, 45000.0f, "Distance not get away from enemy.");
GVarFloat gvDistGetAwayBoostAI("DistGetAwayBoostAI", 4, 5000.0f, "Distance min. get away with boost.");
// Read on every UpdateState, so a new value takes effect at once, unlike the distances copied at
// construction.
GVarFloat gvTimeDamageAI("TimeDamageAI", 4, 3.0f, "Time in sec. control damage.");
GVarFloat gvMaxDistElevatorAI("MaxDistElevatorAI", 4, 10000.0f, "Distance Max. to detect elevator near.\n");
GVarFloat gvMinDistChaseElevatorAI("MinDistChaseElevatorAI", 4, 10000.0f,
                                   "Distance Min. to objective Chase AI inside hangar.\n");
GVarFloat gvMaxDistChaseElevatorAI("MaxDistChaseElevatorAI", 4, 20000.0f,
                                   "Distance Max. to objective Chase AI inside hangar.\n");
// This and the next value are only the starting chaseNear and chaseFar of a new ship.
GVarFloat gvMinDistChaseAI("MinDistChaseAI", 4, 5000.0f, "Distance Min. to objective Chase AI.\n");
GVarFloat gvMaxDistChaseAI("MaxDistChaseAI", 4, 15000.0f, "Distance Max. to objective Chase AI.\n");
GVarFloat gvMinDistBetweenTrafficAI("MinDistBetweenTrafficAI", 4, 5000.0f,
                                    "Distance Min. between two ships of traffic.\n");
GVarFloat gvMaxMarginObjTrafficAI("MaxMarginObjTrafficAI", 4, 1000.0f, ".\n");
// In radians: 0.3926991 is pi/8, or 22.5 degrees.
GVarFloat gvMaxAngleReposAI("MaxAngleReposAI", 4, 0.3926991f, "Angle max. to reposition the agent.\n");
GVarFloat gvMaxDistAroundReposAI("MaxDistAroundReposAI", 4, 20000.0f,
                                 "Distance max. to reposition the agent around point of reposition.\n");
GVarFloat gvDimWindowReposXAI("DimWindowReposXAI", 4, 20000.0f, "Dimension X window to reposition agent.\n");
GVarFloat gvDimWindowReposYAI("DimWindowReposYAI", 4, 20000.0f, "Dimension Y window to reposition agent.\n");

namespace {

// Indexed directly by state number in StateName, so the order here has to follow the state
// constants. A state added in the middle of one list and not the other would shift every later
// name.
const char* const kStateNames[] = {"FREEZE",
                                   "GO_TO",
                                   "FIGHTING",
                                   "IN_ROUTE",
                                   "TRAFFIC",
                                   "GET_AWAY_STOP",
                                   "RACE",
                                   "CHASE",
                                   "FIGHTING_FREEZE",
                                   "FIGHTING_HOOK",
                                   "FREEZE_OBJ_NOT_ACCESS",
                                   "TRAFFIC_INDOOR",
                                   "GET_AWAY",
                                   "LOST_PATH",
                                   "LOST_PATH_CHASE",
                                   "FREEZE_LOST",
                                   "FREEZE_CHANGE_STATE",
                                   "STATE_NONE"};
// Indexed by internal state number in the same way, with STATE_INTERN_NONE as the last entry.
const char* const kInternalNames[] = {"STOPPED",
                                      "FINISHING_LINE",
                                      "FINISHING_LINE_WITH_SHOOT_CM",
                                      "FINISHING_LINE_DIRECT",
                                      "FINISHING_LINE_LIFE",
                                      "FINISHING_LINE_AMMO",
                                      "CHASE_SHOOTING",
                                      "CHASE_NOT_SHOOTING",
                                      "FOLLOW_THE_PATH",
                                      "FOLLOW_THE_PATH_WITH_SHOOT_CM",
                                      "ORIENT_SHOOTING",
                                      "STATE_INTERN_NONE"};

// One range check of a behaviour record: logged with the ship's name and the
// field's condition when it fails (a NaN fails too).
bool InRange(const char* ship, double value, double low, double high, const char* condition) {
  // Both bounds are inclusive, so passing the same number twice demands exactly that value.
  if (value >= low && value <= high) return true;
  LogError("ERROR PARAM.: %s\n", ship);
  LogError("%s\n", condition);
  return false;
}

// The states that ChangeState grants to a ship too wide for the path graph. FREEZE has to be among
// them: it is the fallback for a refused ship, and refusing it too would leave no state to fall
// back to.
bool IsStandingState(int state) {
  return state == FREEZE || state == TRAFFIC || state == FIGHTING_FREEZE || state == FREEZE_OBJ_NOT_ACCESS ||
         state == TRAFFIC_INDOOR || state == FREEZE_LOST || state == FREEZE_CHANGE_STATE;
}

} // namespace

// Gives null for a null ship, for a ship without an agent and for one whose agent is of another
// class, since dynamic_cast passes null through and fails to null.
cAIVehicle* VehicleAI(Entity* ship) { return ship ? dynamic_cast<cAIVehicle*>(ship->GetAI()) : nullptr; }

cAIVehicle::cAIVehicle(Car* owner, const VehicleBehaviour* b, const VehicleControlBehaviour* c,
                       const VehicleShootBehaviour* s)
    : cAIAgent(owner), ship(owner), lifeReference(owner ? owner->Life : 0),
      reposDistances{gvMaxDistReposAI.value, gvMinDistReposAI.value, gvMaxDistReposNotVisAI.value,
                     gvMinDistReposNotVisAI.value},
      chaseNear(gvMinDistChaseAI.value), chaseFar(gvMaxDistChaseAI.value) {
  // A missing vehicle record is replaced by a default-constructed one, while the control and shoot
  // records are handed on as they come, null included.
  const VehicleBehaviour defaults;
  behaviour = b ? *b : defaults;
  // Kept apart from the working copy: SetBehaviours replaces behaviour only, so the record the
  // ship was created with stays available.
  defaultBehaviour = behaviour;
  // Both controls must exist before the ForceState below, because ChangeState already calls into
  // the steering control.
  control = std::make_unique<cAIVehicleControl>(owner, this, c);
  shoot = std::make_unique<cAIVehicleShootControl>(owner, this, s);
  // FREEZE does not depend on the group's gate, so a new ship can take it at once. Update then
  // does nothing more for it until an order arrives.
  ForceState(FREEZE);
}

cAIVehicle::~cAIVehicle() {
  // A ship destroyed while STOPPED is reported as leaving that internal state, so that it does not
  // stay counted.
  if (internalState == STOPPED) CountStopped(STOPPED, STATE_INTERN_NONE);
  // A ship that goes gives back its place on its track and in the
  // indoor traffic's registry.
  ReleaseTrack();
  // The registry may already be gone when the ship is destroyed, hence the null test as well as
  // the flag.
  if (registeredInDoor)
    if (cNodesTrafficInDoor* traffic = TheNodesTrafficInDoor()) traffic->UnregisterTrafficShip(this);
}

bool cAIVehicle::CheckBehaviours(const char* name, const VehicleBehaviour& b, const VehicleControlBehaviour& c,
                                 const VehicleShootBehaviour& s) {
  // The &= operator does not short-circuit, so each check runs and one call logs all the bad
  // values. Joining the checks with && would stop at the first failure.
  bool ok = true;
  ok &= InRange(name, b.CONTROL_BOOST_GET_AWAY, 0, 1,
                "(vBehav.CONTROL_BOOST_GET_AWAY >= 0) && (vBehav.CONTROL_BOOST_GET_AWAY <= 1)");
  ok &= InRange(name, b.CONTROL_BOOST_ITEM_AMMO, 0, 1,
                "(vBehav.CONTROL_BOOST_ITEM_AMMO >= 0) && (vBehav.CONTROL_BOOST_ITEM_AMMO <= 1)");
  ok &= InRange(name, b.CONTROL_BOOST_ITEM_LIFE, 0, 1,
                "(vBehav.CONTROL_BOOST_ITEM_LIFE >= 0) && (vBehav.CONTROL_BOOST_ITEM_LIFE <= 1)");
  ok &= InRange(name, b.CONTROL_HOOK_RACE, 0, 10,
                "(vBehav.CONTROL_HOOK_RACE >= 0) && (vBehav.CONTROL_HOOK_RACE <= 10)");
  ok &= InRange(name, b.CONTROL_STRAFE_EVASION, 0, 1,
                "(vBehav.CONTROL_STRAFE_EVASION >= 0) && (vBehav.CONTROL_STRAFE_EVASION <= 1)");
  ok &= InRange(name, b.FACTOR_DAMAGE_GET_AWAY, 0, 1,
                "(vBehav.FACTOR_DAMAGE_GET_AWAY >= 0) && (vBehav.FACTOR_DAMAGE_GET_AWAY <= 1)");
  ok &= InRange(name, b.FACTOR_DAMAGE_ITEM_LIFE, 0, 1,
                "(vBehav.FACTOR_DAMAGE_ITEM_LIFE >= 0) && (vBehav.FACTOR_DAMAGE_ITEM_LIFE <= 1)");
  ok &= InRange(name, b.FACTOR_HOOK_MAP, 0, 10, "(vBehav.FACTOR_HOOK_MAP >= 0) && (vBehav.FACTOR_HOOK_MAP <= 10)");
  ok &= InRange(name, b.FACTOR_ITEM_AMMO, 0, 1, "(vBehav.FACTOR_ITEM_AMMO >= 0) && (vBehav.FACTOR_ITEM_AMMO <= 1)");
  ok &= InRange(name, b.USE_PERC_HOOK, 0, 100, "(vBehav.USE_PERC_HOOK >= 0) && (vBehav.USE_PERC_HOOK <= 100)");
  ok &= InRange(name, b.USE_PERC_HOOK_GET_AWAY, 0, 100,
                "(vBehav.USE_PERC_HOOK_GET_AWAY >= 0) && (vBehav.USE_PERC_HOOK_GET_AWAY <= 100)");
  // The lower bound is 1 here, so a zero left in the record is reported.
  ok &= InRange(name, c.CONTROL_AIM, 1, 10, "(vCtrBehav.CONTROL_AIM >= 1) && (vCtrBehav.CONTROL_AIM <= 10)");
  ok &= InRange(name, c.CONTROL_BRAKE, 0, 1, "(vCtrBehav.CONTROL_BRAKE >= 0) && (vCtrBehav.CONTROL_BRAKE <= 1)");
  // Equal bounds: 2 is the only value accepted.
  ok &= InRange(name, c.CONTROL_STRAFE, 2, 2, "vCtrBehav.CONTROL_STRAFE == 2");
  ok &= InRange(name, c.MAX_TIME_STRAFE, 0, 10,
                "(vCtrBehav.MAX_TIME_STRAFE >= 0) && (vCtrBehav.MAX_TIME_STRAFE <= 10)");
  ok &= InRange(name, c.MAX_VEL_STRAFE, 0, 1, "(vCtrBehav.MAX_VEL_STRAFE >= 0) && (vCtrBehav.MAX_VEL_STRAFE <= 1)");
  // Equal bounds again: anything but 0 is reported.
  ok &= InRange(name, c.STUPID_PATHFINDING, 0, 0, "vCtrBehav.STUPID_PATHFINDING == 0");
  ok &= InRange(name, s.ANG_ATTACK, 0, M_PI, "(vShootBehav.ANG_ATTACK >= 0) && (vShootBehav.ANG_ATTACK <= M_PI)");
  ok &= InRange(name, s.CADENCE_SHOOT, 0, 100,
                "(vShootBehav.CADENCE_SHOOT >= 0) && (vShootBehav.CADENCE_SHOOT <= 100)");
  ok &= InRange(name, s.CADENCE_SHOOT_CM, 0, 7,
                "(vShootBehav.CADENCE_SHOOT_CM >= 0) && (vShootBehav.CADENCE_SHOOT_CM <= 7)");
  ok &= InRange(name, s.COUNTERATTACK, 0, 1,
                "(vShootBehav.COUNTERATTACK >= 0) && (vShootBehav.COUNTERATTACK <= 1)");
  ok &= InRange(name, s.USE_PERC_CLOUD, 0, 100,
                "(vShootBehav.USE_PERC_CLOUD >= 0) && (vShootBehav.USE_PERC_CLOUD <= 100)");
  ok &= InRange(name, s.USE_PERC_ELECTRO, 0, 100,
                "(vShootBehav.USE_PERC_ELECTRO >= 0) && (vShootBehav.USE_PERC_ELECTRO <= 100)");
  ok &= InRange(name, s.USE_PERC_SONIC, 0, 100,
                "(vShootBehav.USE_PERC_SONIC >= 0) && (vShootBehav.USE_PERC_SONIC <= 100)");
  return ok;
}

// Returns the control's own record, not a copy, so writing through the pointer changes what the
// control holds. SetBehaviours relies on this.
VehicleControlBehaviour* cAIVehicle::GetControlBehaviour() { return control->GetCtrBehav(); }
VehicleShootBehaviour* cAIVehicle::GetShootBehaviour() { return shoot->GetShootBehav(); }

void cAIVehicle::SetBehaviours(const VehicleBehaviour& b, const VehicleControlBehaviour& c,
                               const VehicleShootBehaviour& s) {
  // No ranges are tested here; CheckBehaviours is the separate step for that. The steering control
  // takes over the new record when ApplyControlBehaviour is called, which this method leaves to
  // the caller.
  behaviour = b;
  *control->GetCtrBehav() = c;
  *shoot->GetShootBehav() = s;
}

void cAIVehicle::UpdateAimFlag() { control->UpdateAimFlag(); }

void cAIVehicle::ApplyControlBehaviour() { control->ApplyBehaviour(); }
void cAIVehicle::SetDriftAllowed(bool on) { control->SetDriftAllowed(on); }
bool cAIVehicle::IsDirect() const { return control->IsDirect(); }
void cAIVehicle::RefreshWeapons() { shoot->RefreshWeapons(); }

// The agent keeps its own copy beside the control's because SaveStateRecord reads turnGain and
// turnStep from here.
void cAIVehicle::SetTurnParams(float gain, float step) {
  turnGain = gain;
  turnStep = step;
  control->SetTurnParams(gain, step);
}

// Either pointer may be null when the caller wants one value only. The array holds the maximum
// first, so with the default settings min receives 75000 and max 100000.
void cAIVehicle::GetReposDistances(float* min, float* max) const {
  if (min) *min = reposDistances[1];
  if (max) *max = reposDistances[0];
}

void cAIVehicle::DrawDebug() {
  control->DebugDraw();
  shoot->DebugPrint();
}

bool cAIVehicle::GetSetInt(const char* name, int* value, bool set) {
  // The name must match exactly, case included. For another name the caller's value is left
  // untouched and false tells it to look elsewhere.
  if (!name || std::strcmp(name, "Repos") != 0) return false;
  // Any non-zero number switches repositioning on, and it reads back as 1: setting 5 and then
  // reading gives 1.
  if (set) repositionEnabled = *value != 0;
  else *value = repositionEnabled ? 1 : 0;
  return true;
}

// Null both for a ship without a group and for a group of another class. Callers treat the two
// alike: there is no gate to wait for.
cAIVehicleGroup* cAIVehicle::Group() const { return dynamic_cast<cAIVehicleGroup*>(VehicleGroup); }

bool cAIVehicle::GroupGateOpen() const {
  cAIVehicleGroup* group = Group();
  return !group || group->CanChangeState();
}


float cAIVehicle::GetTrafficTrackRadius() const {
  // Zero stands for "no track in use": the ship is not in a traffic state, is stopped, or has no
  // track (-1).
  if ((state != TRAFFIC && state != TRAFFIC_INDOOR) || internalState == STOPPED || trafficTrack < 0) return 0;
  cNodesTraffic* traffic = TheLevelTraffic();
  return traffic ? traffic->GetTrackRadius(trafficTrack) : 0.0f;
}

// ---- Update cycle -------------------------------------------------------

void cAIVehicle::Update(float step) {
  // Comes before the FREEZE test so that a frozen ship can still pick up a waiting order. The gate
  // is tested here because ApplyStateRecord goes through ForceState, which would open it and
  // defeat the spacing between ships.
  if (pending.state != STATE_NONE && GroupGateOpen()) ApplyStateRecord(pending);
  // A frozen ship skips the base update too, so none of its countdowns advance from here.
  if (state == FREEZE) return;
  cAIAgent::Update(step);
  CheckReposition();
  // From here on each stage runs only while the state has not changed, so that ticks, steering and
  // shooting do not act on a state that has just been replaced.
  if (!stateChanged) UpdateState();
  if (!stateChanged) UpdatePeriodic();
  if (!stateChanged) control->Update(step);
  if (!stateChanged) shoot->UpdateShoot(step);
  if (!stateChanged) shoot->UpdateShootCM(step);
}

void cAIVehicle::UpdateTime(float step) {
  // Time and repositioning only: no state work, steering or shooting happens on this path.
  cAIAgent::UpdateTime(step);
  CheckReposition();
}

bool cAIVehicle::UpdateState() {
  // The flag is put aside and cleared so that the result speaks of this call alone. If it was
  // already set and nothing changes here, the method returns true and the flag is still set
  // afterwards.
  const bool before = stateChanged;
  stateChanged = false;
  damageTimer += dt;
  // Life is sampled again at each interval, so losses are measured over a short window and not
  // since the state began. ChangeState also samples it but leaves the timer running: with the
  // default 3 seconds, a change at 2.5 is followed by a new sample about 0.5 seconds later.
  if (damageTimer >= gvTimeDamageAI.value) {
    damageTimer = 0;
    lifeReference = ship->Life;
  }
  switch (state) {
  case GO_TO:
  case IN_ROUTE: FrameHookTravel(); break;
  case FIGHTING:
  case CHASE:
  case GET_AWAY:
  case GET_AWAY_STOP:
    // The objective is checked first, and the hook work is skipped when the check fails.
    if (CheckObjective()) FrameHookTravel();
    break;
  case FIGHTING_FREEZE: CheckObjective(); break;
  case FIGHTING_HOOK:
    // Counts only the time during which the objective check succeeds.
    if (CheckObjective()) hookTimer += dt;
    break;
  case RACE: FrameRace(); break;
  case LOST_PATH:
  case LOST_PATH_CHASE: FrameLostPath(); break;
  // Traffic, lost and waiting ships have no per-frame work here; CheckReposition looks after
  // several of them.
  default: break;
  }
  // Merges the two results, so a change made before this call is not forgotten by the stages that
  // follow in Update.
  const bool changed = stateChanged;
  stateChanged = before || changed;
  return !changed;
}

void cAIVehicle::UpdatePeriodic() {
  periodic.Step(dt);
  float length;
  // A loop and not a single test, so a long frame can run several rounds.
  while (periodic.Expired(&length)) {
    TickState();
    // The item and ammo ticks choose their work for the current state, so they must not follow a
    // tick that has just replaced it.
    if (stateChanged) return;
    TickItems();
    if (stateChanged) return;
    TickAmmo();
  }
}

bool cAIVehicle::OutsideTheSectors() const {
  // A negative sector index means outside all sectors. If the camera is outside them as well, no
  // ship is judged lost.
  return gvIsMapOutDoor.value == 0 && GetCameraSector() >= 0 && GetWorldSector(ship->GetPosition()) < 0;
}

void cAIVehicle::BecomeLost() {
  // Must come before ForceState, which overwrites the state to be remembered. GetState also reads
  // this record while the ship is in LOST_PATH.
  SaveStateRecord(saved);
  // LOST_PATH can be refused, for instance to a ship too wide for the graph; the ship then waits
  // in FREEZE_LOST. Neither state needs the group's gate.
  if (!ForceState(LOST_PATH)) ForceState(FREEZE_LOST);
}

void cAIVehicle::CheckReposition() {
  // Update and UpdateTime both reach this countdown, so repositioning is also checked on the path
  // that runs no state work.
  reposTick.Step(dt);
  float length;
  while (reposTick.Expired(&length)) {
    // Indoors the level is its sectors. A ship that has left them all (over
    // the wall of a room open to the sky) is lost: it flies back to the
    // nearest point of the path graph and takes up what it was doing there.
    // Traffic is parked instead, unseen; a ship lost for good is put back
    // near the camera by the check of its frozen state.
    const bool lost = state == LOST_PATH || state == LOST_PATH_CHASE || state == FREEZE_LOST;
    // Leaving out the lost states matters: a second BecomeLost would save LOST_PATH over the order
    // the ship is meant to resume.
    if (!lost && state != TRAFFIC && state != TRAFFIC_INDOOR && OutsideTheSectors()) {
      BecomeLost();
      // The state has just been replaced, so its own check is left for the next round.
      continue;
    }
    switch (state) {
    case IN_ROUTE: CheckReposInRoute(); break;
    case TRAFFIC: CheckReposStateTraffic(); break;
    case FREEZE_OBJ_NOT_ACCESS:
    case FREEZE_LOST: CheckReposFreeze(); break;
    case TRAFFIC_INDOOR: CheckReposTrafficInDoor(); break;
    default: break;
    }
  }
}

bool cAIVehicle::IsMoving() {
  // Stopped and frozen ships are ruled out by state. FIGHTING_FREEZE is not in the list below, so
  // such a ship is judged by its inputs.
  if (internalState == STOPPED || internalState == STATE_INTERN_NONE) return false;
  if (state == FREEZE || state == FREEZE_OBJ_NOT_ACCESS || state == FREEZE_LOST || state == FREEZE_CHANGE_STATE)
    return false;
  const VehicleControl& c = ship->Control();
  // Judged by control inputs and not by speed: a ship that drifts with no input counts as not
  // moving.
  return c.Acc != 0 || c.Str != 0 || c.VStr != 0;
}

// ---- Requests -----------------------------------------------------------

bool cAIVehicle::IsDeferrableState(int s) {
  // The states listed are granted even when the gate is closed. FREEZE_CHANGE_STATE must be one of
  // them, because it is where a ship waits for the gate; if it had to wait too, ChangeState would
  // keep calling itself.
  return !(s == FREEZE || s == TRAFFIC || s == FREEZE_OBJ_NOT_ACCESS || s == TRAFFIC_INDOOR || s == LOST_PATH ||
           s == LOST_PATH_CHASE || s == FREEZE_LOST || s == FREEZE_CHANGE_STATE);
}

bool cAIVehicle::SetState(int s, const VehicleRequest& request) { return ChangeState(s, request); }

bool cAIVehicle::ForceState(int s, const VehicleRequest& request) {
  // The gate is opened only for states that would otherwise wait. That does not help a ship that
  // ignores collisions: ChangeState still holds its order back.
  if (IsDeferrableState(s))
    if (cAIVehicleGroup* group = Group()) group->OpenGate();
  return SetState(s, request);
}

// The limit itself is excluded: a ship whose radius equals it is refused.
bool cAIVehicle::ShipRadiusValid() { return ship->GetRadius() < gvRadiusShipGraph.value; }

// Example: CHASE is asked for while the gate is closed. It is stored as pending, the entry runs
// with allowed false, and if that succeeds the ship goes to FREEZE_CHANGE_STATE. A later Update
// finds the gate open and replays CHASE, this time for real.
bool cAIVehicle::ChangeState(int s, const VehicleRequest& request) {
  // STATE_NONE is refused as an order because in the pending record it means that nothing is
  // waiting.
  if (s < 0 || s >= STATE_NONE) {
    LogError("ERROR PARAM. AI: ESTADO INEXISTENTE.\n");
    return false;
  }
  bool allowed = !IsDeferrableState(s) || GroupGateOpen();
  // While the ship ignores collisions only the two lost-path states may start. Anything else is
  // held, even with an open gate.
  if (s != LOST_PATH && s != LOST_PATH_CHASE && ship->Traffic().IgnoresCollision()) {
    allowed = false;
    pending.state = s;
  } else if (allowed) {
    // An order that goes through cancels the one that was waiting. The waiting state is the
    // exception: clearing the record there would lose the very order it waits for.
    if (s != FREEZE_CHANGE_STATE) pending.state = STATE_NONE;
    // Callers can ask for TRAFFIC on any map. The change is made before the entry runs and before
    // the state is stored, so both see the indoor variant.
    if (s == TRAFFIC && gvIsMapOutDoor.value == 0) s = TRAFFIC_INDOOR;
    // A ship too wide for the path graph cannot move on it: it stays
    // frozen instead of ending the program.
    if (!IsStandingState(s) && !ShipRadiusValid()) {
      LogError("RADIO VEHICULO INVALIDO: %s %f\n", ship->GetName(), double(ship->GetRadius()));
      // Refusal comes before the fields below are touched. A ship in GO_TO that is asked to CHASE
      // ends in FREEZE, and the caller gets false.
      if (state != FREEZE) ForceState(FREEZE);
      return false;
    }
    timeInState = 0;
    changeInProgress = true;
    stateChanged = true;
    ship->SetActive(true);
    // Damage taken in the previous state is not held against the new one.
    lifeReference = ship->Life;
    control->SetSnapTurn(false);
    // Has to precede the next assignment. Entering the same state again makes prevState equal to
    // state.
    prevState = state;
    state = s;
    // Each state but RACE starts with no weapon target, neither entity nor point; RACE keeps the
    // one it had.
    if (s != RACE) {
      ship->Weapons().SetTargetEntity(nullptr);
      ship->Weapons().SetTargetPoint(nullptr);
    }
  } else {
    pending.state = s;
  }
  // The entry also runs for an order that is held back, with allowed false, so a refusal is known
  // at once and such a ship is not parked.
  const bool result = RunEntry(s, allowed, request);
  if (allowed) {
    changeInProgress = false;
    // The group's timer restarts after a successful change. Entering the waiting state does not
    // count, or waiting ships would themselves delay the gate.
    if (result && s != FREEZE_CHANGE_STATE)
      if (cAIVehicleGroup* group = Group()) group->ResetTimer();
  } else if (result && !ship->Traffic().IgnoresCollision()) {
    // Only a ship held by the gate is parked. One held because it ignores collisions carries on in
    // its present state until the order can be replayed.
    SetState(FREEZE_CHANGE_STATE);
  }
  // True also for an order that is still waiting, so it does not prove that the ship has already
  // changed state.
  return result;
}

void cAIVehicle::StoreRequest(const VehicleRequest& r) {
  // Stores the arguments only; ChangeState sets pending.state itself.
  pending.goal = r.point;
  pending.goalRadius = r.radius;
  pending.boost = r.boost;
  pending.cruise = r.cruise;
  pending.turnGain = r.gain;
  pending.turnStep = r.step;
  pending.stopAtObjective = r.stopAtObjective;
  pending.repos = r.repos;
  pending.stopDistance = r.stopDistance;
  pending.chaseNear = r.chaseNear;
  pending.chaseFar = r.chaseFar;
  // An empty name means no objective. Without this reset, the name from an earlier request would
  // be replayed with the new one.
  pending.objectiveName[0] = '\0';
  if (r.objective) {
    // The objective is kept by name because it may disappear while the order waits. A name longer
    // than the field is cut, and the terminator is written by hand because strncpy adds none in
    // that case.
    std::strncpy(pending.objectiveName, r.objective->GetName(), sizeof pending.objectiveName - 1);
    pending.objectiveName[sizeof pending.objectiveName - 1] = '\0';
  }
}

// ---- State records -------------------------------------------------------

void cAIVehicle::SaveStateRecord(AIVehicleStateRecord& r) {
  // Takes the values from the live fields, where StoreRequest takes them from a request, so a
  // running state can be replayed like an order.
  r.state = state;
  r.internalState = internalState;
  r.goal = targetPoint;
  r.goalRadius = arrivalRadius;
  r.boost = boost;
  // An objective that no longer exists is saved as an empty name, which the replay turns into a
  // null objective.
  const char* name = objective.Get() ? objective.GetName() : "";
  std::strncpy(r.objectiveName, name, sizeof r.objectiveName - 1);
  r.objectiveName[sizeof r.objectiveName - 1] = '\0';
  r.routeDirection = lookAtPoint;
  r.stopDistance = stopDistance;
  r.changeInProgress = changeInProgress;
  r.cruise = cruise;
  r.repos = repositionEnabled;
  r.chaseNear = chaseNear;
  r.chaseFar = chaseFar;
  r.stopAtObjective = stopAtObjective;
  r.turnGain = turnGain;
  r.turnStep = turnStep;
}

bool cAIVehicle::ApplyStateRecord(const AIVehicleStateRecord& record) {
  // An empty record counts as success: there is nothing to replay.
  if (record.state == STATE_NONE) return true;
  const AIVehicleStateRecord r = record; // the pending request is rewritten by the replay
  VehicleRequest q;
  q.point = r.goal;
  q.radius = r.goalRadius;
  q.boost = r.boost;
  q.cruise = r.cruise;
  q.gain = r.turnGain;
  q.step = r.turnStep;
  q.stopAtObjective = r.stopAtObjective;
  q.repos = r.repos;
  q.stopDistance = r.stopDistance;
  q.chaseNear = r.chaseNear;
  q.chaseFar = r.chaseFar;
  // The name is looked up again at replay time, so the order gets the entity as the world has it
  // now. With no name or no world the objective is null.
  q.objective = r.objectiveName[0] && g_World ? g_World->FindEntity(r.objectiveName) : nullptr;
  // Goes through the full state entry, so the internal state is built afresh and not restored from
  // the record.
  return ForceState(r.state, q);
}

// STATE_NONE has a name of its own, so this bound is inclusive where the one in ChangeState is
// not. Numbers outside the table give null.
const char* cAIVehicle::StateName(int s) { return s >= 0 && s <= STATE_NONE ? kStateNames[s] : nullptr; }

const char* cAIVehicle::InternalStateName(int s) {
  return s >= 0 && s <= STATE_INTERN_NONE ? kInternalNames[s] : nullptr;
}

int cAIVehicle::GetState() const {
  const int value = state == LOST_PATH ? saved.state : state;
  // Only GET_AWAY is disguised. A ship lost from GET_AWAY shows FIGHTING, but one lost from CHASE
  // shows LOST_PATH and not CHASE, because the real state is returned in that case.
  return value == GET_AWAY ? FIGHTING : state;
}

bool cAIVehicle::IsInTraffic() const {
  const int shown = GetState();
  // These are the places of TRAFFIC and TRAFFIC_INDOOR in kStateNames.
  return shown == 4 || shown == 11;
}

namespace {
// Initialising this constant installs the factory during program start-up. The comma expression
// gives the bool its value once Set has run, and the agent is returned as a raw pointer that the
// caller has to own.
const bool g_vehicleAIHooked =
    (CreateVehicleAI.Set([](Car* ship, const VehicleBehaviour* behaviour, const VehicleControlBehaviour* control,
                            const VehicleShootBehaviour* shoot) -> cAI* {
       return new cAIVehicle(ship, behaviour, control, shoot);
     }),
     true);
} // namespace
