/*
 * Keeps a ship's aim as two angles measured from the centre of its camera view, and turns them
 * back into a world point on request. Update picks a target and moves the angles as the status
 * asks, first saving the old angles, the world time and the step length. GetAimPoint blends from
 * the old angles to the new ones with those saved values, so the point moves smoothly between
 * steps. Angles are held in radians, while the attribute functions take and give degrees.
 */
#include "game/entities/Vehicle/VehicleCannon.h"

#include "game/entities/Vehicle/AimedVehicle.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

const char* const kStatusNames[VehicleCannon::kStatusCount] = {"Off", "Search", "Select", "Keep", "Magnet"};
constexpr double kRadToDegrees = 57.29577951308232;
constexpr float kNothingAimed = 10;

float WorldTime() { return g_World ? g_World->GetTime() : 0; }

} // namespace

// The cosine is stored beside the angle because Update compares it with the search's alignment; a
// limit of 0.05 gives about 0.99875. Writing AngLimit alone would leave the two tests in Update
// using different cones.
void VehicleCannon::SetAngLimit(float angle) {
  AngLimit = angle;
  cosLimit = std::cos(angle);
}

void VehicleCannon::ClearAim(float dt) {
  prevX = aimX;
  prevY = aimY;
  duration = dt;
  startTime = WorldTime();
  aimX = aimY = 0;
  target.Unlink();
  distance = kNothingAimed;
}

void VehicleCannon::Update(Car& ship, float dt) {
  if (!enabled || ship.IsUnderEMI()) {
    ClearAim(dt);
    return;
  }
  // The cone grows or shrinks by DeltaAng per second between LoAng and HiAng, and HiAng wins if
  // the two are crossed. With a DeltaAng of zero the limit is not clamped at all.
  if (DeltaAng != 0) SetAngLimit(std::min(std::max(AngLimit + dt * DeltaAng, LoAng), HiAng));
  prevX = aimX;
  prevY = aimY;
  duration = dt;
  startTime = WorldTime();
  distance = kNothingAimed;
  // The angles and the target stay as they were. The old angles were just made equal to the new
  // ones, so the blend in GetAimPoint stands still.
  if (status == Keep) return;
  if (status == Off) {
    aimX = aimY = 0;
    target.Unlink();
    return;
  }
  float align = 0, found = 0;
  Car* t = FindAimedVehicle(&ship, DistLimit, &align, &found, 1, cosLimit);
  if (!t && !ship.GetAI()) t = FindAimedVehicle(&ship, DistLimit, &align, &found, 2, cosLimit);
  // An alignment equal to the limit is refused too, and so is one that is not a number, since the
  // comparison is negated.
  if (t && !(align > cosLimit)) t = nullptr;
  float ax = 0, ay = 0;
  if (t) {
    Vector3 p, a, d;
    ship.GetCamView(p, a);
    d.Sub(t->GetPosition(), p);
    const float length = d.Length();
    // Turning the direction into the camera's frame makes the resulting angles offsets from the
    // centre of the view.
    InverseRotateEuler(d, a);
    const Vector3 off = DirToAngles(d);
    ax = off.x;
    ay = off.y;
    if (ax * ax + ay * ay > AngLimit * AngLimit) {
      t = nullptr;
      ax = ay = 0;
    } else {
      distance = length;
    }
  }
  target.Set(t);
  const float aSq = ax * ax + ay * ay;
  if (status == Select) {
    // Setting the old angles as well leaves nothing to blend, so the aim jumps to the target at
    // once.
    aimX = prevX = ax;
    aimY = prevY = ay;
  } else if (status == Magnet) {
    if (!t || aSq > AngLimit * AngLimit) {
      aimX = aimY = prevX = prevY = 0;
    } else {
      // The pull fades towards the rim of the cone: with a limit of 0.05 and a target 0.02 off
      // centre, k is 0.6 and the aim moves 0.012.
      const float k = (AngLimit - std::sqrt(aSq)) / AngLimit;
      aimX = ax * k;
      aimY = ay * k;
      distance = found;
    }
  } else {
    float step = dt * Speed;
    if (aSq > 0) {
      const float limitSq = AngLimit * AngLimit;
      // The turn slows only as both the target and the present aim near the rim. With both halfway
      // out, e is 0.75 and the step is scaled by 0.5625.
      const float e = std::max(1 - aSq / limitSq, 1 - (aimX * aimX + aimY * aimY) / limitSq);
      step *= e * e;
    }
    const float dx = ax - aimX, dy = ay - aimY, gap = std::sqrt(dx * dx + dy * dy);
    if (step < gap) {
      aimX += dx / gap * step;
      aimY += dy / gap * step;
    } else {
      aimX = ax;
      aimY = ay;
    }
  }
}

