// The ship's named attributes: the prefixes that route a name to a part, the
// ship's own names, and the rest falling through to the life-bearing object.
#include "game/entities/AttributeAccess.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"

#include <cmath>
#include <cstring>

namespace {

// The rest of the name after a prefix, or null.
const char* After(const char* name, const char* prefix) {
  const size_t n = std::strlen(prefix);
  // The result points into name itself, so it lives no longer than name does. A name equal to the
  // prefix gives an empty rest, not null.
  return std::strncmp(name, prefix, n) == 0 ? name + n : nullptr;
}

} // namespace

// Reads or writes one of the ship's own integers through value. False means either an unknown name
// or a direction the attribute does not support, and GetSetInt then offers the name to WithLife.
bool Car::OwnInt(const char* name, int* value, bool set) {
  if (IsAttribute(name, "FixedModel")) AccessFlag(FixedModel, value, set);
  else if (IsAttribute(name, "Money")) Access(Money, value, set);
  else if (IsAttribute(name, "SpeedKmH")) {
    // Read-only: the factor is 1/28 and the cast drops the fraction, so a Speed of 2800 reads as
    // 100.
    if (set) return false;
    *value = static_cast<int>(Speed * 0.035714287f);
  } else if (IsAttribute(name, "AvoidCrash")) {
    // A write-only trigger: a nonzero value makes the present velocity the new base of the crash
    // measure, so a speed change made just before is not taken for a crash.
    if (!set || *value == 0) return false;
    AvoidCrash();
  } else if (IsAttribute(name, "isInit")) AccessFlag(isInit, value, set);
  else if (IsAttribute(name, "LaunchTaunts")) {
    if (set) LaunchTaunts = *value > 0;
    else *value = LaunchTaunts ? 1 : 0;
  } else if (IsAttribute(name, "ForceVel")) {
    if (!set) return false;
    SetForceVel(*value != 0);
  } else if (IsAttribute(name, "ForceAll")) {
    if (!set) return false;
    SetForceAll(*value != 0);
  } else if (IsAttribute(name, "MinLife")) Access(MinLife, value, set);
  else if (IsAttribute(name, "MaxLife")) Access(MaxLife, value, set);
  else if (IsAttribute(name, "UsrControl")) {
    if (set) SetUserIndex(*value);
    else *value = UsrControl;
  } else if (IsAttribute(name, "isBoost")) {
    // A replicated ship's boost is the server's.
    if (!set) *value = BoostWait == 0 ? 1 : 0;
    else if (!IsNetShip()) BoostWait = *value != 0 ? 0 : BoostTime;
  } else if (IsAttribute(name, "BoostDeact")) {
    // On a replicated ship a write is dropped but still counts as handled, so it does not go on to
    // WithLife.
    if (!set || !IsNetShip()) AccessFlag(BoostDeact, value, set);
  } else return false;
  return true;
}

// The order decides who owns a name: weapons and motors are asked before the ship's own names, and
// WithLife comes last.
bool Car::GetSetInt(const char* name, int* value, bool set) {
  if (!name || !*name) return false;
  // A "Traf_" name ends here: when traffic_ refuses the rest, no other part is tried.
  if (const char* rest = After(name, "Traf_")) return traffic_.GetSetInt(rest, value, set);
  if (weapons_.GetSetInt(name, value, set)) return true;
  if (motors_.GetSetInt(name, value, set)) return true;
  // The result of AddPilotAnim is not passed on, so a refused animation still counts as handled.
  // Reads of this name continue below.
  if (set && IsAttribute(name, "AnmP0")) {
    AddPilotAnim(0, *value);
    return true;
  }
  if (OwnInt(name, value, set)) return true;
  return WithLife::GetSetInt(name, value, set);
}

// Turns the name into a field pointer, so that one read path and one write path with the same
// checks serve all these fields.
bool Car::OwnFloat(const char* name, double* value, bool set) {
  float* field = IsAttribute(name, "FxBoostEngineTime") ? &FxBoostEngineTime
                 : IsAttribute(name, "VerticalBalance") ? &VerticalBalance
                 : IsAttribute(name, "BoostTime")       ? &BoostTime
                 : IsAttribute(name, "FxEngineTime")    ? &FxEngineTime
                 : IsAttribute(name, "EMICounter")      ? &EMICounter
                 : IsAttribute(name, "MotorDCnt")       ? &MotorDCnt
                 : IsAttribute(name, "MaxSpeed")        ? &MaxSpeed
                 : IsAttribute(name, "Fric")            ? &Fric
                 : IsAttribute(name, "TrustTime")       ? &TrustTime
                                                        : nullptr;
  if (!field) return false;
  // UpdateTrust derives these two from engine, style, mass and life, so they are brought up to
  // date before the read.
  if (!set && (field == &MaxSpeed || field == &Fric)) UpdateTrust();
  if (!set) {
    *value = *field;
    return true;
  }
  // A value that is no number would spread through the whole flight.
  if (!std::isfinite(*value)) {
    LogError("ERROR : %s.%s : %g is no number\n", GetName(), name, *value);
    // True although nothing was stored: the name is known, and false would pass the bad value on
    // to the cannon and WithLife.
    return true;
  }
  // A replicated ship keeps the server's recharge time against short ones.
  if (field == &BoostTime && *value < 2 && IsNetShip()) return true;
  *field = static_cast<float>(*value);
  return true;
}

