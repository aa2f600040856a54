// The ship pilot's per-update laws: turning towards the steer point or the
// target, strafing, evading when hit, the chase dodge, thrust, brake and
// boost; and the pilot's debug picture.
#include "game/ai/AI.h"
#include "game/ai/Vehicle/AIVehicleControl.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/engine3d/DebugUtils.h"
#include "game/engine3d/OlvexEngWorld.h"
#include "game/engine3d/screen/EngineFonts.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Random.h"
#include "game/global/StrUtil.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

constexpr float kHalfTurn = 3.14159265f;
constexpr float kBoostCone = 0.19634955f; // pi/16
constexpr float kNoStrafeRadius = 1000.0f;
// Measured in ship radii, so a larger hull looks further ahead for walls.
constexpr float kProbeRadii = 6.0f;
constexpr float kEvadeWindow = 10.0f;
// A squared distance, compared with LengthSq to spare a square root: 4e8 is 20000 units.
constexpr float kEvadeSteerReachSq = 4e8f;
constexpr float kChaseSlowClosing = 700.0f;
constexpr float kSinkSpeed = 300.0f; // cm/s back down under a sector's top

// A zero vector comes back as zero instead of being divided by its length, so callers need no
// check of their own for a ship at rest or a point they stand on.
Vector3 UnitOf(const Vector3& v) {
  Vector3 u = v;
  if (u.LengthSq() > 0) u.Normalize(u);
  return u;
}

float RandomSign() { return Random15() % 2 == 0 ? 1.0f : -1.0f; }

// Whether a wall lies a few radii ahead along the velocity.
bool WallAhead(const Car& ship, const Vector3& from, float radius) {
  // The probe follows the velocity, not the nose, because a strafing or drifting ship can hit a
  // wall it isn't facing. With a radius of 200 it reaches 1200 units.
  const Vector3 v = UnitOf(ship.GetVelocity());
  const Vector3 probe{from.x + v.x * kProbeRadii * radius, from.y + v.y * kProbeRadii * radius,
                      from.z + v.z * kProbeRadii * radius};
  Vector3 hit;
  return GraphMap::Current().LineHit(from, probe, hit);
}

} // namespace

// Works out the pitch and yaw that face the point, then either sets them outright (snapTurn) or
// turns the error into stick values. The step limits the change per call and is not scaled by dt.
void cAIVehicleControl::TurnTowards(const Vector3& point, float gain, float step) {
  Vector3 d;
  // This runs from the point back to the ship. The nose is local -z, so a point straight ahead
  // along world -z gives d.z > 0 and a yaw of 0.
  d.Sub(Position(), point);
  const float pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z));
  const float yaw = std::atan2(d.x, d.z);
  if (snapTurn) {
    entity->SetAng(Vector3{pitch, yaw, 0});
    return;
  }
  Vector3 b;
  entity->GetAng(b);
  // The stick is proportional to the angle error as a share of half a turn. An error of pi/2 with
  // gain 1 asks for 0.5; with last at 0 and a step of 0.1 only 0.1 is let through, and the stick
  // gets -0.1. Wrapping the difference again makes the ship turn the short way round.
  auto law = [&](float own, float wanted, float& last) {
    float v = WrapAngle(WrapAngle(own) - wanted) * gain / kHalfTurn;
    if (std::fabs(v - last) > step) v = v > last ? last + step : last - step;
    last = v;
    return -v;
  };
  control->VRot = law(b.x, pitch, turnVertical);
  control->HRot = law(b.y, yaw, turnHorizontal);
}

void cAIVehicleControl::SteerTurn() { TurnTowards(steerPoint, turnGain, turnStep); }

// Shares turnVertical and turnHorizontal with SteerTurn, so switching between the two continues
// from the last stick value instead of jumping. Without a target the sticks keep what they had.
void cAIVehicleControl::FaceTarget() {
  if (Entity* target = Target())
    TurnTowards(target->GetPosition(), 2.0f * float(ctrBehav.CONTROL_AIM), gvLimVelTurnObjectiveAI.value);
}

