/*
 * Turns state orders for a walking character into modes of its movement control. SetState and
 * ForceState read their variadic arguments into a Request; TakeRequest begins the state,
 * ChangeState checks the objective and the group's gate, and EnterState picks a control state,
 * which ChangeControlState translates for the control. Orders that meet a closed gate wait in
 * `pending` until Update applies them. Events come back through OnEvent and usually lead to
 * another order, with the interrupted state saved in `resume` when the path is lost or the
 * character is stuck.
 */
#include "game/ai/Char/AIChar.h"

#include "game/ai/Char/AICharControl.h"
#include "game/ai/Char/AICharGroup.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

GVarInt gvDepthPathRouteInDoorAI("DepthPathRouteInDoorAI", 4, 6, "Depth Path in Route.\n");
GVarFloat gvMaxHeightChaseCharAI("MaxHeightChaseCharAI", 4, 300, "Max height to chase.\n");
GVarFloat gvAngAttackBackCharAI("AngAttackBackCharAI", 4, 0.785398f, "Angle to attack back.\n");
GVarFloat gvDistMinCheckPauseAI("DistMinCheckPauseAI", 4, 2000, "Distance to check pause.\n");
GVarFloat gvDistMaxCheckPauseAI("DistMaxCheckPauseAI", 4, 15000, "Distance max. to check pause.\n");
GVarFloat gvDistMinCheckReposAI("DistMinCheckReposAI", 4, 1000, "Distance to check repos.\n");
GVarFloat gvDistMaxCheckReposAI("DistMaxCheckReposAI", 4, 5000, "Distance max. to check repos.\n");
GVarFloat gvDistRadPauseCharAI("DistRadPauseCharAI", 4, 1000, "Distance to radius of patrol to determine pause.\n");
GVarFloat gvMinTimeStopTempCharAI("MinTimeStopTempCharAI", 4, 30, "Time min. duration state intern.\n");
GVarFloat gvMinTimeStoppedCharAI("MinTimeStoppedCharAI", 4, 10, "Time min. duration state intern stopped char.\n");
GVarFloat gvMinTimeStoppedTurnPatrolCharAI("MinTimeStoppedTurnPatrolCharAI", 4, 5,
                                           "Time min. duration turn to center of patrol char.\n");
GVarInt gvMinNumTalksCharAI("MinNumTalksCharAI", 4, 7, "Time num. talks char.\n");
GVarFloat gvMinTalkCharAI("MinTalkCharAI", 4, 100, "Min. diff. alt. to talk between two chars.\n");

CharRepositionHookFn CharRepositionHook = nullptr;

namespace {

// The position in the table is the state's number, which StateName uses as an index up to 15, so a
// state added or moved must change the table and that limit together.
constexpr const char* kStateNames[] = {"STATIC_CHAR",
                                       "IN_ROUTE_CHAR",
                                       "CHASE_WITH_ACTION_CHAR",
                                       "CHASE_WITHOUT_ACTION_CHAR",
                                       "GO_TO_CHAR",
                                       "GET_AWAY_CHAR",
                                       "PATROL_ZONE_CHAR",
                                       "CHASE_WITH_ACTION_BACK_CHAR",
                                       "ORIENT_DINAMIC_OBJECTIVE_CHAR",
                                       "ORIENT_DINAMIC_OBJECTIVE_WITH_ACTION_CHAR",
                                       "STATIC_WITH_ACTION_CHAR",
                                       "LOST_PATH_CHAR",
                                       "LOST_PATH_CHASE_CHAR",
                                       "STATIC_LOST_CHAR",
                                       "STATIC_OBJ_NOT_ACCESS_CHAR",
                                       "STATIC_CHANGE_STATE_CHAR"};
// Indexed by control state number, up to 13; IsMoving also lists its states by these numbers.
constexpr const char* kControlStateNames[] = {"STOPPED_CHAR",
                                              "PAUSED_CONTROL_CHAR",
                                              "STOPPED_WITH_ACTION_CHAR",
                                              "FINISHING_LINE_CHAR",
                                              "FINISHING_LINE_DIRECT_CHAR",
                                              "INT_CHASE_WITH_ACTION_CHAR",
                                              "INT_CHASE_WITHOUT_ACTION_CHAR",
                                              "STOPPED_ORIENT_STATIC_CHAR",
                                              "INT_CHASE_WITH_ACTION_BACK_CHAR",
                                              "STOPPED_ORIENT_DINAMIC_CHAR",
                                              "STOPPED_ORIENT_DINAMIC_WITH_ACTION_CHAR",
                                              "FOLLOW_THE_PATH_CHAR",
                                              "STATE_INTERN_RELAX_CHAR",
                                              "TALK_TO_CHAR"};

// In the order of kStateNames these are the three chases, the get-away and the two orient states.
// ChangeState refuses them when the objective is null or inactive.
bool IsObjectiveState(int s) { return s == 2 || s == 3 || s == 5 || s == 7 || s == 8 || s == 9; }

bool ClassFlies(WalkChar* c) {
  cActCtrl* ctrl = c ? c->GetActCtrl() : nullptr;
  return ctrl && ctrl->GetClass() && ctrl->GetClass()->settings.canFly;
}

// Three doubles of a variadic request as a point.
Vector3 ReadPoint(va_list* args) {
  Vector3 p;
  // Floats passed through an ellipsis arrive as doubles and must be read as such. Separate
  // statements fix the order x, y, z, which arguments of a single call would not.
  p.x = float(va_arg(*args, double));
  p.y = float(va_arg(*args, double));
  p.z = float(va_arg(*args, double));
  return p;
}

Vector3 RandomLevelDirection() {
  return Vector3{RandomInRange(-1.0f, 1.0f), 0, RandomInRange(-1.0f, 1.0f)};
}

} // namespace

