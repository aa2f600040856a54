// What a walking character plays and hears: the body turning to the view,
// relax and extra relax actions, the gaits with their start and end actions
// and root motion, the loop sounds of walking and flying, and its buttons
// reaching the callbacks of its class.
#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Random.h"
#include "game/logic/Logic.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

GVarFloat gvSndLoopCharNPCMul("SndLoopCharNPCMul", 0, 1.0f, "Multiplicador de volumen para los loops de los npcs");

namespace {

constexpr float kFullTurn = 6.2831855f;
// Below this stick length there is no input.
constexpr float kNoInput = 0.2f;
constexpr float kRunLevel = 0.7f;
constexpr float kQuarter = 0.785398f;
constexpr float kThreeQuarters = 2.35619f;
constexpr float kRight = 1.5707964f;
constexpr float kCentreHeadSpeed = 1.1f;

// Matching by prefix lets "Run" also cover its start and end actions, "RunInit" and "RunEnd".
bool Begins(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

float Fraction() { return Random15() / 32767.0f; }
float Between(float a, float b) { return a + Fraction() * (b - a); }

void Call(cPy_Function& f, const char* first, const char* second = nullptr) {
  if (!f.IsSet()) return;
  f.AddParamString(first);
  if (second) f.AddParamString(second);
  f.Execute();
}

} // namespace

const char* WalkChar::RelaxName() const {
  cActCtrl* ctrl = actCtrl_;
  if (!ctrl || !ctrl->GetClass()->settings.relaxAlarm || !g_World) return "Relax";
  const cAlarmStatus& alarm = g_World->Alarm();
  // A wanted character is enough for the alarm pose, even with the alarm itself off.
  return alarm.IsOn() || alarm.IsWantedChar ? "RelaxAlarm" : "Relax";
}

bool WalkChar::IsWalkAction() const {
  const char* name = actCtrl_ ? actCtrl_->GetChannelAction(0) : "";
  return Begins(name, "Run") || Begins(name, "Walk") || Begins(name, "Sprint");
}

bool WalkChar::IsStrafeAction() const {
  const char* name = actCtrl_ ? actCtrl_->GetChannelAction(0) : "";
  return Begins(name, "StrRight") || Begins(name, "StrLeft");
}

bool WalkChar::IsBackOrWalkAction() const {
  const char* name = actCtrl_ ? actCtrl_->GetChannelAction(0) : "";
  return Begins(name, "Back") || IsWalkAction();
}

void WalkChar::PlayWalkAction(const char* initName, const char* name, const char* endName) {
  cActCtrl* ctrl = GetActCtrl();
  // This is called on every walking step; without the early return the gait would start over each
  // time.
  if (!ctrl || ctrl->IsPlaying(name) || (*initName && ctrl->IsPlaying(initName))) return;
  // The loop is set before the start action, so that the gait follows it. A class without the
  // start action goes straight into the gait.
  ctrl->SetDefLoop(name, false);
  if (*initName && GetAction(initName)) ctrl->ChangeAction(initName, false, 1.0f);
  else ctrl->ChangeAction(name, false, 1.0f);
  // Kept for UpdateWalkAnim, which plays it when the input stops; if null, the relax action takes
  // its place.
  endAction = GetAction(endName);
}

// Limits a user to turning in place while the centre button is held, once gvWalkCameraCenter is
// on. Other characters are not restricted.
bool WalkChar::TurnAllowed() const { return gvWalkCameraCenter.value == 0 || !IsUser() || control.centreHeld; }

void WalkChar::PlayTurn() {
  actCtrl_->SetAction(std::strcmp(RelaxName(), "RelaxAlarm") == 0 ? "TurnAlarm" : "Turn", false, 1.0f);
}

void WalkChar::UpdateBodyTurnAnim(float dt) {
  cActCtrl* ctrl = GetActCtrl();
  if (!ctrl) return;
  const ActClassSettings& s = ctrl->GetClass()->settings;
  const cAction* current = ctrl->GetChannel(0).action;
  // Wrapped angles stay within half a turn, so a full turn means no limit.
  const float limit = strafeMode && current ? current->angRotLimit : kFullTurn;
  const float rate = dt * (current ? current->rotSpeed : 0);
  const float before = angles.y;
  float gap = WrapAngle(viewAng.y + DisplAng - angles.y);
  // The body follows the view plus the walking direction at the action's own turning speed;
  // without an action it does not turn by itself.
  angles.y += std::clamp(gap, -rate, rate);
  float d = WrapAngle(viewAng.y - angles.y + DisplAng);
  // What the turning speed could not cover is dragged along: with a limit of 1 and a gap of 1.3
  // the body jumps 0.3, leaving exactly 1.
  if (d > limit) angles.y += d - limit;
  else if (d < -limit) angles.y += d + limit;
  d = std::clamp(d, -limit, limit);
  angVel.y = (before - angles.y) / dt;

  if (control.centrePressed) {
    // The press is used up here, so one press centres once.
    control.centrePressed = false;
    control.SetTarget(AutoSelectedEntity.Get());
    // Levels the view and lines it up with the body.
    SetViewAng(Vector3{0, angles.y, 0});
    if (followCam) followCam->HSpeed = followCam->VSpeed = kCentreHeadSpeed;
  }
  // While the button stays held, a lost target is replaced by whatever is auto-selected now.
  if (control.centreHeld && !control.GetTarget()) control.SetTarget(AutoSelectedEntity.Get());
  if (followCam) followCam->SetSideLookGoal(strafeMode ? 0 : control.Str);

  const bool turnAllowed = TurnAllowed();
  // Only a relaxing body turns in place; "Relax" as a prefix takes in the alarm pose too.
  if (turnAllowed && std::fabs(d) > s.turnAngLimit && Begins(ctrl->GetChannelAction(0), "Relax")) PlayTurn();
  UpdateRelax(dt, d, turnAllowed);
  AutoFace(dt);
}

// Handles idling in four cases: alarm pose, return from it, plain relax loop, and any other
// action. While an extra relax action is still playing none applies, so the timer waits for the
// loop to come back.
void WalkChar::UpdateRelax(float dt, float d, bool turnAllowed) {
  cActCtrl* ctrl = GetActCtrl();
  const ActClassSettings& s = ctrl->GetClass()->settings;
  const char* relax = RelaxName();
  const bool relaxing = Begins(ctrl->GetChannelAction(0), "Relax");
  if (relaxing && std::strcmp(relax, "RelaxAlarm") == 0) {
    if (std::strcmp(ctrl->GetDefLoop(), "RelaxAlarm") != 0) ctrl->SetDefLoop("RelaxAlarm", true);
    TimeToExtraRelax -= dt;
    if (TimeToExtraRelax <= 0) {
      ctrl->ChangeAction("RelaxAlarm0", false, 1.0f);
      // Alarmed characters fidget sooner: a minimum of 4 seconds gives 2 to 4 here.
      TimeToExtraRelax = Between(0.5f * s.minTimeToExtraRelax, s.minTimeToExtraRelax);
    }
  } else if (relaxing && ctrl->IsPlaying("RelaxAlarm")) {
    // The alarm is over but its pose still plays, so body and loop both go back to calm.
    ctrl->ChangeAction("Relax", false, 2.0f);
    ctrl->SetDefLoop("Relax", true);
  } else if (ctrl->IsPlaying(relax)) {
    TimeToExtraRelax -= dt;
    if (TimeToExtraRelax > 0) return;
    // A body still more than 0.1 radians off the view uses this moment to turn instead of
    // fidgeting.
    if (turnAllowed && std::fabs(d) > 0.1f) {
      PlayTurn();
    } else {
      char name[8];
      int digit;
      do {
        digit = Random15() % 5;
        // Draws from "Relax0" to "Relax4" until the class has the action. A 0 is taken unchecked,
        // which guarantees an end for classes without extras.
        std::snprintf(name, sizeof name, "Relax%d", digit);
      } while (digit != 0 && !GetAction(name));
      ctrl->SetAction(name, false, 1.0f);
    }
    TimeToExtraRelax = Between(s.minTimeToExtraRelax, s.maxTimeToExtraRelax);
  } else if (!relaxing) {
    // Any other action resets the wait, so fidgeting starts a full interval after the body comes
    // to rest.
    TimeToExtraRelax = IsUser() ? Between(s.minTimeToExtraRelax, s.maxTimeToExtraRelax) : s.minTimeToExtraRelax;
  }
}

void WalkChar::AutoFace(float dt) {
  if (!GetActCtrl()) return;
  const cAction* current = GetActCtrl()->GetChannel(0).action;
  Entity* selected = SelectedEntity.Get();
  if (!current || current->autoFaceSpeed <= 0 || !selected) return;
  Vector3 d;
  d.Sub(position, selected->GetPosition());
  Vector3 w = DirToAngles(d);
  // The gap between the direction to the selected entity and the present view, less the action's
  // offsets.
  w.Sub(w, viewAng).Sub(w, Vector3{current->autoFaceOffsetV, current->autoFaceOffsetH, 0});
  WrapAngles(w);
  // The speed is proportional to the gap, so the view slows as it closes in: at speed 5 and a step
  // of 0.05 a quarter of the gap goes.
  viewAngVel.Scale(w, current->autoFaceSpeed);
  viewAng.AddTo(w.Scale(viewAngVel, dt));
}

void WalkChar::UpdateWalkAnim(float dt) {
  cActCtrl* ctrl = GetActCtrl();
  if (!ctrl) return;
  const ActClassSettings& s = ctrl->GetClass()->settings;
  const float m = std::sqrt(control.Walk * control.Walk + control.Str * control.Str);
  // Rescales the range above the dead zone to start at 0: a length of 0.6 gives 0.5. Diagonal
  // input can exceed 1 and is capped.
  inputLevel = m < kNoInput ? 0 : std::min(1.0f, (m - kNoInput) * 1.25f);
  const bool noInit = s.skipInitOnChange;
  const bool wasWalking = isWalking;
  Vector3 r{0, 0, 0};
  if (isFalling) {
    const float a = dt * s.flyAccel;
    // Forward is -Z in the model's axes, hence the signs.
    r.Set(-control.Str * a, 0, -control.Walk * a);
  } else {
    // A tap on the stick still walks for the class's minimum time, with the direction and level
    // saved from the last real input.
    const bool keep = minWalkTime > 0 && inputLevel == 0;
    const cAction* current = ctrl->GetChannel(0).action;
    const int slide = current ? current->slideAsFly : 0;
    if (inputLevel == 0 && !keep && isWalking) {
      if (strafeMode) DisplAng = 0;
      if (endAction) {
        // Stopping out of the loop blends normally; stopping while the start action still plays
        // uses the class's own factor.
        const bool onLoop = std::strcmp(ctrl->GetChannelAction(0), ctrl->GetDefLoop()) == 0;
        ctrl->PlayAction(endAction, true, false, onLoop ? 1.0f : s.initEndWalkInterpFactor);
      } else {
        ctrl->SetAction(RelaxName(), false, 1.0f);
      }
      ctrl->SetDefLoop(RelaxName(), true);
      ctrl->speedBlend = 0;
      isWalking = false;
    } else if (inputLevel > 0 || keep) {
      // Gives 0 for forward, a quarter turn for right, minus that for left and a half turn for
      // back.
      DisplAng = slide == 4 ? 0 : WrapAngle(kRight - std::atan2(control.Walk, control.Str));
      float v = inputLevel;
      if (keep) {
        DisplAng = walkDirection;
        v = walkLevel;
      } else {
        // Saved before the sectors below alter DisplAng, so that a kept walk goes through the same
        // choice again.
        walkDirection = DisplAng;
        walkLevel = v;
      }
      const bool moving = wasWalking;
      // The side sectors span 45 to 135 degrees. slideAsFly can hold the body at 90 or 45 degrees
      // or at the view instead; otherwise a strafe action plays with the body facing the view.
      if (strafeMode && DisplAng > kQuarter && DisplAng < kThreeQuarters) {
        if (slide == 1) DisplAng = kRight;
        else if (slide == 2) DisplAng = kQuarter;
        else if (slide == 3 || slide == 4) DisplAng = 0;
        else {
          PlayWalkAction(noInit && moving && IsBackOrWalkAction() ? "" : "StrRightInit", "StrRight", "StrRightEnd");
          DisplAng = 0;
        }
      } else if (strafeMode && DisplAng < -kQuarter && DisplAng > -kThreeQuarters) {
        if (slide == 1) DisplAng = -kRight;
        else if (slide == 2) DisplAng = -kQuarter;
        else if (slide == 3 || slide == 4) DisplAng = 0;
        else {
          PlayWalkAction(noInit && moving && IsBackOrWalkAction() ? "" : "StrLeftInit", "StrLeft", "StrLeftEnd");
          DisplAng = 0;
        }
      } else if (strafeMode && std::fabs(DisplAng) > 1.5707963f) {
        PlayWalkAction(noInit && moving && IsStrafeAction() ? "" : "BackInit", "Back", "BackEnd");
        // The body faces away from the motion and the back action carries it: input at 170 degrees
        // becomes 350, which wraps to -10.
        if (slide != 4) DisplAng += kPi;
      } else {
        // Classes with this setting change between gaits without a start action, provided the body
        // was already walking.
        const bool skipInit = noInit && moving && (IsStrafeAction() || IsWalkAction());
        const bool alarm = std::strcmp(RelaxName(), "RelaxAlarm") == 0;
        // Without a "Run" action the class walks at every level, and v stays unscaled.
        if (!GetAction("Run")) {
          PlayWalkAction(skipInit ? "" : "WalkInit", "Walk", "WalkEnd");
        } else if (v > kRunLevel) {
          // Under alarm each gait moves up one: sprint for run, run for walk.
          if (alarm) PlayWalkAction(skipInit ? "" : "SprintInit", "Sprint", "SprintEnd");
          else PlayWalkAction(skipInit ? "" : "RunInit", "Run", "RunEnd");
          // Each gait gets its own 0 to 1 range for speedBlend: 0.85 gives 0.5 in the fast gait,
          // as 0.35 does in the slow one.
          v = (v - kRunLevel) * 3.3333333f;
        } else {
          if (alarm) PlayWalkAction(skipInit ? "" : "RunInit", "Run", "RunEnd");
          else PlayWalkAction(skipInit ? "" : "WalkInit", "Walk", "WalkEnd");
          v *= 1.4285715f;
        }
      }
      ctrl->speedBlend = std::min(v, 1.0f);
      isWalking = true;
    }
    const cAction* playing = ctrl->GetChannel(0).action;
    if (playing && playing->useDisp) {
      // The velocity of the motion gathered since the last step; several
      // steps within one frame all move at the frame's velocity.
      r = ctrl->rootVelocity;
      // The sum is cleared once used, so the same motion is not measured again.
      ctrl->rootMotionSum.Set(0, 0, 0);
      ctrl->rootMotionTime = 0;
    }
  }
  // The animation's displacement is in the model's own axes (forward along
  // -Z): turned by the yaw, as the slide's push, it goes where the body faces.
  RotatePitchYaw(r, 0, isFalling ? viewAng.y : angles.y);
  Vector3 a = r;
  if (isFalling) {
    // Drag grows with speed and acts on the horizontal axes alone, leaving the fall itself
    // untouched.
    a.x -= velocity.x * dt * s.flyFric;
    a.z -= velocity.z * dt * s.flyFric;
  }
  velocity.x += a.x;
  velocity.z += a.z;
  if (isFalling) {
    const float h = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    // Caps horizontal speed and keeps its direction: 600 and 800 make 1000, so a flySpeed of 500
    // halves both.
    if (h > s.flySpeed && h > 0) {
      velocity.x *= s.flySpeed / h;
      velocity.z *= s.flySpeed / h;
    }
  }
  position.x += a.x * dt;
  position.z += a.z * dt;
  if (isFalling) minWalkTime = 0;
  else if (isWalking) minWalkTime = wasWalking ? minWalkTime - dt : s.minTimeWalking;
}

void WalkChar::UpdateWalkSound(float dt) {
  EntitySound* slot = sounds.GetSound(0);
  if (!slot || !slot->sound.params.loop) return;
  const float blendTime = slot->times[0];
  // A full swing from 0 to 1 takes the slot's first time value; with none set the blend jumps
  // straight to the input level.
  MoveTowards(loopSoundBlend, inputLevel, blendTime > 0 ? dt / blendTime : 1.0f);
  const float b = loopSoundBlend;
  slot->pitch = slot->pitches[0] + b * (slot->pitches[1] - slot->pitches[0]);
  // Characters without a follow camera have their loops scaled, so crowds can be turned down apart
  // from the player.
  const float mul = followCam ? 1.0f : gvSndLoopCharNPCMul.value;
  slot->SetVolume(this, (slot->vols[0] + b * (slot->vols[1] - slot->vols[0])) * mul);
}

void WalkChar::UpdateFlySound(float) {
  EntitySound* slot = sounds.GetSound(0);
  if (!GetActCtrl() || !slot) return;
  const float flySpeed = GetActCtrl()->GetClass()->settings.flySpeed;
  // A class that cannot fly fast has its loop at the first values.
  const float b = flySpeed > 0 ? std::clamp(velocity.Length() / flySpeed, 0.0f, 1.0f) : 0.0f;
  slot->pitch = slot->pitches[0] + b * (slot->pitches[1] - slot->pitches[0]);
  slot->SetVolume(this, slot->vols[0] + b * (slot->vols[1] - slot->vols[0]));
}

void WalkChar::UpdateActionInput(float dt) {
  // The class's callbacks may give the character another class, or none:
  // the controller is looked up again after each.
  if (!GetActCtrl()) return;
  // With the energy bar disabled a user's action button has no effect, while other characters
  // still act.
  if (!(gvEnergyBarActive.value == 0 && IsUser())) {
    if (control.ActionWentDown()) Call(GetActCtrl()->GetClass()->ActionPress, GetName());
    else if (control.ActionWentUp()) Call(GetActCtrl()->GetClass()->ActionRelease, GetName());
  }
  Entity* autoSel = AutoSelectedEntity.Get();
  // Possession waits until neither use nor action is held, and CanPossess has confirmed an
  // auto-selected walker whose name can be passed. The target's class is not checked here.
  if (GetActCtrl() && !control.use && !control.action && control.PossessionWentDown() && CanPossess(false))
    Call(GetActCtrl()->GetClass()->PossessionPress, GetName(), autoSel->GetName());
  cActCtrl* ctrl = GetActCtrl();
  const cAction* current = ctrl ? ctrl->GetChannel(0).action : nullptr;
  // An action of higher priority on the body blocks use.
  if (ctrl && control.UseWentDown() && (!current || current->priority == 0)) {
    WithLife* target = nullptr;
    Entity* selected = SelectedEntity.Get();
    // With AutoSelect on, an existing selection decides alone: if it has no life, nothing is used.
    // Otherwise the auto-selected entity counts only if its arrow is marked AlwaysUse.
    if (AutoSelect && selected) {
      if (selected->IsType("WithLife")) target = static_cast<WithLife*>(selected);
    } else if (autoSel && autoSel->IsType("WithLife") && static_cast<WithLife*>(autoSel)->Arrow().AlwaysUse) {
      target = static_cast<WithLife*>(autoSel);
    }
    if (target) {
      // A target that can be photographed takes the press for the class's photo callback, so its
      // arrow is not used.
      if (target->Arrow().CanPhoto) Call(ctrl->GetClass()->PhotoPress, GetName());
      else if (!target->GetLocalLogic() || target->GetLocalLogic()->AllowsArrowUse()) target->Arrow().Use(this);
    }
  }
  // Energy drains or recharges whatever the buttons did above.
  UpdateEnergyBar(dt);
}