void cAIVehicleControl::StrafeToTarget() {
  if (objectiveBlocked) {
    WanderStrafe();
    return;
  }
  if (entity->GetRadius() >= kNoStrafeRadius) {
    control->Str = control->VStr = 0;
    return;
  }
  Vector3 v, angles;
  v.Sub(steerPoint, Position());
  entity->GetAng(angles);
  // Brings the direction to the steer point into the ship's own frame, where x and y are its
  // sideways and vertical axes. The half turn allows for the nose pointing along -z.
  InverseRotateEuler(v, Vector3{-angles.x, angles.y + kHalfTurn, angles.z});
  // Normalizing keeps both strafe values within -1 to 1 whatever the distance.
  v = UnitOf(v);
  control->Str = -v.x;
  control->VStr = -v.y;
}

// Strafes at random while the objective is blocked. Decisions fall on strafeTick, but the controls
// are written on each call, so the last choice holds between ticks.
void cAIVehicleControl::WanderStrafe() {
  strafeTime += dt;
  strafeTick.Step(dt);
  float length;
  while (strafeTick.Expired(&length)) {
    // Reverses the strafe last sent to the ship. control->Str doesn't change inside the loop, so
    // two ticks in one update can't flip the direction back again.
    if (WallAhead(*entity, Position(), radius)) strafeH = -control->Str;
    if (strafeTime > strafeDuration) {
      strafeTime = 0;
      strafeDuration = float(Random15() % 3);
      // The size runs from 0.0625 to 0.0625 + 5 * 0.0375 = 0.25, to either side, and is held for
      // 0, 1 or 2 seconds.
      strafeH = RandomSign() * (0.0625f + float(Random15() % 6) * 0.0375f);
      strafeV = 0;
    }
  }
  control->Str = strafeH;
  control->VStr = strafeV;
}

// Returns whether the ship is dodging after this update. Losing life opens a window of
// kEvadeWindow seconds during which each tick turns evading back on; a near steer point or a wall
// can still cancel it for that tick.
bool cAIVehicleControl::EvadeWhenHit() {
  if (!evadeEnabled) {
    ResetEvade();
    return false;
  }
  strafeTime += dt;
  evadeTime += dt;
  strafeTick.Step(dt);
  float length;
  while (strafeTick.Expired(&length)) {
    const bool windowOver = evadeTime >= evadeDuration;
    // Once the window has run out, one tick in 25 starts a new one without a hit. The random
    // number is only drawn when the window is over.
    const bool lucky = windowOver && Random15() % 25 == 0;
    if (windowOver && entity->Life == lifeSnapshot && !lucky) {
      strafeH = 0;
      evading = false;
    } else {
      evading = true;
      if (entity->Life < lifeSnapshot || lucky) {
        evadeTime = 0;
        evadeDuration = kEvadeWindow;
        // Puts the timer past its limit so that a new strafe direction is chosen on this same
        // tick, unless the steer point or a wall cancels the dodge below.
        strafeTime = strafeDuration + 1;
      }
    }
    lifeSnapshot = entity->Life;
    Vector3 d;
    if (evading && d.Sub(steerPoint, Position()).LengthSq() < kEvadeSteerReachSq) {
      strafeH = 0;
      evading = false;
    }
    if (evading) {
      if (WallAhead(*entity, Position(), radius)) {
        strafeH = 0;
        // Restarting the timer leaves the ship without strafe for strafeDuration, even though the
        // open window sets evading again on the next tick.
        strafeTime = 0;
        evading = false;
      } else if (strafeTime > strafeDuration) {
        strafeTime = 0;
        strafeDuration = 0.5f + float(Random15() % 101) * 0.01f;
        // Goes against the current strafe, so the dodge swings from side to side every 0.5 to 1.5
        // seconds. Only a ship that isn't strafing picks its side at random.
        strafeH = control->Str < 0 ? 1.0f : control->Str > 0 ? -1.0f : RandomSign();
      }
    }
    strafeV = 0;
    control->Str = strafeH;
    control->VStr = strafeV;
  }
  return evading;
}