cAIChar::cAIChar(WalkChar* c, const int* behaviour) : cAIAgent(c), character(c) {
  if (!c) {
    LogError("ERROR: Inicialización AI Char. Entidad = NULL.\n");
    CheckText(c, "cAIChar_Fail_Entity_NULL");
  }
  // Replaces the base constructor's guess from the entity type with the setting of the action
  // class. It must precede CreateCharControl, which picks the 2D or 3D control by it.
  flies = ClassFlies(c);
  input = &c->Control();
  behaviourPathfinding = behaviour ? behaviour[0] : 0;
  control.reset(CreateCharControl(c, this, behaviour, flies));
  // The control must exist by now, because entering the state sets a mode on it.
  ForceState(STATIC_CHAR);
  SetPauseCheck(false);
  SetPaused(false);
  actionMode = 0;
  pending.state = NO_PENDING_CHAR;
}

cAIChar::~cAIChar() = default;

bool cAIChar::GateOpen() const {
  cAICharGroup* group = TheCharGroup();
  return !group || group->CanChangeState();
}

void cAIChar::MarkGateOpen() const {
  if (cAICharGroup* group = TheCharGroup()) group->OpenGate();
}

void cAIChar::RestartGate() const {
  if (cAICharGroup* group = TheCharGroup()) group->ResetTimer();
}

// The argument list depends on the state, and nothing checks it: callers must pass exactly these
// types in this order. GO_TO_CHAR, for example, takes eight doubles: the target, the look-at
// point, the radius and the speed. An int literal for a speed would be undefined behaviour. Fields
// a state does not use keep the defaults of Request.
cAIChar::Request cAIChar::ReadRequest(int s, va_list* args) {
  Request r;
  switch (s) {
  case IN_ROUTE_CHAR:
    r.speed = float(va_arg(*args, double));
    r.flag = va_arg(*args, int) != 0;
    break;
  case CHASE_WITH_ACTION_CHAR:
  case CHASE_WITHOUT_ACTION_CHAR:
  case GET_AWAY_CHAR:
  case CHASE_WITH_ACTION_BACK_CHAR:
    r.objective = va_arg(*args, Entity*);
    r.speed = float(va_arg(*args, double));
    break;
  case GO_TO_CHAR:
    r.target = ReadPoint(args);
    r.lookAt = ReadPoint(args);
    r.radius = float(va_arg(*args, double));
    r.speed = float(va_arg(*args, double));
    break;
  case PATROL_ZONE_CHAR:
    r.target = ReadPoint(args);
    r.radius = float(va_arg(*args, double));
    r.speed = float(va_arg(*args, double));
    r.flag = va_arg(*args, int) != 0;
    break;
  case ORIENT_DINAMIC_OBJECTIVE_CHAR:
  case ORIENT_DINAMIC_OBJECTIVE_WITH_ACTION_CHAR:
    r.objective = va_arg(*args, Entity*);
    r.flag = va_arg(*args, int) != 0;
    break;
  default: break;
  }
  return r;
}

