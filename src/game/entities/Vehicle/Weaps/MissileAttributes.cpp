// The missile's script attributes; its own names first, then the
// life-bearing entity's.
#include "game/entities/AttributeAccess.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/Vehicle/Weaps/MissileShared.h"
#include "game/global/StrUtil.h"

#include <cmath>
#include <strings.h>

namespace {

constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;
// Indexed by HitKind and MoveType, so the order of both tables must follow the enums.
const char* const kHitTypes[] = {"None", "Hit", "InOut", "Inside"};
const char* const kMoveTypes[] = {"Linear", "Dumb", "Cloud", "Fall"};

// The index of a name in a list of four, any case; -1 when absent.
int IndexOf(const char* const (&names)[4], const char* name) {
  for (int i = 0; i < 4; ++i)
    if (strcasecmp(names[i], name) == 0) return i;
  return -1;
}

} // namespace

// False means that the attribute is unknown or cannot be used in the direction asked for. Names
// not found here go on to WithLife.
bool Missile::GetSetInt(const char* attr, int* value, bool set) {
  if (!attr) return false;
  if (IsAttribute(attr, "HideMain")) {
    if (set) SetHideMain(*value != 0);
    else *value = HideMain ? 1 : 0;
  } else if (IsAttribute(attr, "AddToSwarm")) {
    // Write only: the value is a change to the count, and a negative one takes bees away.
    if (!set) return false;
    AddBees(*value);
  } else if (IsAttribute(attr, "nSwarm")) {
    // Goes through SetSwarmCount so that bees are taken from the pool or given back along with the
    // count.
    if (set) SetSwarmCount(*value);
    else *value = nSwarm;
  } else if (IsAttribute(attr, "NetnSwarm")) {
    // Read only, since the count comes with the network record.
    if (set) return false;
    *value = GetSwarmCount();
  } else if (IsAttribute(attr, "FallOutAtmosphere")) {
    AccessFlag(FallOutAtmosphere, value, set);
  } else if (IsAttribute(attr, "HiddenSwarm")) {
    if (set) SetHiddenSwarm(*value != 0);
    else *value = HiddenSwarm ? 1 : 0;
  } else if (IsAttribute(attr, "NoWorldHit")) {
    AccessFlag(NoWorldHit, value, set);
  } else {
    return WithLife::GetSetInt(attr, value, set);
  }
  return true;
}

// Finds the field first, so that the plain floats share one read, one check and one write below.
bool Missile::GetSetFloat(const char* attr, double* value, bool set) {
  if (!attr) return false;
  float* field = nullptr;
  if (IsAttribute(attr, "SwDthTime")) field = &SwDthTime;
  else if (IsAttribute(attr, "RadiusGrow")) field = &RadiusGrow;
  else if (IsAttribute(attr, "TopRadius")) field = &TopRadius;
  else if (IsAttribute(attr, "Radius")) field = &Radius;
  else if (IsAttribute(attr, "SwarmSpeed")) field = &SwarmSpeed;
  else if (IsAttribute(attr, "LifeTime")) field = &LifeTime;
  else if (IsAttribute(attr, "Speed")) field = &Speed;
  // Handled apart from the other fields because of its change of units.
  if (IsAttribute(attr, "TurnSpeed")) {
    if (!set) *value = TurnSpeed * kDegrees;
    else if (missile_detail::Finite(static_cast<float>(*value), GetName(), attr))
      TurnSpeed = static_cast<float>(*value * kRadians);
    return true;
  }
  if (!field) return WithLife::GetSetFloat(attr, value, set);
  if (!set) {
    *value = *field;
    return true;
  }
  // A refused value still returns true: the attribute was recognised, and only its value is
  // dropped. The test is made on the float, so a double too large for one is refused as well.
  if (!missile_detail::Finite(static_cast<float>(*value), GetName(), attr)) return true;
  *field = static_cast<float>(*value);
  // Velocity is derived from Speed and would otherwise keep the old length.
  if (field == &Speed) UpdateVelocity();
  return true;
}

bool Missile::GetSetString(const char* attr, const char** value, bool set) {
  if (!attr) return false;
  if (IsAttribute(attr, "OnBeeDeath") || IsAttribute(attr, "OnHit")) {
    const bool bee = IsAttribute(attr, "OnBeeDeath");
    if (set) (bee ? OnBeeDeath : OnHit).SetFunc(*value);
    else *value = bee ? "<OnBeeDeath> function" : "<OnHit> function";
    return true;
  }
  // SetHitType takes any int, so a type outside the table reads as an empty string.
  if (IsAttribute(attr, "HitType")) {
    if (!set) {
      *value = HitType >= 0 && HitType < 4 ? kHitTypes[HitType] : "";
      return true;
    }
    const int type = IndexOf(kHitTypes, *value);
    if (type < 0) return false;
    // Set through the method, not the field, so that leaving InOut sends its leave reports.
    SetHitType(type);
    return true;
  }
  if (IsAttribute(attr, "Type")) {
    if (!set) {
      *value = kMoveTypes[Type];
      return true;
    }
    const int type = IndexOf(kMoveTypes, *value);
    if (type < 0) return false;
    Type = type;
    return true;
  }
  // Reading hands out the missile's own buffer, so the text changes with the next write to it. A
  // null written clears the name.
  if (IsAttribute(attr, "Parent") || IsAttribute(attr, "Target")) {
    char* text = IsAttribute(attr, "Parent") ? Parent : Target;
    if (set) StrCopy(text, *value ? *value : "", kTextSize);
    else *value = text;
    return true;
  }
  return WithLife::GetSetString(attr, value, set);
}

bool Missile::GetSetVector(const char* attr, double* x, double* y, double* z, bool set) {
  // An empty name is turned down before the base class sees it.
  return attr && *attr && WithLife::GetSetVector(attr, x, y, z, set);
}
