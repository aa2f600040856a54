// A walking character's fixed-step move: view turning, floor and falls,
// hovering flight, map slides, contact with other entities and pushes, and
// the refusal of impossible speeds.
#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>

GVarFloat gvCharGrav("CharGrav", 0, 1960.0f, "Characters Gravity.");
GVarFloat gvCharUsrPushSpeed("CharUsrPushSpeed", 0, 100.0f, "Speed in cm/seg used to push characters....");
GVarFloat gvFallSoundVel("FallSoundVel", 0, 600.0f, "Beyond this fallspeed, the fallsound will run...");

namespace {

// Square of 0.05 units; a step shorter than that counts as standing still.
constexpr float kStillMoveSq = 0.0025f;
constexpr float kFloorSnap = 1.5f;
constexpr float kMaxFallSpeed = 10000;
// The look limits in radians: 60 degrees for walkers here, 90 for flyers below.
constexpr float kWalkPitch = 1.0471976f;
constexpr float kFlyPitch = 1.5707964f;
constexpr float kMinSpeed = 2;
constexpr float kThrustSq = 0.04f;
constexpr int kEntityMask = CMASK_VEHICLE | CMASK_WALKER;
constexpr float kKmhPerCmS = 0.035714287f;

const cAction* CurrentAction(cActCtrl* ctrl) { return ctrl ? ctrl->GetChannel(0).action : nullptr; }

// Friction, then the small speeds stop and the large ones are capped.
void BrakeAndCap(Vector3& v, float dt, const ActClassSettings& s) {
  Vector3 loss;
  // Friction takes a share of the speed: with dt 0.02 and flyFric 5 a tenth is lost per step.
  v.Sub(v, loss.Scale(v, dt * s.flyFric));
  const float speed = v.Length();
  if (speed < kMinSpeed) v.Set(0, 0, 0);
  else if (speed > s.flySpeed) v.Scale(v, s.flySpeed / speed);
}

} // namespace

// One fixed step; dt must not be 0, as the moved distance is divided by it. The view turns first
// because flying and sliding steer by it, then the wanted move is made freely and afterwards
// corrected against the map and other entities.
void WalkChar::MoveCharacter(float dt) {
  cActCtrl* ctrl = GetActCtrl();
  if (!ctrl) return;
  TurnAndLook(dt);
  // Taken before the push, so a pushed distance is also checked for contact and counted in the
  // velocity.
  const Vector3 old = position;
  ApplyPush(dt);
  UpdateBodyTurnAnim(dt);
  if (GetActCtrl() && GetActCtrl()->GetClass()->settings.canFly) UpdateFlyMovement(dt);
  else UpdateFloorAndFall(dt);
  UpdateWalkAnim(dt);
  Vector3 d;
  // The wanted distance, before contact shortens it. The next step reads it in UpdateFloorAndFall
  // to decide whether the floor must be probed.
  prevMoveLenSq = d.Sub(position, old).LengthSq();
  if (prevMoveLenSq < kStillMoveSq) {
    CollideEntity.Unlink();
    position = old;
  } else {
    SlideAgainstMap(old, dt);
    CollideWithEntities(old);
  }
  // The velocity is what was really covered, so a move stopped by a wall does not carry its speed
  // into the next step.
  velocity.Sub(position, old).Scale(velocity, 1.0f / dt);
  const float speed = velocity.Length();
  if (speed > kMaxSpeed) ReportFastMove(speed, old, dt);
  UpdateActionInput(dt);
  // Must come after UpdateActionInput; earlier, the current and previous buttons would be equal
  // and no press could be seen.
  control.KeepButtons();
  // Cleared last because CollideWithEntities uses the flag to hand the push on.
  pushed = false;
}