bool cAIChar::SetState(int s, ...) {
  va_list args;
  va_start(args, s);
  const Request r = ReadRequest(s, &args);
  va_end(args);
  return TakeRequest(s, r, false);
}

bool cAIChar::ForceState(int s, ...) {
  va_list args;
  va_start(args, s);
  const Request r = ReadRequest(s, &args);
  va_end(args);
  return TakeRequest(s, r, true);
}

// A forced order opens the gate first, so that ChangeState cannot defer it. An unforced one that
// meets a closed gate does not begin here: ChangeState stores it and begins the waiting state
// instead, which leaves `previous` describing the state that was really running.
bool cAIChar::TakeRequest(int s, const Request& r, bool force) {
  if (force) {
    if (IsDeferrableState(s)) MarkGateOpen();
    BeginState(s);
  } else if (!IsDeferrableState(s) || GateOpen()) {
    BeginState(s);
  }
  return ChangeState(s, r);
}

void cAIChar::BeginState(int s) {
  // The snapshot must come before the assignments below. EnterState compares the new order with
  // `previous` to recognise a repeated one.
  SaveStateRecord(previous);
  timeInState = 0;
  changeInProgress = true;
  stateChanged = true;
  state = s;
  talking = false;
}

bool cAIChar::ChangeState(int s, const Request& r) {
  const bool deferred = IsDeferrableState(s) && !GateOpen();
  // An order that goes through cancels the one waiting. The waiting state is the exception, since
  // it is entered precisely while `pending` holds an order.
  if (deferred)
    pending.state = s;
  else if (s != STATIC_CHANGE_STATE_CHAR)
    pending.state = NO_PENDING_CHAR;
  // The objective is tested before deferral too, so a bad one stops the character at once and
  // drops the pending order.
  if (IsObjectiveState(s) && !IsObjectiveActive(r.objective)) {
    pending.state = NO_PENDING_CHAR;
    ForceState(STATIC_CHAR);
    return false;
  }
  if (deferred) {
    pending.speed = r.speed;
    pending.routeFlag = r.flag;
    pending.orientFlag = r.flag;
    // The name is stored, not the pointer. ApplyStateRecord looks it up again, so an entity that
    // has left the world meanwhile gives null and the order is refused then.
    std::snprintf(pending.objectiveName, sizeof(pending.objectiveName), "%s",
                  r.objective ? r.objective->GetName() : "");
    // Point, radius and flag each go into two fields because ApplyStateRecord reads different ones
    // for different states: GO_TO_CHAR takes target and arrivalRadius, PATROL_ZONE_CHAR takes
    // patrolCentre and patrolRadius.
    pending.target = r.target;
    pending.patrolCentre = r.target;
    pending.lookAt = r.lookAt;
    pending.arrivalRadius = r.radius;
    pending.patrolRadius = r.radius;
    // The waiting state must not be deferrable itself, or this call would recurse without end
    // while the gate is closed.
    SetState(STATIC_CHANGE_STATE_CHAR);
    return true;
  }
  bool ok = true;
  EnterState(s, r, ok);
  changeInProgress = false;
  // A failed order does not use up the group's turn. Entering the waiting state does not either,
  // as that would push back the very moment it waits for.
  if (ok && s != STATIC_CHANGE_STATE_CHAR) RestartGate();
  return ok;
}

bool cAIChar::SpeedOnlyShortcut(int newState, float newSpeed) {
  // `state` already holds the new value, so the old one is read from `previous`. A repeated order
  // keeps its route and changes just the speed, unless the character was moved elsewhere or has
  // left the path, when a new route is needed.
  if (previous.state != newState || repositioningNow || controlState != FOLLOW_THE_PATH_CHAR) return false;
  speed = newSpeed;
  control->SetSpeed(newSpeed);
  return true;
}