void VehicleCannon::GetAimPoint(Vector3& point, Car& ship) {
  Entity* t = target.Get();
  // A selected or kept ship is followed by its present centre, without the blend. If the link
  // gives no such object, the angles below are used instead.
  if ((status == Select || status == Keep) && t && t->IsType("Obj")) {
    static_cast<Obj*>(t)->GetCenterPos(point);
    return;
  }
  Vector3 p, a;
  ship.GetCamView(p, a);
  // The share of the step that has passed: 0.01 into a step of 0.04 gives 0.25. It stops at 1 when
  // the next Update is late, and a zero duration gives the new aim directly.
  const float f = std::min(duration > 0 ? (WorldTime() - startTime) / duration : 1.0f, 1.0f);
  Vector3 v{0, 0, distance};
  // The aim offset must be applied before the camera's own angles, because it is measured within
  // the view.
  RotatePitchYaw(v, prevX + (aimX - prevX) * f, prevY + (aimY - prevY) * f);
  RotatePitchYaw(v, a.x, a.y);
  point.Add(p, v);
}

bool VehicleCannon::GetSetFloat(const char* name, double* value, bool set) {
  if (IsAttribute(name, "X") || IsAttribute(name, "Y")) {
    if (set) return false;
    *value = (IsAttribute(name, "X") ? aimX : aimY) * kRadToDegrees;
    return true;
  }
  if (IsAttribute(name, "DistLimit")) {
    if (set) DistLimit = static_cast<float>(*value);
    else *value = DistLimit;
    return true;
  }
  float* angle = IsAttribute(name, "Speed")      ? &Speed
                 : IsAttribute(name, "HiAng")    ? &HiAng
                 : IsAttribute(name, "DeltaAng") ? &DeltaAng
                 : IsAttribute(name, "LoAng")    ? &LoAng
                 : IsAttribute(name, "AngLimit") ? &AngLimit
                                                 : nullptr;
  if (!angle) return false;
  if (!set) {
    *value = *angle * kRadToDegrees;
    return true;
  }
  const float radians = static_cast<float>(*value / kRadToDegrees);
  // AngLimit goes through its setter so that the cosine follows; the other angles have nothing
  // derived from them here.
  if (angle == &AngLimit) SetAngLimit(radians);
  else *angle = radians;
  return true;
}

bool VehicleCannon::GetSetString(const char* name, const char** value, bool set) {
  if (IsAttribute(name, "Target")) {
    if (set) return false;
    *value = target.GetName();
    return true;
  }
  if (!IsAttribute(name, "Status")) return false;
  if (!set) {
    *value = status >= 0 && status < kStatusCount ? kStatusNames[status] : "";
    return true;
  }
  // Names match without regard to case. An unknown one is logged and leaves the status unchanged.
  for (int s = 0; s < kStatusCount; ++s)
    if (strcasecmp(*value, kStatusNames[s]) == 0) {
      status = s;
      return true;
    }
  const Car* ship = static_cast<const Car*>(target.GetOwner());
  LogError("ERROR : '%s' invalid value for %s.Can_Status \n", *value, ship ? ship->GetName() : "");
  return false;
}
