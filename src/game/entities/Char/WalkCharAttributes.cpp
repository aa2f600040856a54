// The walking character's named attributes; every other name goes to the
// life-bearing object. Numbers that are no finite value are refused.
#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/entities/AttributeAccess.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"

#include <cmath>
#include <cstring>

namespace {

constexpr char kControlPrefix[] = "InCtrl_";

// Logs the refusal itself, so callers need no message of their own. A false result means the value
// must not be stored.
bool Finite(const char* entity, const char* name, double value) {
  if (std::isfinite(value)) return true;
  LogError("ERROR : '%s' : %s %g is not a number; ignored\n", entity, name, value);
  return false;
}

} // namespace

// Returns whether the name was dealt with here; false makes GetSetInt ask WithLife. The value is
// input on a set and output on a read. Writable names come first, then a set leaves the chain, so
// names placed below that point can be read but not written.
bool WalkChar::OwnInt(const char* name, int* value, bool set) {
  cActCtrl* ctrl = GetActCtrl();
  if (IsAttribute(name, "Money")) Access(Money, value, set);
  else if (IsAttribute(name, "MoneyReward")) Access(MoneyReward, value, set);
  else if (IsAttribute(name, "UsrControl")) {
    if (set) SetUserIndex(*value);
    else *value = userIndex;
  } else if (IsAttribute(name, "DisableControl")) AccessFlag(DisableControl, value, set);
  else if (IsAttribute(name, "AutoSelect")) AccessFlag(AutoSelect, value, set);
  else if (IsAttribute(name, "isFalling")) {
    // Goes through SetFalling because a change of state also starts the fall or landing actions.
    // It has no effect on a class that can fly, or when the state is already the wanted one.
    if (set) SetFalling(*value != 0);
    else *value = isFalling ? 1 : 0;
  } else if (IsAttribute(name, "IgnoreUsrControl")) {
    // Both switching on and switching off run a full Reset, so axes and buttons written earlier
    // through "InCtrl_" are lost.
    if (set) control.SetIgnoreUsrControl(*value != 0);
    else *value = control.IgnoreUsrControl ? 1 : 0;
  } else if (set) {
    return false;
  } else if (IsAttribute(name, "CanFly")) {
    if (!ctrl) return false;
    *value = ctrl->GetClass()->settings.canFly ? 1 : 0;
  } else if (IsAttribute(name, "nBatteries")) *value = GetBatteryCount();
  else if (IsAttribute(name, "AIState")) {
    // Without an AI the read is not answered here and the name passes on to WithLife;
    // ActionPriority does the same when channel 0 has no action.
    if (!GetCharAI()) return false;
    *value = GetCharAI()->GetState();
  } else if (IsAttribute(name, "ActionPriority")) {
    const cAction* current = ctrl ? ctrl->GetChannel(0).action : nullptr;
    if (!current) return false;
    *value = current->priority;
  } else if (IsAttribute(name, "isWalking")) *value = isWalking ? 1 : 0;
  else if (IsAttribute(name, "ActionPress")) *value = control.action ? 1 : 0;
  else if (IsAttribute(name, "UsePress")) *value = control.use ? 1 : 0;
  else return false;
  return true;
}

bool WalkChar::GetSetInt(const char* name, int* value, bool set) {
  if (!name || !*name) return false;
  return OwnInt(name, value, set) || WithLife::GetSetInt(name, value, set);
}