void cAIChar::EnterState(int s, const Request& r, bool& ok) {
  switch (s) {
  case STATIC_CHAR:
  case LOST_PATH_CHASE_CHAR:
  case STATIC_CHANGE_STATE_CHAR:
    SetPauseCheck(false);
    SetControlState(STOPPED_CHAR);
    break;
  case IN_ROUTE_CHAR:
  case PATROL_ZONE_CHAR:
    routeTime = 0;
    SetPauseCheck(true);
    routeFlag = r.flag;
    if (s == PATROL_ZONE_CHAR) {
      patrolCentre = r.target;
      patrolRadius = r.radius;
    }
    if (!SpeedOnlyShortcut(s, r.speed)) {
      // RouteAlong passes on the member `speed`, so it must be set first.
      speed = r.speed;
      RouteAlong(RandomLevelDirection(), false, true);
    }
    break;
  case CHASE_WITH_ACTION_CHAR:
  case CHASE_WITHOUT_ACTION_CHAR:
  case CHASE_WITH_ACTION_BACK_CHAR: {
    SetPauseCheck(false);
    objective.Set(r.objective);
    // The bands must be up to date before SetControlState, because ChangeControlState copies
    // chaseBand into the mode's arguments.
    RefreshDistanceBands();
    // The same chase of the same objective goes on undisturbed with the new speed. The comparison
    // uses the saved name because the link has already been set to the new objective.
    if (previous.state == s && std::strcmp(previous.objectiveName, r.objective->GetName()) == 0) {
      speed = r.speed;
      control->SetSpeed(r.speed);
    } else {
      const int c = s == CHASE_WITH_ACTION_CHAR      ? INT_CHASE_WITH_ACTION_CHAR
                    : s == CHASE_WITHOUT_ACTION_CHAR ? INT_CHASE_WITHOUT_ACTION_CHAR
                                                     : INT_CHASE_WITH_ACTION_BACK_CHAR;
      SetControlState(c, double(r.speed));
    }
    control->UpdateKindParams();
    break;
  }
  case GO_TO_CHAR:
    // The order has two stages: walk to the target, then turn to lookAtPoint. OnStateEvent sets
    // `arrived` after the second.
    arrived = false;
    SetPauseCheck(false);
    lookAtPoint = r.lookAt;
    SetControlState(FINISHING_LINE_CHAR, double(r.target.x), double(r.target.y), double(r.target.z),
                    double(r.radius), double(r.speed));
    break;
  case GET_AWAY_CHAR: {
    SetPauseCheck(false);
    objective.Set(r.objective);
    RefreshDistanceBands();
    speed = r.speed;
    Vector3 away;
    // Points from the objective to the character: at x = 10 with the objective at x = 4, the
    // direction is +6, further away.
    away.Sub(character->GetPosition(), r.objective->GetPosition());
    RouteAlong(away, false, false);
    break;
  }
  case ORIENT_DINAMIC_OBJECTIVE_CHAR:
  case ORIENT_DINAMIC_OBJECTIVE_WITH_ACTION_CHAR:
    SetPauseCheck(false);
    objective.Set(r.objective);
    RefreshDistanceBands();
    SetControlState(s == ORIENT_DINAMIC_OBJECTIVE_CHAR ? STOPPED_ORIENT_DINAMIC_CHAR
                                                        : STOPPED_ORIENT_DINAMIC_WITH_ACTION_CHAR,
                    int(r.flag));
    control->UpdateKindParams();
    break;
  case STATIC_WITH_ACTION_CHAR:
    SetPauseCheck(true);
    SetControlState(STOPPED_WITH_ACTION_CHAR);
    break;
  case LOST_PATH_CHAR: {
    const Vector3 safe = control->GetLastCheckPos();
    // kUnset means that no position was recorded to return to. The character is then stopped, and
    // the false result lets OnEventDefault choose STATIC_LOST_CHAR.
    if (safe.x == cAICharControl::kUnset.x && safe.y == cAICharControl::kUnset.y &&
        safe.z == cAICharControl::kUnset.z) {
      ForceState(STATIC_CHAR);
      ok = false;
      break;
    }
    SetPauseCheck(false);
    SetControlState(FINISHING_LINE_DIRECT_CHAR, double(safe.x), double(safe.y), double(safe.z), 50.0,
                    double(speed));
    break;
  }
  case STATIC_LOST_CHAR:
  case STATIC_OBJ_NOT_ACCESS_CHAR:
    SetPauseCheck(true);
    SetControlState(STOPPED_CHAR);
    break;
  default: break;
  }
}

void cAIChar::RouteAlong(const Vector3& direction, bool a, bool b) {
  SetControlState(FOLLOW_THE_PATH_CHAR, double(direction.x), double(direction.y), double(direction.z),
                  double(gvRadiusObjectiveInRoute.value), double(speed), int(a), int(b));
}