void WalkChar::ReportFastMove(float speed, const Vector3& old, float dt) {
  // The second figure is the distance wanted in this same step, before contact, divided by dt.
  LogNotice("Character %s, was trying to run at %f Km/h.\n Previous speed %f Km/h.\n", GetName(),
            double(speed * kKmhPerCmS), std::sqrt(prevMoveLenSq) / dt * 0.03571428571428571);
  position = old;
  velocity.Set(0, 0, 0);
}

void WalkChar::SlideAgainstMap(const Vector3& old, float dt) {
  // The step's actions may have run a script that took the controller away.
  if (!GetActCtrl()) return;
  const ActClassSettings& s = GetActCtrl()->GetClass()->settings;
  Vector3 out;
  if (s.canFly) {
    WorldSphereCollisionSlide(&old, &position, s.wRadius, &out, &collisionCache);
  } else if (isFalling) {
    // Counts up while the falling body touches the map and down at two thirds of that rate
    // otherwise, so 0.3 s of contact is undone by 0.45 s of free fall.
    if (WorldSphereCollisionSlide(&old, &position, s.wRadius, &out, &collisionCache)) SlidingAndFallingTime += dt;
    else SlidingAndFallingTime -= dt * 0.6666667f;
  } else {
    SlidingAndFallingTime = 0;
    Vector3 from = old;
    // On the floor the height change is tried first and the sideways move second, at the height
    // reached. That way a rise onto a step is made before the step's edge can block the walk.
    if (position.y != old.y) {
      const Vector3 up{old.x, position.y, old.z};
      WorldSphereCollisionSlide(&old, &up, s.wRadius, &from, nullptr);
    }
    const Vector3 to{position.x, from.y, position.z};
    WorldSphereCollisionSlide2D(&from, &to, s.wRadius, &out, &collisionCache);
  }
  // Taken with or without contact, so the slide calls have to fill the result in both cases.
  position = out;
}

void WalkChar::CollideWithEntities(const Vector3& old) {
  velocity.Set(0, 0, 0);
  if (!g_World || !g_World->Grid().GridOk()) return;
  const float radius = sphere_.GetRadius();
  const Vector3 end = position;
  Entity* hit = nullptr;
  // Sweeps from the old place to the new one, so an entity lying between the two is found as well.
  if (!g_World->TestSphere(this, kEntityMask, old, radius, &hit, false, &end)) {
    CollideEntity.Unlink();
    return;
  }
  CollideEntity.Set(hit);
  if (hit && hit->IsType("WalkChar")) {
    Vector3 push{0, 0, 0};
    if (IsUser()) {
      push.Scale(velocity, -1);
      const float length = push.Length();
      if (length > 0) push.Scale(push, gvCharUsrPushSpeed.value / length);
      static_cast<WalkChar*>(hit)->RequestPush(push);
    } else if (pushed) {
      // A pushed character passes the push on, directed away from its own centre, so a row of
      // characters gives way. The length test avoids a division by 0 when both stand on the same
      // point.
      push.Sub(hit->GetPosition(), position);
      const float length = push.Length();
      if (length > 0) push.Scale(push, gvCharUsrPushSpeed.value / length);
      static_cast<WalkChar*>(hit)->RequestPush(push);
    }
  }
  position.AddTo(velocity);
  // The end position must be clear of the map and, below, of other entities. If either touches,
  // the character goes back to where the step began, and MoveCharacter then gets a velocity of 0.
  if (WorldSphereCollisionTest(&position, &position, radius, nullptr, nullptr)) {
    position = old;
    return;
  }
  Entity* still = nullptr;
  if (g_World->TestSphere(this, kEntityMask, position, radius, &still, true, nullptr)) {
    position = old;
    CollideEntity.Set(still);
  }
}

