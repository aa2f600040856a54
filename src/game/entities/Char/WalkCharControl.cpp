/*
 * Turns one frame of a user's "Walk" actions into the axes and buttons that drive a walking
 * character, and gives scripts the same fields by name. ReadUserInput clears the axes, fills them
 * from the input, and then may override the turn rates to face a target or bring the camera back
 * behind the body. The character's step reads the result and finishes with KeepButtons, on which
 * the went-down and went-up tests depend.
 */
#include "game/entities/Char/WalkCharControl.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/input/ActionSet.h"

#include <cmath>
#include <cstring>

GVarFloat gvPadTurnSpeed("PadTurnSpeed", 2, 1.0f, "Aditional rotation for pad controllers.\n");
GVarInt gvAlwaysRun("AlwaysRun", 2, 1, "1 allways run, 0 allways walk.");

namespace {

constexpr float kHeld = 0.5f;
// Centring has two thresholds: above 0.25 it counts as held, while a press needs the value to
// climb to 0.85.
constexpr float kCentreHeld = 0.25f;
constexpr float kCentrePressed = 0.85f;

// The "Walk" actions of one user.
struct WalkActions {
  int user;
  const InputAction& Action(int action) const { return GetActionSet(SET_WALK).Set[action]; }
  // Guards the reads below: an action the set does not contain gives 0 and is not pressed.
  bool Exists(int action) const { return action < GetActionSet(SET_WALK).Set.Count(); }
  float Value(int action) const { return Exists(action) ? Action(action).current[user] : 0; }
  float Previous(int action) const { return Exists(action) ? Action(action).previous[user] : 0; }
  bool Held(int action) const { return Value(action) > kHeld; }
  bool Pressed(int action) const { return Exists(action) && Action(action).Pressed(user); }
};

bool HasStillRelax(WalkChar& character) {
  cAction* relax = character.GetAction("Relax");
  return relax && relax->rotSpeed == 0;
}

} // namespace

// Leaves the target link and previousCentre as they are.
void WalkCharControl::Reset() {
  HRot = VRot = Walk = Str = Vert = 0;
  cameraReturnTime = gvWalkCameraCenter.value;
  action = prevAction = possession = prevPossession = use = prevUse = false;
  IgnoreUsrControl = centrePressed = centreHeld = false;
}

void WalkCharControl::SetIgnoreUsrControl(bool on) {
  Reset();
  IgnoreUsrControl = on;
}

void WalkCharControl::RestartCameraReturn() { cameraReturnTime = gvWalkCameraCenter.value; }

void WalkCharControl::KeepButtons() {
  prevAction = action;
  prevUse = use;
  prevPossession = possession;
}

// Needs a linked target, which ReadUserInput checks. The remaining angle itself becomes the turn
// rate, so the turn slows as it closes: 0.5 rad off gives HRot 0.5, which TurnAndLook doubles to 1
// rad per second.
void WalkCharControl::TurnToTarget(WalkChar& character) {
  Vector3 d;
  d.Sub(character.GetPosition(), target.Get()->GetPosition());
  Vector3 a = DirToAngles(d);
  a.Sub(a, character.GetViewAng());
  VRot = WrapAngle(a.x);
  HRot = WrapAngle(a.y);
}

void WalkCharControl::ReturnCamera(WalkChar& character, float dt) {
  // The rates were cleared at the start of the frame, so what is seen here is this frame's input
  // and not the previous camera return.
  if (HRot != 0 || VRot != 0 || Walk != 0 || Str != 0 || Vert != 0) {
    RestartCameraReturn();
    return;
  }
  cameraReturnTime -= dt;
  if (cameraReturnTime > 0) return;
  // The camera returns only for a character whose "Relax" action has no turning of its own;
  // otherwise the wait starts over.
  if (!HasStillRelax(character)) {
    RestartCameraReturn();
    return;
  }
  Vector3 body;
  character.GetAng(body);
  VRot = -character.GetViewAng().x;
  HRot = WrapAngle(body.y - character.GetViewAng().y);
}