void cAIVehicleControl::ChaseDodge() {
  Entity* target = Target();
  if (!target) return;
  strafeTime += dt;
  strafeTick.Step(dt);
  float length;
  while (strafeTick.Expired(&length)) {
    Vector3 d;
    const float distance = d.Sub(target->GetPosition(), Position()).Length();
    // Dodges only in a band around the chase distances. Closer than half of chaseNear, or beyond
    // chaseFar, the strafe is cleared.
    if (chaseNear / 2 < distance && distance < chaseFar) {
      if (WallAhead(*entity, Position(), radius)) strafeH = -control->Str;
      if (strafeTime > strafeDuration) {
        const float v = ctrBehav.MAX_VEL_STRAFE;
        strafeTime = 0;
        // The + 1 lets the longest time itself be drawn. The test beforehand keeps a setting of -1
        // from making the divisor zero.
        strafeDuration = ctrBehav.MAX_TIME_STRAFE > 0 ? float(Random15() % (ctrBehav.MAX_TIME_STRAFE + 1)) : 0;
        // With v = 1 the size is 0.25 to 1.0 in steps of 0.15, so MAX_VEL_STRAFE is the upper
        // limit.
        strafeH = RandomSign() * (float(Random15() % 6) * (v * 0.75f * 0.2f) + v * 0.25f);
        strafeV = 0;
      }
    } else {
      strafeH = strafeV = 0;
      strafeTime = 0;
    }
  }
  control->Str = strafeH;
  control->VStr = strafeV;
}

// Keeps the speed but points the velocity along the nose, which removes sideways drift.
void cAIVehicleControl::KeepVelocityOnNose() {
  const float speed = Speed();
  if (speed <= 0) return;
  const Vector3 f = Forward();
  entity->SetVel(Vector3{f.x * speed, f.y * speed, f.z * speed});
}

// Indoors the level is its sectors, and a sector reaches no higher than its
// mesh: a room open to the sky ends at the top of its walls. A pilot never
// rises past that (less its ship's radius), whatever its chase, dodge or a
// push from a wall would make of its climb; above it, it sinks back. A
// sector whose mesh is no more than its floor (no room for the ship between
// its bottom and top) sets no ceiling.
void cAIVehicleControl::KeepUnderSectorTop() {
  if (gvIsMapOutDoor.value != 0 || dt <= 0) return;
  const Vector3& p = Position();
  float bottom, top;
  if (!GetWorldSectorHeights(GetWorldSector(p), &bottom, &top)) return;
  const float limit = top - radius;
  if (limit <= bottom + radius) return;
  Vector3 v = entity->GetVelocity();
  // The climb speed that just reaches the limit in this update. 5 units below it with dt 0.05
  // allows 100; 60 units above it gives -1200, held to -kSinkSpeed so the ship isn't thrown down.
  const float rise = std::max((limit - p.y) / dt, -kSinkSpeed);
  if (v.y <= rise) return;
  v.y = rise;
  entity->SetVel(v);
}