void WalkChar::TurnAndLook(float dt) {
  cActCtrl* ctrl = GetActCtrl();
  if (!ctrl) return;
  // A rate of 1 on the control is 2 radians per second. Pitch is held within the limit; yaw is
  // left to run on.
  viewAngVel.Set(2 * control.VRot, 2 * control.HRot, 0);
  viewAng.y += viewAngVel.y * dt;
  viewAng.x += viewAngVel.x * dt;
  const float limit = ctrl->GetClass()->settings.canFly ? kFlyPitch : kWalkPitch;
  viewAng.x = std::clamp(viewAng.x, -limit, limit);
}

void WalkChar::UpdateFloorAndFall(float dt) {
  cActCtrl* ctrl = GetActCtrl();
  if (!ctrl) return;
  const ActClassSettings& s = ctrl->GetClass()->settings;
  // A walker looks minFallDist further down, so small drops are followed without a fall; a faller
  // looks just as far as this step will carry it.
  const float probe = (isFalling ? 0 : s.minFallDist) - dt * velocity.y;
  const float reach = probe + FloorDist - s.sRadius;
  const Vector3 end{position.x, position.y - reach, position.z};
  // The height that means no correction. If the probe is skipped, t below becomes 0 and the
  // character keeps its height.
  float floorHeight = end.y + probe;
  if (prevMoveLenSq >= kStillMoveSq || isFalling) {
    // A faller that is not moving down skips the probe, or the floor it just left could end a jump
    // at once.
    if (velocity.y < 0 || !isFalling) {
      Vector3 contact;
      const bool found = WorldSphereCollisionTest(&position, &end, s.sRadius, &contact, nullptr);
      SetFalling(!found);
      floorHeight = contact.y;
    }
  }
  if (!isFalling) {
    // With position.y 100, FloorDist 90, sRadius 20, minFallDist 30 and no vertical speed, reach
    // is 100 and end.y 0. A contact at 35 gives t = 35 - 0 - 30 = 5, so the character is raised by
    // 5. Differences under 1.5 are dropped.
    float t = floorHeight - end.y - probe;
    if (std::fabs(t) < kFloorSnap) t = 0;
    velocity.y = t / dt;
    const cAction* current = CurrentAction(GetActCtrl());
    if (current && current->slideAsFly != 0) {
      UpdateSlideVelocity(dt);
    } else {
      velocity.x = velocity.z = 0;
    }
  } else {
    velocity.y -= gvCharGrav.value * dt;
    velocity.y = std::max(velocity.y, -kMaxFallSpeed);
    // A class that cannot jump gets no upward speed while falling.
    velocity.y = std::min(velocity.y, s.canJump ? kMaxFallSpeed : 0.0f);
    // Kept for the landing sound, since velocity is overwritten once the floor is found.
    fallVelocity = velocity;
  }
  Vector3 step;
  position.AddTo(step.Scale(velocity, dt));
  UpdateWalkSound(dt);
}

void WalkChar::UpdateSlideVelocity(float dt) {
  if (!GetActCtrl()) return;
  const ActClassSettings& s = GetActCtrl()->GetClass()->settings;
  const float a = dt * s.flyFallAccel;
  Vector3 push{-control.Str * a, 0, -control.Walk * a};
  RotatePitchYaw(push, 0, viewAng.y);
  if (control.Walk * control.Walk + control.Str * control.Str > kThrustSq) velocity.AddTo(push);
  BrakeAndCap(velocity, dt, s);
}