bool Car::GetSetFloat(const char* name, double* value, bool set) {
  if (!name || !*name) return false;
  // Unlike "Traf_", a name with this prefix that control_ does not know goes on, under its full
  // name, to the parts below. "Can_" works the same way.
  if (const char* rest = After(name, "InCtrl_"))
    if (control_.GetSetFloat(rest, value, set)) return true;
  if (const char* rest = After(name, "Traf_")) return traffic_.GetSetFloat(rest, value, set);
  if (weapons_.GetSetFloat(name, value, set)) return true;
  if (motors_.GetSetFloat(name, value, set)) return true;
  if (OwnFloat(name, value, set)) return true;
  if (const char* rest = After(name, "Can_"))
    if (cannon_.GetSetFloat(rest, value, set)) return true;
  // These values are computed, so they can only be read here; a write to one of them falls through
  // to WithLife.
  if (!set) {
    float* derived = IsAttribute(name, "StrTrust")    ? &StrTrust
                     : IsAttribute(name, "BackTrust") ? &BackTrust
                     : IsAttribute(name, "FrwTrust")  ? &FrwTrust
                     : IsAttribute(name, "AcMass")    ? &AcMass
                                                      : nullptr;
    if (derived) {
      // derived points at the member itself, so the read after this call picks up the fresh
      // result.
      UpdateTrust();
      *value = *derived;
      return true;
    }
    if (IsAttribute(name, "Speed")) {
      *value = Speed;
      return true;
    }
  }
  if (IsAttribute(name, "WRadius")) {
    // The radius is used for the sphere moved against the map, so it must be finite and not
    // negative; 0 is accepted. A refused value keeps the old radius and still counts as handled.
    if (!set) *value = WRadius;
    else if (std::isfinite(*value) && *value >= 0) WRadius = static_cast<float>(*value);
    else LogError("ERROR : %s.WRadius : %g is no radius\n", GetName(), *value);
    return true;
  }
  if (IsAttribute(name, "Style") || IsAttribute(name, "Engine")) {
    float& field = IsAttribute(name, "Style") ? Style : Engine;
    if (!set) {
      *value = field;
      return true;
    }
    if (!std::isfinite(*value)) {
      LogError("ERROR : %s.%s : %g is no number\n", GetName(), name, *value);
      return true;
    }
    field = static_cast<float>(*value);
    // Both fields feed UpdateTrust, so top speed, friction and thrust must follow at once: with
    // Engine 5000, intact motors and Style raised from 0 to 300, MaxSpeed goes from 5000 to 5300.
    UpdateTrust();
    return true;
  }
  return WithLife::GetSetFloat(name, value, set);
}

bool Car::GetSetString(const char* name, const char** value, bool set) {
  if (!name || !*name) return false;
  if (const char* rest = After(name, "Traf_")) return traffic_.GetSetString(rest, value, set);
  // Only the read is answered here; a write of the model name passes through the parts below and
  // ends at WithLife.
  if (IsAttribute(name, "Model") && !set) {
    *value = Model;
    return true;
  }
  if (weapons_.GetSetString(name, value, set)) return true;
  if (motors_.GetSetString(name, value, set)) return true;
  if (PilotString(name, value, set)) return true;
  if (IsAttribute(name, "Target")) {
    if (set) targets_.SetTarget(*value);
    else *value = targets_.GetTarget();
    return true;
  }
  if (const char* rest = After(name, "Can_"))
    if (cannon_.GetSetString(rest, value, set)) return true;
  return WithLife::GetSetString(name, value, set);
}

bool Car::GetSetVector(const char* name, double* x, double* y, double* z, bool set) {
  if (!name || !*name) return false;
  // Checked before any part sees the vector, so one infinite or NaN component refuses all three.
  // Unlike GetSetFloat, this returns false. Reads skip the test because x, y and z are then only
  // outputs.
  if (set && !(std::isfinite(*x) && std::isfinite(*y) && std::isfinite(*z))) {
    LogError("ERROR : %s.%s : (%g, %g, %g) is no vector\n", GetName(), name, *x, *y, *z);
    return false;
  }
  if (const char* rest = After(name, "Traf_")) return traffic_.GetSetVector(rest, x, y, z, set);
  if (weapons_.GetSetVector(name, x, y, z, set)) return true;
  if (motors_.GetSetVector(name, x, y, z, set)) return true;
  // The pilot's position and angles follow from the ship model, so they can be read but not
  // written.
  if (!set && PilotVector(name, x, y, z)) return true;
  return WithLife::GetSetVector(name, x, y, z, set);
}