void WalkCharControl::ReadUserInput(WalkChar& character, float dt) {
  // Leaving before the axes are cleared keeps what the AI or a script wrote; the user range check
  // below does the same.
  if (IgnoreUsrControl) return;
  const WalkActions in{character.GetUserIndex()};
  if (in.user < 0 || in.user >= NUM_PLAYERS_SETS) return;
  HRot = VRot = Walk = Str = Vert = 0;
  const float turn = in.Value(WALK_TURNRIGHT) - in.Value(WALK_TURNLEFT);
  if (in.Held(WALK_BLOCKSTRAFE)) Str = turn;
  else HRot = turn;
  VRot += in.Value(WALK_TURNUP) - in.Value(WALK_TURNDOWN);
  Walk += in.Value(WALK_FORWARD) - in.Value(WALK_BACKWARD);
  Str += in.Value(WALK_STRAFERIGHT) - in.Value(WALK_STRAFELEFT);
  Vert += in.Value(WALK_STRAFEUP) - in.Value(WALK_STRAFEDOWN);
  Str += in.Value(WALK_STRAFETURNRIGHT) - in.Value(WALK_STRAFETURNLEFT);

  const float centre = in.Value(WALK_CAMERACENTER);
  centreHeld = centre > kCentreHeld;
  // Tests the crossing, not the level: 0.8 then 0.9 is a press, 0.9 then 0.95 is not.
  if (centre >= kCentrePressed && previousCentre < kCentrePressed) centrePressed = true;
  previousCentre = centre;
  cActCtrl* ctrl = character.GetActCtrl();
  if (gvWalkCameraCenter.value != 0 && ctrl && ctrl->GetClass()->settings.fireAsSelect) {
    if (in.Pressed(WALK_ACTION)) centrePressed = true;
    if (in.Held(WALK_ACTION)) centreHeld = true;
  }
  bool turnBlocked = false;
  if (in.Held(WALK_BLOCKSTRAFETURN)) {
    RestartCameraReturn();
    turnBlocked = true;
  }
  if (centreHeld) {
    if (target.Get()) TurnToTarget(character);
  } else {
    // The pad turns at 1.5 times PadTurnSpeed when standing, 1.0 at full forward and 2.0 at full
    // backward.
    const float s = ((in.Value(WALK_BACKWARD) - in.Value(WALK_FORWARD)) * 0.5f + 1.5f) * gvPadTurnSpeed.value;
    if (!turnBlocked) HRot += s * (in.Value(WALK_STRAFETURNRIGHT) - in.Value(WALK_STRAFETURNLEFT));
  }
  // Has to follow all the axis reads, since any axis that is not 0 restarts the wait.
  if (gvWalkCameraCenter.value != 0) ReturnCamera(character, dt);

  const bool run = in.Held(WALK_SWITCHRUNWALK);
  // The button inverts AlwaysRun: with 1, holding it halves the axes to a walk; with 0, the axes
  // are halved unless it is held.
  if (run != (gvAlwaysRun.value == 0)) {
    Walk *= 0.5f;
    Str *= 0.5f;
  }
  action = in.Held(WALK_ACTION);
  use = in.Held(WALK_USE) && !action;
  possession = in.Held(WALK_POSSESSION);

  const bool next = in.Pressed(WALK_NEXTACTION), prev = in.Pressed(WALK_PREVACTION);
  Entity* selected = character.GetSelectedEntity();
  if ((next || prev) && character.AutoSelect && selected) {
    // A script may select any entity: only one with an arrow has options.
    if (!selected->IsType("WithLife")) {
      LogError("ERROR : '%s' : selected '%s' has no options to cycle\n", character.GetName(), selected->GetName());
      return;
    }
    ArrowIndicator& arrow = static_cast<WithLife*>(selected)->Arrow();
    if (next) arrow.NextOption();
    if (prev) arrow.PrevOption();
  }
}

bool WalkCharControl::GetSetFloat(const char* name, double* value, bool set) {
  float* axis = std::strcmp(name, "Walk") == 0 ? &Walk
                : std::strcmp(name, "Str") == 0 ? &Str
                : std::strcmp(name, "HRot") == 0 ? &HRot
                : std::strcmp(name, "VRot") == 0 ? &VRot
                                                 : nullptr;
  const bool act = std::strcmp(name, "Act") == 0;
  if (!axis && !act) return false;
  if (set && !std::isfinite(*value)) {
    // Returns true so that the refused number is not offered to the other attribute handlers.
    LogError("ERROR : InCtrl_%s : %g is not a number; ignored\n", name, *value);
    return true;
  }
  if (act) {
    if (set) action = *value > kHeld;
    else *value = action ? 1 : 0;
  } else if (set) {
    *axis = static_cast<float>(*value);
  } else {
    *value = *axis;
  }
  return true;
}