// The same unchecked contract as ReadRequest: the control state decides which arguments are read,
// so callers cast floats to double and flags to int.
void cAIChar::SetControlState(int c, ...) {
  va_list args;
  va_start(args, c);
  ControlArgs a;
  switch (c) {
  case FINISHING_LINE_CHAR:
  case FINISHING_LINE_DIRECT_CHAR:
    a.point = ReadPoint(&args);
    a.radius = float(va_arg(args, double));
    a.speed = float(va_arg(args, double));
    break;
  case INT_CHASE_WITH_ACTION_CHAR:
  case INT_CHASE_WITHOUT_ACTION_CHAR:
  case INT_CHASE_WITH_ACTION_BACK_CHAR: a.speed = float(va_arg(args, double)); break;
  case STOPPED_ORIENT_STATIC_CHAR: a.point = ReadPoint(&args);
    break;
  case STOPPED_ORIENT_DINAMIC_CHAR:
  case STOPPED_ORIENT_DINAMIC_WITH_ACTION_CHAR: a.flagA = va_arg(args, int) != 0; break;
  case FOLLOW_THE_PATH_CHAR:
    a.point = ReadPoint(&args);
    a.radius = float(va_arg(args, double));
    a.speed = float(va_arg(args, double));
    a.flagA = va_arg(args, int) != 0;
    a.flagB = va_arg(args, int) != 0;
    break;
  case TALK_TO_CHAR: a.partner = va_arg(args, Entity*); break;
  default: break;
  }
  va_end(args);
  ChangeControlState(c, a);
}

// Translates a control state into a mode and an action mode, and copies the arguments into the
// members that SaveStateRecord keeps. Pausing, relaxing and unknown states return early, leaving
// the control's mode as it was.
void cAIChar::ChangeControlState(int c, const ControlArgs& a) {
  stateChanged = true;
  relaxCounter = 0;
  controlState = c;
  CharModeArgs m;
  int mode = -1, action = 0;
  switch (c) {
  case STOPPED_CHAR: mode = CTRL_STOPPED; break;
  case PAUSED_CONTROL_CHAR:
    control->SetPaused(true);
    SetActionMode(0);
    return;
  case STOPPED_WITH_ACTION_CHAR:
    mode = CTRL_STOPPED;
    action = 1;
    break;
  case FINISHING_LINE_CHAR:
  case FINISHING_LINE_DIRECT_CHAR:
    mode = c == FINISHING_LINE_CHAR ? CTRL_FINISHING_LINE : CTRL_FINISHING_LINE_DIRECT;
    m.point = a.point;
    m.radius = a.radius;
    m.speed = a.speed;
    targetPoint = a.point;
    arrivalRadius = a.radius;
    speed = a.speed;
    break;
  case INT_CHASE_WITH_ACTION_CHAR:
  case INT_CHASE_WITHOUT_ACTION_CHAR:
  case INT_CHASE_WITH_ACTION_BACK_CHAR:
    // Chases with and without action share one mode and differ in the action mode; the chase from
    // behind has a mode of its own.
    mode = c == INT_CHASE_WITH_ACTION_BACK_CHAR ? CTRL_CHASE_BACK : CTRL_CHASE;
    m.nearBand = chaseBand[0];
    m.farBand = chaseBand[1];
    m.speed = a.speed;
    action = c == INT_CHASE_WITHOUT_ACTION_CHAR ? 0 : 1;
    break;
  case STOPPED_ORIENT_STATIC_CHAR:
    mode = CTRL_ORIENT_STATIC;
    m.point = a.point;
    lookAtPoint = a.point;
    break;
  case STOPPED_ORIENT_DINAMIC_CHAR:
  case STOPPED_ORIENT_DINAMIC_WITH_ACTION_CHAR:
    mode = CTRL_ORIENT_DYNAMIC;
    m.flagA = a.flagA;
    orientFlag = a.flagA;
    action = c == STOPPED_ORIENT_DINAMIC_CHAR ? 0 : 1;
    break;
  case FOLLOW_THE_PATH_CHAR:
    mode = CTRL_FOLLOW_THE_PATH;
    m.point = a.point;
    m.radius = a.radius;
    m.speed = a.speed;
    m.flagA = a.flagA;
    m.flagB = a.flagB;
    // For a path this holds a direction, not a position, since RouteAlong passes its direction as
    // the point.
    lookAtPoint = a.point;
    arrivalRadius = a.radius;
    speed = a.speed;
    routeFlagA = a.flagA;
    routeFlagB = a.flagB;
    patrolLeg = true;
    break;
  case STATE_INTERN_RELAX_CHAR: return;
  case TALK_TO_CHAR:
    // Both flags stay false until the character has turned to its partner; the oriented event in
    // OnStateEvent then sets them.
    talking = talkStarted = false;
    talkCount = 0;
    objective.Set(a.partner);
    mode = CTRL_ORIENT_DYNAMIC;
    break;
  default: return;
  }
  // The action mode changes only if the control accepts the movement mode.
  if (control->SetMode(mode, m)) SetActionMode(action);
}

