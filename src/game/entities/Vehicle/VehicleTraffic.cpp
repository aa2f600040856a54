/*
 * Moves a ship's sphere either along a traffic lane or, when the lane is inactive, as an ordinary
 * slide against the map. MoveSphere limits the step to the lane speed, lets it pass untested near
 * the segment Begin-End and otherwise hands it to the world slide, leaving in slid_ which of the
 * two happened. The GetSet methods expose the lane's settings by attribute name, one method per
 * value type.
 */
#include "game/entities/Vehicle/VehicleTraffic.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Entity.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Check.h"

#include <cmath>
#include <strings.h>

GVarFloat gvTrafficSpeed("TrafficSpeed", 0, 5600.0f, "Terminal speed for the traffic");
GVarFloat gvHTrafficCapsule("HTrafficCapsule", 0, 6000.0f, "Heavy Radius of the Traffic Segment");
GVarFloat gvMTrafficCapsule("MTrafficCapsule", 0, 4000.0f, "Medium Radius of the Traffic Segment");
GVarFloat gvHNTrafficCapsule("HNTrafficCapsule", 0, 3500.0f, "Mixed Heavy/Normal Radius of the Traffic Segment");
GVarFloat gvMNTrafficCapsule("MNTrafficCapsule", 0, 2500.0f, "Mixed Medium/Normal Radius of the Traffic Segment");
GVarFloat gvNTrafficCapsule("NTrafficCapsule", 0, 2500.0f, "Normal Radius of the Traffic Segment");
GVarFloat gvSTrafficCapsule("STrafficCapsule", 0, 1500.0f, "Small/Minimal Radius of the Traffic Segment");
GVarInt gvUseTrafficCollisionSkip("UseTrafficCollisionSkip", 0, 1, "1 if uses 0 if not");

namespace {

// Indexed by the Weight enum, so the order must match it.
const char* const kWeightNames[] = {"Light", "Medium", "Heavy"};

} // namespace

void VehicleTraffic::Init(Car* ship) {
  CheckText(parent_ == nullptr, "Parent==NULL");
  parent_ = ship;
}

// The lane's width by the ship's weight class; the tracks' own radius joins
// when traffic AI drives the ship.
float VehicleTraffic::CapsuleRadius(float radius) const {
  // Light and any value outside the enum take the normal width. A medium ship with radius 300 gets
  // 4300 at the default setting.
  switch (Type) {
  case kMedium: return radius + gvMTrafficCapsule.value;
  case kHeavy: return radius + gvHTrafficCapsule.value;
  default: return radius + gvNTrafficCapsule.value;
  }
}

bool VehicleTraffic::MoveSphere(const Vector3& from, const Vector3& to, float radius, Vector3& out, float speed,
                                SphereCollisionCache* cache) {
  // The target is taken over untested and slid_ keeps the result of the move before.
  if (ignoreCollision_) {
    out = to;
    return false;
  }
  bool cut = false;
  Vector3 target = to;
  if (active_) {
    slid_ = false;
    const float capsule = CapsuleRadius(radius);
    // Shortens the step in proportion: at speed 11200 in a 5600 lane the factor is 0.5 and the
    // ship covers half the way. This counts as a cut even if nothing is hit.
    if (speed > Speed) {
      Vector3 d;
      d.Sub(to, from);
      target.Add(from, d.Scale(d, Speed / speed));
      cut = true;
    }
    // Set before the capsule test, because a move inside the lane returns without the slide that
    // would fill it.
    out = target;
    // Squared values on both sides save the root.
    if (PointSegmentDistanceSq(Begin, End, to, nullptr) <= capsule * capsule) return cut;
  }
  // Reached by inactive ships and by those outside the capsule; the slide starts from the already
  // shortened target.
  slid_ = true;
  const bool hit = WorldSphereCollisionSlide(&from, &target, radius, &out, cache);
  return cut || hit;
}

bool VehicleTraffic::AllowsEntityCollision() const {
  if (!active_) return true;
  // No AI in this build says it drives in a traffic state, so a ship with an
  // AI object keeps colliding.
  const bool laneTraffic = !parent_ || !parent_->GetAI();
  // Only an active ship without an AI object skips the sweep, and only while the variable is on.
  return !(laneTraffic && gvUseTrafficCollisionSkip.value != 0);
}

// False means that the name is not handled here and value is left untouched; the other GetSet
// methods answer an unknown name the same way.
bool VehicleTraffic::GetSetInt(const char* name, int* value, bool set) {
  if (!IsAttribute(name, "Active")) return false;
  if (set) active_ = *value != 0;
  else *value = active_ ? 1 : 0;
  return true;
}

// A value that is infinite or not a number is ignored, yet the answer is still true because the
// name was recognised.
bool VehicleTraffic::GetSetFloat(const char* name, double* value, bool set) {
  if (!IsAttribute(name, "Speed")) return false;
  if (!set) *value = Speed;
  else if (std::isfinite(*value)) Speed = static_cast<float>(*value);
  return true;
}

// Reading hands out a pointer to constant text, which the caller must not free. Writing ignores
// case, and an unknown weight name returns false with Type unchanged.
bool VehicleTraffic::GetSetString(const char* name, const char** value, bool set) {
  if (!IsAttribute(name, "Type")) return false;
  if (!set) {
    *value = Type >= kLight && Type <= kHeavy ? kWeightNames[Type] : "[Error]";
    return true;
  }
  for (int weight = kLight; weight <= kHeavy; ++weight)
    if (strcasecmp(*value, kWeightNames[weight]) == 0) {
      Type = weight;
      return true;
    }
  return false;
}

bool VehicleTraffic::GetSetVector(const char* name, double* x, double* y, double* z, bool set) {
  // Picks the end of the lane by name, so reading and writing share one path for both points.
  Vector3* field = IsAttribute(name, "Begin") ? &Begin : IsAttribute(name, "End") ? &End : nullptr;
  if (!field) return false;
  if (set) field->Set(static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z));
  else {
    *x = field->x;
    *y = field->y;
    *z = field->z;
  }
  return true;
}
