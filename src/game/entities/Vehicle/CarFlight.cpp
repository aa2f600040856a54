// A ship's movement in one fixed step: derived handling, thrust, boost, the
// atmosphere ceiling, the free-space magnet, speed caps, turning and roll,
// and the small timers.
#include "game/entities/Vehicle/Car.h"

#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cmath>

// Turns the controls of one fixed step into velocity, position and angles. Move remembers the old
// position, Fly integrates the step and ResolveMove then settles it against the map and other
// ships. Fly relies on the top speed, friction and thrust limits that UpdateTrust last derived and
// does not refresh them, so a change of engine, style, mass or life needs UpdateTrust first. The
// small timers at the end decide when the ship counts as stopped and when hacked engines recover.
GVarFloat gvAmorPieceWeight("AmorPieceWeight", 0, 10, "Weight that minds 1 armor value");
GVarFloat gvMotorDownFactor("MotorDownFactor", 0, 0.25f,
                            "When the ship engines are hacked, factor used to replace de real engine values");
GVarInt gvFreeSpaceMagnet("FreeSpaceMagnet", 0, 0, "1 to activate the freespace sphere");
GVarFloat gvFreeSpaceMagnetLoRadius("FreeSpaceMagnetLoRadius", 0, 90000, "Small radius for the freespacemagnet");
GVarFloat gvFreeSpaceMagnetHiRadius("FreeSpaceMagnetHiRadius", 0, 95000, "Big   radius for the freespacemagnet");
GVarFloat gvFreeSpaceMagnetAccel("FreeSpaceMagnetAccel", 0, 56000, "Big   radius for the freespacemagnet");
GVarFloat gvFreeSpaceMagnetCenterX("FreeSpaceMagnetCenterX", 0, 0, "Center of the sphere freespacemagnet");
GVarFloat gvFreeSpaceMagnetCenterY("FreeSpaceMagnetCenterY", 0, 0, "Center of the sphere freespacemagnet");
GVarFloat gvFreeSpaceMagnetCenterZ("FreeSpaceMagnetCenterZ", 0, 0, "Center of the sphere freespacemagnet");

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kEighthPi = 0.3926991f;
constexpr float kBoostSpeed = 16800;
constexpr float kBoostBelow = 15400;
constexpr float kBoostStep = 1400;

// The nose direction (0, 0, -length) turned by pitch and heading.
Vector3 Along(float length, float pitch, float heading) {
  // The sign matters: Fly passes -Speed to get a forward velocity, but subtracts the result for a
  // positive thrust, which comes to the same direction.
  Vector3 v{0, 0, length};
  return RotatePitchYaw(v, pitch, heading);
}

} // namespace

float InputCurve(float x) {
  const float a = std::fabs(x);
  if (a <= 1) return x;
  // Meets the straight part at 1, where sqrt(0.25) + 0.5 = 1, and flattens beyond it: an input of
  // 3 gives 2.
  return std::copysign(std::sqrt(a - 0.75f) + 0.5f, x);
}

// Thrust and drag are both divided by AcMass, so they balance at 14000 / 2800 = 5 times e whatever
// the mass; mass only changes how quickly the ship gets there. AcMass must not be 0.
void Car::UpdateTrust() {
  AcMass = Mass;
  // Armor above MinLife weighs: 50 points at the default weight add 500. Life below MinLife does
  // not make the ship lighter.
  if (Life > MinLife) AcMass += static_cast<float>(Life - MinLife) * gvAmorPieceWeight.value;
  const float e = MotorDCnt > 0 ? Engine * gvMotorDownFactor.value : Engine;
  MaxSpeed = e + Style;
  Fric = 2800.0f / AcMass;
  FrwTrust = e / AcMass * 14000.0f;
  // Without a user, or with the lock off, reverse and strafe are weaker: a FrwTrust of 1400 gives
  // 300 and 500 instead of 500 and 700.
  if (gvVehicleCenterPadLock.value == 0 || UsrControl == -1) {
    BackTrust = FrwTrust * 0.21428572f;
    StrTrust = FrwTrust * 0.35714287f;
  } else {
    BackTrust = FrwTrust * 0.35714287f;
    StrTrust = FrwTrust * 0.5f;
  }
}

void Car::ApplyPush(float dt) {
  if (PushTime <= 0) return;
  PushTime -= dt;
  Vector3 add;
  velocity.AddTo(add.Scale(PushForce, dt * 1000.0f / Mass));
}

void Car::StartBoost() {
  if (EntitySound* s = sounds.GetSound(4)) s->PlayAt(this);
  // Needs the boosted velocity already in place, as Fly does it; otherwise the jump in speed would
  // be measured as a crash.
  AvoidCrash();
  BoostFxLevel = 1;
}

void Car::Move(float dt) {
  const Vector3 from = position;
  Fly(dt);
  ResolveMove(from, dt);
}