// Selects by `state`, which BeginState has already set. Chases with action set both pairs of
// bands, the one without action leaves actionBand alone, and other states change neither. Derived
// kinds can replace the distances.
void cAIChar::SetDistanceBands() {
  switch (state) {
  case CHASE_WITH_ACTION_CHAR:
    actionBand[0] = chaseBand[0] = 400;
    actionBand[1] = chaseBand[1] = 1000;
    break;
  case CHASE_WITHOUT_ACTION_CHAR:
    chaseBand[0] = 400;
    chaseBand[1] = 1000;
    break;
  case CHASE_WITH_ACTION_BACK_CHAR:
    actionBand[0] = chaseBand[0] = 300;
    actionBand[1] = chaseBand[1] = 900;
    break;
  default: break;
  }
}

// Issues the record again as a forced order with the arguments of its state, which drives the
// control and passes the gate. Update hands in a copy because a forced order clears `pending`.
bool cAIChar::ApplyStateRecord(const AICharStateRecord& r) {
  Entity* e = r.objectiveName[0] && g_World ? g_World->FindEntity(r.objectiveName) : nullptr;
  switch (r.state) {
  case IN_ROUTE_CHAR: return ForceState(IN_ROUTE_CHAR, double(r.speed), int(r.routeFlag));
  case CHASE_WITH_ACTION_CHAR:
  case CHASE_WITHOUT_ACTION_CHAR:
  case GET_AWAY_CHAR:
  case CHASE_WITH_ACTION_BACK_CHAR: return ForceState(r.state, e, double(r.speed));
  case GO_TO_CHAR:
    return ForceState(GO_TO_CHAR, double(r.target.x), double(r.target.y), double(r.target.z), double(r.lookAt.x),
                      double(r.lookAt.y), double(r.lookAt.z), double(r.arrivalRadius), double(r.speed));
  case PATROL_ZONE_CHAR:
    return ForceState(PATROL_ZONE_CHAR, double(r.patrolCentre.x), double(r.patrolCentre.y),
                      double(r.patrolCentre.z), double(r.patrolRadius), double(r.speed), int(r.routeFlag));
  case ORIENT_DINAMIC_OBJECTIVE_CHAR:
  case ORIENT_DINAMIC_OBJECTIVE_WITH_ACTION_CHAR: return ForceState(r.state, e, int(r.orientFlag));
  // A number past the last state stands for no order, and accepting it does nothing.
  default: return r.state > STATIC_CHANGE_STATE_CHAR ? true : ForceState(r.state);
  }
}

void cAIChar::SaveStateRecord(AICharStateRecord& r) const {
  r.state = state;
  r.controlState = controlState;
  r.target = targetPoint;
  r.arrivalRadius = arrivalRadius;
  r.speed = speed;
  std::snprintf(r.objectiveName, sizeof(r.objectiveName), "%s", objective.Get() ? objective.GetName() : "");
  r.lookAt = lookAtPoint;
  r.firstRouteFlag = routeFlagA;
  r.routeFlag = routeFlag;
  r.patrolCentre = patrolCentre;
  r.patrolRadius = patrolRadius;
  r.actionMode = actionMode;
  r.timeInState = timeInState;
  r.changeInProgress = changeInProgress;
  r.stateChanged = stateChanged;
  r.orientFlag = orientFlag;
}