bool WalkChar::OwnFloat(const char* name, double* value, bool set) {
  // A bad number for one of the writable names below is logged and reported as handled, so it does
  // not reach WithLife. A new writable name has to be added to this list too, or its bad numbers
  // skip this refusal.
  if (set && !std::isfinite(*value)) {
    static const char* const kOwn[] = {"EnergyBarDecr", "EnergyBarConstantDecr", "TimeToExtraRelax",
                                       "EnergyToRecharge", "Energy", "FloorDist", "DisplAng", "YModelDisp"};
    for (const char* own : kOwn)
      if (IsAttribute(name, own)) return !Finite(GetName(), name, *value);
    return false;
  }
  // On a read the caller's number is output and is not looked at.
  const float v = set ? static_cast<float>(*value) : 0.0f;
  if (IsAttribute(name, "EnergyBarDecr")) {
    // A script's cost outside the bar would stop the program: refused.
    if (set && !(v >= 0.0f && v <= 1.0f)) {
      // Returns true although nothing was stored: the name is ours, and false would hand the
      // refused cost to WithLife.
      LogError("ERROR : '%s' : EnergyBarDecr %g is outside [0, 1]; ignored\n", GetName(), *value);
      return true;
    }
    if (set) EnergyBarDecr = v;
    else *value = EnergyBarDecr;
  } else if (IsAttribute(name, "EnergyBarConstantDecr")) {
    if (set) EnergyBarConstantDecr = v;
    else *value = EnergyBarConstantDecr;
  } else if (IsAttribute(name, "TimeToExtraRelax")) {
    if (set) TimeToExtraRelax = v;
    else *value = TimeToExtraRelax;
  } else if (IsAttribute(name, "EnergyToRecharge")) {
    // EnergyToRecharge and Energy are two views of the one field EnergyUsed. This one writes it
    // directly with a ceiling of 1, so 1.5 is stored as 1.
    if (set) EnergyUsed = v > 1 ? 1 : v;
    else *value = EnergyUsed;
  } else if (IsAttribute(name, "Energy")) {
    // Energy is the complement: setting 0.25 stores 0.75 as used, and a read gives 1 - 0.75 = 0.25
    // back. A negative energy counts as empty and stores 1.
    if (set) EnergyUsed = v < 0 ? 1 : 1 - v;
    else *value = 1 - EnergyUsed;
  } else if (IsAttribute(name, "FloorDist")) {
    if (set) FloorDist = v;
    else *value = FloorDist;
  } else if (IsAttribute(name, "DisplAng")) {
    // Scripts speak degrees while the field holds radians, so 90 is stored as about 1.5708.
    if (set) DisplAng = v * static_cast<float>(kDegToRad);
    else *value = DisplAng / kDegToRad;
  } else if (IsAttribute(name, "YModelDisp")) {
    if (set) SetYModelDisp(v);
    else *value = YModelDisp;
  } else if (set) {
    return false;
  } else if (IsAttribute(name, "SlidingAndFallingTime")) *value = SlidingAndFallingTime;
  else if (IsAttribute(name, "Battery")) *value = GetBatteryCharge();
  else return false;
  return true;
}

bool WalkChar::GetSetFloat(const char* name, double* value, bool set) {
  if (!name || !*name) return false;
  // The size of the prefix counts its closing zero, hence the - 1: "InCtrl_Walk" reaches the
  // control as "Walk". If the control does not know the rest, the full name goes on through
  // OwnFloat and WithLife.
  if (std::strncmp(name, kControlPrefix, sizeof kControlPrefix - 1) == 0 &&
      control.GetSetFloat(name + sizeof kControlPrefix - 1, value, set))
    return true;
  return OwnFloat(name, value, set) || WithLife::GetSetFloat(name, value, set);
}

bool WalkChar::OwnString(const char* name, const char** value, bool set) {
  // The three callbacks share one path: they can be set but not read, and a null name is passed on
  // as an empty string.
  cPy_Function* callback = IsAttribute(name, "OnEnergyBarFull")   ? &OnEnergyBarFull
                           : IsAttribute(name, "AbortSelectFunc") ? &AbortSelectFunc
                           : IsAttribute(name, "OutSelectFunc")   ? &OutSelectFunc
                                                                  : nullptr;
  if (callback) {
    if (!set) return false;
    callback->SetFunc(*value ? *value : "");
  } else if (IsAttribute(name, "CollideEntity")) {
    // A script can read or clear this link but not point it at an entity; a name that is not empty
    // is turned down, and WithLife is asked next.
    if (!set) *value = CollideEntity.GetName();
    else if (*value && **value) return false;
    else CollideEntity.Unlink();
  } else if (IsAttribute(name, "AutoSelectedEntity")) {
    if (set) return false;
    *value = AutoSelectedEntity.GetName();
  } else if (IsAttribute(name, "SelectedEntity")) {
    if (set) SelectedEntity.SetByName(*value ? *value : "");
    else *value = SelectedEntity.GetName();
  } else {
    return false;
  }
  return true;
}

bool WalkChar::GetSetString(const char* name, const char** value, bool set) {
  if (!name || !*name) return false;
  return OwnString(name, value, set) || WithLife::GetSetString(name, value, set);
}

bool WalkChar::GetSetVector(const char* name, double* x, double* y, double* z, bool set) {
  if (!name || !*name) return false;
  const bool viewPos = IsAttribute(name, "ViewPos"), viewAngle = IsAttribute(name, "ViewAng");
  if (!viewPos && !viewAngle) return WithLife::GetSetVector(name, x, y, z, set);
  if (!set) {
    // ViewPos can be set but not read. Unlike the other getters, this refusal is final, as
    // WithLife was asked above for other names only.
    if (viewPos) return false;
    *x = viewAng.x / kDegToRad;
    *y = viewAng.y / kDegToRad;
    *z = viewAng.z / kDegToRad;
    return true;
  }
  // One bad component drops the whole vector, so the view is not left half changed. The checks
  // stop at the first bad one, which gives a single log line.
  if (!Finite(GetName(), name, *x) || !Finite(GetName(), name, *y) || !Finite(GetName(), name, *z)) return true;
  const Vector3 v{static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z)};
  if (viewPos) SetViewPos(v);
  else SetViewAng(Vector3{v.x * static_cast<float>(kDegToRad), v.y * static_cast<float>(kDegToRad),
                          v.z * static_cast<float>(kDegToRad)});
  return true;
}