void WalkChar::UpdateFlyMovement(float dt) {
  cActCtrl* ctrl = GetActCtrl();
  const cAction* current = CurrentAction(ctrl);
  // Without an action that allows flight or sinking, the flyer stops dead where it is.
  if (!ctrl || !current || (!current->useFlyDisp && !current->useFlyFall)) {
    velocity.Set(0, 0, 0);
  } else {
    const ActClassSettings& s = ctrl->GetClass()->settings;
    const WalkCharControl& c = control;
    const bool thrust = current->useFlyDisp && c.Walk * c.Walk + c.Str * c.Str + c.Vert * c.Vert > kThrustSq;
    const float a = dt * s.flyAccel;
    // Walk lies on y and Vert on z because the pitch below is turned by a further quarter turn.
    Vector3 push{-c.Str * a, c.Walk * a, c.Vert * a};
    RotatePitchYaw(push, viewAng.x - kFlyPitch, viewAng.y);
    if (thrust) velocity.AddTo(push);
    BrakeAndCap(velocity, dt, s);
    if (!thrust && current->useFlyFall && model.IsVisible() && s.minFallDist > 0) {
      const Vector3 end{position.x, position.y - (s.minFallDist + FloorDist - s.sRadius), position.z};
      Vector3 floor;
      WorldSphereCollisionTest(&position, &end, s.sRadius, &floor, &collisionCache);
      // The height above resting level as a share of minFallDist: 40 units up with minFallDist 100
      // gives 0.4, so the flyer sinks with 40 percent of flyFallAccel and more gently near the
      // floor. The test for minFallDist above 0 protects this division.
      const float h = (position.y - floor.y - FloorDist + s.sRadius) / s.minFallDist;
      if (h > 0) velocity.y -= h * s.flyFallAccel * dt;
    }
  }
  Vector3 step;
  position.AddTo(step.Scale(velocity, dt));
  UpdateFlySound(dt);
}

void WalkChar::SetFalling(bool on) {
  cActCtrl* ctrl = GetActCtrl();
  // Returning when nothing changes keeps the fall and landing actions from being restarted on each
  // probe.
  if (!ctrl || on == isFalling || ctrl->GetClass()->settings.canFly) return;
  const ActClassSettings& s = ctrl->GetClass()->settings;
  if (on) {
    ctrl->SetDefLoop("Fall", true);
    ctrl->SetAction(GetAction("FallInit") ? "FallInit" : "Fall", true, 1.0f);
    // While walking, the vertical speed is a floor correction; left in, stepping off an edge would
    // begin with a hop.
    if (isWalking && velocity.y > 0) velocity.y = 0;
  } else {
    const char* relax = RelaxName();
    ctrl->SetDefLoop(relax, true);
    ctrl->SetAction(GetAction("FallEnd") ? "FallEnd" : relax, false, 1.0f);
    // Judged by the last falling speed: with FallSoundVel at 600, landing at -700 is heard and at
    // -500 is not.
    if (fallVelocity.y < -gvFallSoundVel.value && s.fallSoundVol > 0 && s.fallSound.Get() && *s.fallSound.Get() &&
        SoundSys)
      SoundSys->PlayAt(s.fallSound.Get(), displayPos, GainToMillibel(s.fallSoundVol));
  }
  isFalling = on;
  isWalking = false;
}

void WalkChar::UpdateStrafeMode(float dt) {
  cActCtrl* ctrl = GetActCtrl();
  if (!ctrl || !ctrl->GetClass()) return;
  const bool was = strafeMode;
  // With camera centring on, a user's character strafes only while the centre button is held;
  // others go by their class alone.
  strafeMode = ctrl->GetClass()->settings.strafeChar &&
               (gvWalkCameraCenter.value == 0 || !IsUser() || control.centreHeld);
  if (strafeMode && !was) isWalking = true;
  MoveTowards(strafeBlend, strafeMode ? 1.0f : 0.0f, 2 * dt);
}

bool WalkChar::RequestPush(const Vector3& v) {
  // The first push in a step wins, and a user's character refuses to be pushed.
  if (IsUser() || pushed) return false;
  pushed = true;
  pushVelocity = v;
  return true;
}

void WalkChar::ApplyPush(float dt) {
  if (IsUser() || !pushed) return;
  Vector3 step;
  position.AddTo(step.Scale(pushVelocity, dt));
  // The push lasts one step, while the flag stays set until MoveCharacter ends. At a speed of 100
  // and dt 0.02 the character moves 2 units.
  pushVelocity.Set(0, 0, 0);
}