// Puts the saved fields back without giving the control a mode, unlike ApplyStateRecord.
void cAIChar::RestoreStateRecord(const AICharStateRecord& r) {
  state = r.state;
  controlState = r.controlState;
  targetPoint = r.target;
  arrivalRadius = r.arrivalRadius;
  speed = r.speed;
  lookAtPoint = r.lookAt;
  routeFlagA = r.firstRouteFlag;
  routeFlag = r.routeFlag;
  patrolCentre = r.patrolCentre;
  patrolRadius = r.patrolRadius;
  actionMode = r.actionMode;
  timeInState = r.timeInState;
  changeInProgress = r.changeInProgress;
  stateChanged = r.stateChanged;
  orientFlag = r.orientFlag;
  Entity* e = r.objectiveName[0] && g_World ? g_World->FindEntity(r.objectiveName) : nullptr;
  // The objective is linked again only if it still exists and is of type WithLife; otherwise the
  // link is cleared.
  if (e && e->IsType("WithLife")) {
    if (objective.Get() != e) objective.Set(e);
  } else {
    objective.Unlink();
  }
}

void cAIChar::Forward(Vector3& out) const {
  Vector3 angles;
  character->GetHeadingAng(angles);
  // At zero heading a character faces along negative z.
  const Vector3 ahead{0, 0, -1};
  rotate_euler(out, ahead, angles);
}

// Starts again just the two roaming states. Reposition calls this with repositioningNow set, which
// keeps SpeedOnlyShortcut from holding on to the route from the old place.
void cAIChar::RestartState() {
  if (state == IN_ROUTE_CHAR)
    ForceState(IN_ROUTE_CHAR, double(speed), int(routeFlag));
  else if (state == PATROL_ZONE_CHAR)
    ForceState(PATROL_ZONE_CHAR, double(patrolCentre.x), double(patrolCentre.y), double(patrolCentre.z),
               double(patrolRadius), double(speed), int(routeFlag));
}

bool cAIChar::OnEvent(int e) {
  // The default handling runs only for an event the current state did not take.
  return OnStateEvent(e) || OnEventDefault(e);
}

bool cAIChar::OnStateEvent(int e) {
  Vector3 forward;
  Forward(forward);
  Vector3 back;
  back.Negate(forward);
  switch (state) {
  case IN_ROUTE_CHAR:
  case PATROL_ZONE_CHAR:
    if (e == CTRL_EV_ARRIVED || e == CTRL_EV_NEAR_DESTINATION) {
      // A patrol that was walking straight to a point sets off in a random direction; otherwise
      // the route goes on the way the character faces.
      if (state == PATROL_ZONE_CHAR && controlState == FINISHING_LINE_CHAR)
        RouteAlong(RandomLevelDirection(), false, true);
      else
        RouteAlong(forward, true, true);
      return true;
    }
    if (e == CTRL_EV_ORIENTED) {
      if (controlState != TALK_TO_CHAR || talkStarted) return false;
      talking = talkStarted = true;
      return true;
    }
    if (e == CTRL_EV_BLOCKED_BY_AGENT) {
      if (state == PATROL_ZONE_CHAR) {
        Vector3 s;
        s.Sub(character->GetPosition(), patrolCentre);
        // Near the edge of the zone, turning back is refused if it would lead outwards. With a
        // radius of 2000 and the character 1600 from the centre, 1600 + 500 exceeds 2000, so a
        // backward direction within 90 degrees of the outward one leaves the event unhandled.
        if (s.Length() + 500 > patrolRadius && graphgeom::AngleBetween(back, s) < float(M_PI) / 2) return false;
      }
      RouteAlong(back, false, true);
      return true;
    }
    return false;
  case GO_TO_CHAR:
    if (e == CTRL_EV_ARRIVED && controlState == FINISHING_LINE_CHAR) {
      SetControlState(STOPPED_ORIENT_STATIC_CHAR, double(lookAtPoint.x), double(lookAtPoint.y),
                      double(lookAtPoint.z));
      return true;
    }
    if (e == CTRL_EV_ORIENTED && controlState == STOPPED_ORIENT_STATIC_CHAR) {
      arrived = true;
      ForceState(STATIC_CHAR);
      return true;
    }
    return false;
  case GET_AWAY_CHAR:
    // The final leg counts too, so a fleeing character gets its next route before the current one
    // ends.
    if (e == CTRL_EV_ARRIVED || e == CTRL_EV_NEAR_DESTINATION || e == CTRL_EV_FINAL_LEG) {
      Vector3 away{0, 0, 0};
      if (Entity* o = objective.Get()) away.Sub(character->GetPosition(), o->GetPosition());
      RouteAlong(away, true, false);
      return true;
    }
    if (e == CTRL_EV_BLOCKED_BY_AGENT) {
      RouteAlong(back, false, false);
      return true;
    }
    return false;
  case LOST_PATH_CHAR:
    if (e == kEventStuck) {
      SaveStateRecord(resume);
      ForceState(STATIC_LOST_CHAR);
      return true;
    }
    return false;
  default: return false;
  }
}