// Picks the throttle from the way to the steer point: cruise by default, less before a bend or
// when the nose is off the objective, zero once inside the radius of an objective it must stop at.
void cAIVehicleControl::Throttle() {
  if (objectiveBlocked) {
    control->Acc = 0;
    return;
  }
  Vector3 d;
  const float dT = d.Sub(steerPoint, Position()).Length();
  const bool atObjective = Vector3::Equal(steerPoint, objective);
  // The angle the objective's radius fills as seen from the ship. It widens on approach, so less
  // exact aim is needed close by.
  const float cone = atObjective ? std::atan2(objectiveRadius, dT) : 0.0f;
  // Rounding can push the dot product slightly past 1, where acos gives NaN, hence the clamp.
  const float angle = std::acos(std::clamp(Vector3::Dot(Forward(), UnitOf(d)), -1.0f, 1.0f));
  bool use = false, curve = false;
  float value = 0;
  const float speed = Speed();
  if (atObjective) {
    if (stopAtObjective) {
      if (dT < objectiveRadius) use = curve = true;
    } else if (dT < gvDistBrakeObjAI.value) {
      KeepVelocityOnNose();
      if (braking) {
        // Braking starts when the angle passes the cone but ends only at 0.9 of it, so it doesn't
        // flicker at the edge. Until then the throttle drops by gvDecVelBrakeAI on each update,
        // down to 0.
        if (angle > 0.9f * cone) {
          brakeThrottle = std::max(0.0f, brakeThrottle - gvDecVelBrakeAI.value);
          use = true;
          value = brakeThrottle;
        } else {
          braking = false;
        }
      } else if (angle > cone) {
        brakeThrottle = cruiseThrottle;
        braking = true;
      }
    }
  } else {
    if (ctrBehav.CONTROL_BRAKE >= 1 && speed > gvVelTurnAI.value && dT / speed < gvTimeReactTurnAI.value) {
      curve = true;
      // Throttle falls with the time left to the bend: 500 units at speed 1000 is 0.5 s, and with
      // a reaction time of 2 s that gives 0.25. The speed test comes first and guards the
      // division.
      value = dT / speed / gvTimeReactTurnAI.value;
    }
    braking = true;
  }
  if (ctrBehav.CONTROL_BRAKE == 0) control->Acc = use ? value : cruiseThrottle;
  else if (ctrBehav.CONTROL_BRAKE == 1) control->Acc = use || curve ? value : cruiseThrottle;
  if (!driftAllowed) KeepVelocityOnNose();
  // At the objective, pointing within its cone is enough to boost; otherwise the point must be far
  // off and within kBoostCone of the nose.
  control->boost = entity->BoostWait == 0 && boostAllowed &&
                   ((atObjective && angle < cone) || (dT > gvDistBoostAI.value && angle < kBoostCone));
}

// Holds the ship between chaseNear and chaseFar by reversing or advancing. Once started, either
// move goes on to the midpoint, so the ship doesn't dither at a limit. With limits 1000 and 3000,
// a ship at 900 backs at full throttle, at 1500 still backs at 0.5, and stops at 2000.
void cAIVehicleControl::ChaseThrottleDirect() {
  Entity* target = Target();
  if (!target) return;
  braking = false;
  Vector3 d;
  const float distance = d.Sub(target->GetPosition(), Position()).Length();
  const float mid = 0.5f * (chaseNear + chaseFar);
  if (distance < chaseNear || (retreating && distance < mid)) {
    control->Acc = -std::clamp((mid - distance) / (mid - chaseNear), 0.0f, 1.0f);
    retreating = true;
  } else if (distance > chaseFar || (approaching && distance > mid)) {
    control->Acc = std::clamp((distance - mid) / (chaseFar - mid), 0.0f, 1.0f);
    approaching = true;
  } else {
    control->Acc = 0;
    retreating = approaching = false;
  }
  Vector3 toSteer;
  toSteer.Sub(steerPoint, Position());
  const float angle = std::acos(std::clamp(Vector3::Dot(Forward(), UnitOf(toSteer)), -1.0f, 1.0f));
  Vector3 targetVelocity{0, 0, 0};
  if (Obj* body = dynamic_cast<Obj*>(target)) body->GetVel(targetVelocity);
  // Compares speeds only, without direction. A low or negative value allows the boost at once,
  // which also keeps the division below from meeting zero.
  const float closing = Speed() - targetVelocity.Length();
  control->boost = entity->BoostWait == 0 && angle < kBoostCone && distance > gvDistBoostAI.value &&
                   (closing <= kChaseSlowClosing || distance / closing > gvTimeMaxReachBoostAI.value);
}