void Car::Fly(float dt) {
  const VehicleControl& c = control_;
  const bool above = position.y > gvAtmosphereLimit.value;
  const float h = InputCurve(c.HRot), v = InputCurve(c.VRot);
  ApplyPush(dt);

  if (Trust >= 0) {
    if (c.directThrust) {
      Trust = c.Acc * FrwTrust;
    } else {
      // At full Acc the thrust climbs to FrwTrust in TrustTime seconds. Once Trust is negative it
      // is no longer built up but set from Acc in each step.
      Trust += FrwTrust / TrustTime * dt * c.Acc;
      Trust = std::min(Trust, FrwTrust);
    }
  } else {
    Trust = c.Acc < 0 ? c.Acc * BackTrust : 0;
  }
  LatTrust = c.Str * StrTrust;
  VertTrust = c.VStr * StrTrust;
  const float ay = angles.y - c.Str * kEighthPi, ax = angles.x - c.VStr * kEighthPi;

  if (!traffic_.IsActive() && !BoostDeact && c.boost && BoostWait <= 0 && Trust > FrwTrust * 0.5f) {
    MotorDCnt = 0;
    BoostWait = BoostTime;
    Speed = Speed < kBoostBelow ? kBoostSpeed : Speed + kBoostStep;
    velocity = Along(-Speed, ax, ay);
    StartBoost();
  }

  if (!above) {
    const float s0 = velocity.Length();
    velocity.Sub(velocity, Along(dt * Trust, ax, ay));
    Vector3 up{0, dt * VertTrust, 0};
    velocity.Sub(velocity, RotatePitchYaw(up, angles.x, angles.y));
    const float a = angles.y + kHalfPi;
    velocity.x += std::sin(a) * LatTrust * dt;
    velocity.z += std::cos(a) * LatTrust * dt;
    Vector3 drag;
    velocity.Sub(velocity, drag.Scale(velocity, Fric * dt));
    Speed = velocity.Length();
    // A ship already above its top speed keeps its speed but cannot gain more, so a boost fades by
    // drag instead of ending at once. With MaxSpeed 8000, going from 7990 to 8050 gives 8000,
    // while 16800 to 16900 gives 16800.
    if (Speed > MaxSpeed && s0 <= Speed) {
      const float limit = std::max(s0, MaxSpeed);
      velocity.Scale(velocity, limit / Speed);
      Speed = limit;
    }
  } else {
    const float top = gvTopLimit.value, atmosphere = gvAtmosphereLimit.value;
    // The permitted climb speed shrinks evenly from 16800 at the atmosphere limit to 0 at the top
    // limit, 8400 halfway. The two limits must differ.
    const float w = (top - position.y) * kBoostSpeed / (top - atmosphere);
    velocity.y = std::min(velocity.y - gvGravity.value * dt, w);
    Trust = 0;
    if (angles.x > 0) angles.x -= dt;
  }

  if (gvFreeSpaceMagnet.value != 0) {
    Vector3 d{gvFreeSpaceMagnetCenterX.value, gvFreeSpaceMagnetCenterY.value, gvFreeSpaceMagnetCenterZ.value};
    d.Sub(d, position);
    const float dist = d.Length(), lo = gvFreeSpaceMagnetLoRadius.value, hi = gvFreeSpaceMagnetHiRadius.value;
    if (dist > lo && hi > lo) {
      const float r = std::min(dist, hi);
      // Dividing by r turns d into a direction up to the high radius. With the defaults, a
      // distance of 92500 is halfway and pulls with 28000.
      const float k = (r - lo) / (hi - lo) / r * gvFreeSpaceMagnetAccel.value;
      Vector3 pull;
      velocity.AddTo(pull.Scale(d, k * dt));
    }
  }

  if (Speed > kMaxSpeed) {
    velocity.Scale(velocity, kMaxSpeed / Speed);
    Speed = kMaxSpeed;
  }
  Vector3 step;
  position.AddTo(step.Scale(velocity, dt));

  // Turning is quicker at low speed: the factor is 2 at rest, 1 at MaxSpeed and 2/3 at twice
  // MaxSpeed.
  const float f = 2 * MaxSpeed / (MaxSpeed + Speed);
  const float pitchRate = v * f, headingRate = 2 * h * f;
  angles.x = std::clamp(angles.x + pitchRate * dt, -kHalfPi, kHalfPi);
  angles.y += headingRate * dt;
  TargetRoll = 0.5f * std::atan(2 * h - c.Str);
  const float rollRate = 4 * (TargetRoll - angles.z);
  angles.z += rollRate * dt;
  angVel.Set(pitchRate, headingRate, rollRate);
}

void Car::UpdateStopTimer(float dt) {
  // Speed above 400 or a negative FireStamp restarts the second that must pass before IsStopped
  // reports true.
  if (weapons_.FireStamp < 0 || Speed > 400) StopTimer = 1;
  else StopTimer = std::max(StopTimer - dt, 0.0f);
}

void Car::UpdateEMI(float dt) {
  EMICounter -= dt;
  if (EMICounter <= 0) EMICounter = 0;
  else FadeLoopSound(0.25f, 3);
}

void Car::UpdateMotorDown(float dt) {
  MotorDCnt -= dt;
  // BoostDeact cannot outlast the counter: set while MotorDCnt is 0, it is cleared by the next
  // call.
  if (MotorDCnt <= 0) {
    MotorDCnt = 0;
    BoostDeact = false;
  }
}