bool cAIChar::OnEventDefault(int e) {
  switch (e) {
  case CTRL_EV_NO_PATH:
    // Already recovering from a lost path: taking the event here keeps `resume` from being
    // overwritten with the recovery state.
    if (state == LOST_PATH_CHAR || state == LOST_PATH_CHASE_CHAR) return true;
    // Saved before the state is forced, so that the record describes the interrupted order.
    SaveStateRecord(resume);
    if (state == CHASE_WITH_ACTION_CHAR || state == CHASE_WITHOUT_ACTION_CHAR || state == CHASE_WITH_ACTION_BACK_CHAR)
      ForceState(LOST_PATH_CHASE_CHAR);
    else if (!ForceState(LOST_PATH_CHAR))
      ForceState(STATIC_LOST_CHAR);
    return true;
  case CTRL_EV_OFF_GRAPH: ForceState(STATIC_OBJ_NOT_ACCESS_CHAR); return true;
  case CTRL_EV_OBJECTIVE_DIED: ForceState(STATIC_CHAR); return true;
  case kEventStuck:
    SaveStateRecord(resume);
    ForceState(STATIC_CHAR);
    return true;
  default: return false;
  }
}

bool cAIChar::IsDirectToObjective() const { return control->IsDirectToObjective(); }

// Tells CheckStuck when standing still would be abnormal. Both the control state and the state
// must be ones that travel, the character must not be waiting for another agent, and some movement
// input must be set.
bool cAIChar::IsMoving() {
  static constexpr int kMoving[] = {3, 4, 5, 6, 8, 11, 12, 13};
  if (std::find(std::begin(kMoving), std::end(kMoving), controlState) == std::end(kMoving)) return false;
  if (control->IsWaitingForAgent() || state < 1 || state > 7) return false;
  // A chaser with a direct way to its objective may hold its distance there, so it is not counted
  // as moving.
  if ((state == 2 || state == 3 || state == 7) && control->IsDirectToObjective()) return false;
  return input->Walk != 0 || input->Str != 0;
}

void cAIChar::SetPaused(bool on) {
  paused = on;
  if (on) {
    // Update returns early while paused, so input left set would stay in force.
    control->ClearInput();
    input->action = false;
  }
}

bool cAIChar::EnableReposition(bool enable, bool now) {
  repositionEnabled = enable;
  if (enable && now) return Reposition(0, gvDistMaxCheckReposAI.value, false);
  return false;
}

bool cAIChar::GetSetInt(const char* name, int* value, bool set) {
  if (std::strcmp(name, "Repos") == 0) {
    // Reads give 0 or 1. Writes take 0 for off, 1 for on and 2 for on with an immediate move;
    // other values change nothing, yet the name still counts as handled.
    if (!set)
      *value = repositionEnabled ? 1 : 0;
    else if (*value >= 0 && *value <= 2)
      EnableReposition(*value != 0, *value == 2);
    return true;
  }
  if (std::strcmp(name, "State") == 0 && !set) {
    *value = state;
    return true;
  }
  return cAIAgent::GetSetInt(name, value, set);
}

const char* cAIChar::StateName(int s) { return s >= 0 && s <= 15 ? kStateNames[s] : nullptr; }

const char* cAIChar::ControlStateName(int c) { return c >= 0 && c <= 13 ? kControlStateNames[c] : nullptr; }

void cAIChar::GetStateName(char* buffer) const {
  // The buffer must hold 64 characters, and it is left untouched for a number without a name.
  if (const char* n = StateName(state)) std::snprintf(buffer, 64, "%s", n);
}

void cAIChar::GetControlStateName(char* buffer) const {
  if (const char* n = ControlStateName(controlState)) std::snprintf(buffer, 64, "%s", n);
}

void cAIChar::DrawDebug() { control->DrawDebug(); }