void cAIVehicleControl::ChaseThrottlePath() {
  if (objectiveBlocked) {
    control->Acc = 0;
    return;
  }
  Entity* target = Target();
  Vector3 d;
  // Throttle shrinks with the distance to the target: 1500 units with chaseFar 3000 gives 0.5. It
  // is stored in the member, so Throttle sees it too, and stays as it was when there is no target.
  if (target) cruiseThrottle = std::min(1.0f, d.Sub(target->GetPosition(), Position()).Length() / chaseFar);
  const float dT = d.Sub(steerPoint, Position()).Length();
  const bool atObjective = Vector3::Equal(steerPoint, objective);
  const float angle = std::acos(std::clamp(Vector3::Dot(Forward(), UnitOf(d)), -1.0f, 1.0f));
  const float speed = Speed();
  bool curve = false;
  float value = 0;
  if (ctrBehav.CONTROL_BRAKE <= 0 || atObjective) {
    if (atObjective && dT < gvDistBrakeObjAI.value) KeepVelocityOnNose();
  } else if (speed > gvVelTurnAI.value && dT / speed < gvTimeReactTurnAI.value) {
    curve = true;
    value = dT / speed / gvTimeReactTurnAI.value;
  }
  if (ctrBehav.CONTROL_BRAKE == 0) control->Acc = cruiseThrottle;
  else if (ctrBehav.CONTROL_BRAKE == 1) control->Acc = curve ? value : cruiseThrottle;
  control->boost =
      entity->BoostWait == 0 && boostAllowed && dT > gvDistBoostAI.value && angle < kBoostCone;
}

void cAIVehicleControl::DebugDraw() {
  if (gvShowPathAI.value > 0) {
    for (const auto& segment : corridor) DebugLine(segment[0], segment[1], 0xFFFF0000);
    const Vector3& p = Position();
    const Vector3 f = Forward();
    DebugLine(p, Vector3{p.x + 1000 * f.x, p.y + 1000 * f.y, p.z + 1000 * f.z}, 0xFFFF00FF);
    if (!IsUnset(steerPoint)) DebugLine(p, steerPoint, 0xFF00FFFF);
    if (Speed() > 100) {
      const Vector3 v = UnitOf(entity->GetVelocity());
      DebugLine(p, Vector3{p.x + 1000 * v.x, p.y + 1000 * v.y, p.z + 1000 * v.z}, 0xFFFFFF00);
    }
    const Vector3* last = nullptr;
    for (const Vector3& point : route) {
      DebugSphere(point, 50, 0xFFFFFFFF, 2, 2);
      // Equal neighbours in the route are not joined, as the line would have no length.
      if (last && !Vector3::Equal(*last, point)) DebugLine(*last, point, 0xFFFFFFFF);
      last = &point;
    }
  }
  if (gvShowVehAI.Str()[0] && strcasecmp(gvShowVehAI.Str(), entity->GetName()) == 0) {
    constexpr D3DCOLOR kWhite = 0xFFFFFF, kYellow = 0xFFFF00;
    EngineDebugText(2, 10, 10, 0, kWhite, "ENTIDAD: %s", entity->GetName());
    // Speeds are in cm/s, so 0.036 converts to km/h: 1000 becomes 36.
    EngineDebugText(2, 10, 30, 0, kYellow, "Velocity (Km/h): %.2f", double(Speed() * 0.036f));
    EngineDebugText(2, 10, 50, 0, kYellow, "Control Turn Horizontal: %.2f", double(control->HRot));
    EngineDebugText(2, 10, 70, 0, kYellow, "Control Turn Vertical: %.2f", double(control->VRot));
    EngineDebugText(2, 10, 90, 0, kYellow, "Control Strafe Horizontal: %.2f", double(control->Str));
    EngineDebugText(2, 10, 110, 0, kYellow, "Control Strafe Vertical: %.2f", double(control->VStr));
    EngineDebugText(2, 10, 130, 0, kYellow, "Control Acceleration: %.2f", double(control->Acc));
    EngineDebugText(2, 10, 150, 0, kYellow, "Control Boost: %s", control->boost ? "ACTIVO" : "INACTIVO");
  }
}
