// The motors' script attributes: MEng0..3, NEng, nEng, EngAnmM/F,
// EngFxClass, FxClass, the ship-level colour, scale and offset, and the
// engine and dummy transforms PEng, AEng, PEngSlot.
#include "game/entities/Vehicle/VehicleMotors.h"

#include <cstring>

namespace {

// The slot digit 0..3 ending `name` right after `prefix`, or -1.
int SlotOf(const char* name, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (std::strncmp(name, prefix, n) != 0) return -1;
  const char d = name[n];
  // The digit has to be the last character: "NEng2" gives 2, while "NEng4" and "NEng12" give -1.
  // The character after it is read only once a digit is found.
  return d >= '0' && d <= '3' && name[n + 1] == 0 ? d - '0' : -1;
}

// The slot digit and instance letter A/B ending `name` after `prefix`.
bool SlotInstanceOf(const char* name, const char* prefix, int& slot, int& instance) {
  const size_t n = std::strlen(prefix);
  if (std::strncmp(name, prefix, n) != 0) return false;
  const char d = name[n], l = name[n + 1];
  if (d < '0' || d > '3' || (l != 'A' && l != 'B') || name[n + 2] != 0) return false;
  // The outputs are written only on a full match: "PEng1B" gives slot 1, instance 1.
  slot = d - '0';
  instance = l - 'A';
  return true;
}

} // namespace

bool VehicleMotors::GetSetInt(const char* name, int* value, bool set) {
  int slot;
  // Case matters: "NEng" counts the engines placed in the slot, "nEng" the dummies the ship offers
  // for it. Both can only be read.
  if ((slot = SlotOf(name, "NEng")) >= 0) {
    if (set) return false;
    GetMotor(slot, value);
    return true;
  }
  if ((slot = SlotOf(name, "nEng")) >= 0) {
    if (set) return false;
    *value = CountMotorDummies(slot);
    return true;
  }
  if ((slot = SlotOf(name, "EngFxClass")) >= 0) {
    // Write-only, and refused until a motor was asked for in the slot.
    if (!set || !slots_[slot].inUse) return false;
    slots_[slot].effects.SetFxClass(*value);
    return true;
  }
  if (std::strcmp(name, "FxClass") == 0) {
    if (!set) return false;
    // A class listed in the colour table also replaces the colour, so colour channels have to be
    // set after the class.
    shipEffects_.SetFxClass(*value);
    return true;
  }
  static const char* const kChannels[3] = {"ShipMotorColorR", "ShipMotorColorG", "ShipMotorColorB"};
  for (int c = 0; c < 3; ++c) {
    if (std::strcmp(name, kChannels[c]) != 0) continue;
    if (!set) return false;
    const int shift = 16 - 8 * c;
    // Just one byte is replaced: green 0x10 in 0x2850FA gives 0x2810FA. The value is cut to its
    // low byte, so 300 becomes 44.
    const unsigned colour = shipEffects_.GetColor() & ~(0xFFu << shift);
    // Goes through SetColor so that the squared colour follows.
    shipEffects_.SetColor(colour | (static_cast<unsigned>(*value) & 0xFF) << shift);
    return true;
  }
  return false;
}

bool VehicleMotors::GetSetFloat(const char* name, double* value, bool set) {
  const bool scale = std::strcmp(name, "ShipMotorScale") == 0;
  if (!scale && std::strcmp(name, "ShipMotorOffset") != 0) return false;
  if (set) {
    if (scale) shipEffects_.SetScale(static_cast<float>(*value));
    else shipEffects_.SetOffset(static_cast<float>(*value));
  } else {
    *value = scale ? shipEffects_.GetScale() : shipEffects_.GetOffset();
  }
  return true;
}

bool VehicleMotors::GetSetString(const char* name, const char** value, bool set) {
  int slot;
  if ((slot = SlotOf(name, "MEng")) >= 0) {
    // The motor is loaded at scale 1. The answer is true even if nothing could be placed; reading
    // the name back shows the outcome.
    if (set) SetMotor(slot, *value, 1, 1, 1);
    else *value = GetMotor(slot);
    return true;
  }
  if ((slot = SlotOf(name, "EngAnmM")) >= 0) {
    if (!set) return false;
    // The slot must already hold its motor, since the animation's path contains the motor name.
    SetLoopAnim(slot, *value);
    return true;
  }
  if ((slot = SlotOf(name, "EngAnmF")) >= 0) {
    if (!set) return false;
    SetThrustAnim(slot, *value);
    return true;
  }
  return false;
}

bool VehicleMotors::GetSetVector(const char* name, double* x, double* y, double* z, bool set) {
  if (set) return false;
  int slot, instance;
  Vector3 v;
  double scale = 1.0;
  // "PEngSlot0A" cannot match the prefix "PEng", because a digit must follow it. This form works
  // for empty slots, while the next two need a placed engine.
  if (SlotInstanceOf(name, "PEngSlot", slot, instance)) {
    if (!GetDummyTransform(slot, instance, &v, nullptr)) return false;
  } else if (SlotInstanceOf(name, "PEng", slot, instance)) {
    if (!GetMotorTransform(slot, instance, &v, nullptr)) return false;
  } else if (SlotInstanceOf(name, "AEng", slot, instance)) {
    if (!GetMotorTransform(slot, instance, nullptr, &v)) return false;
    // Turns radians into degrees, so a quarter turn of about 1.5708 reads as 90. Positions keep
    // the scale 1.
    scale = 57.29577951308232;
  } else {
    return false;
  }
  *x = v.x * scale;
  *y = v.y * scale;
  *z = v.z * scale;
  return true;
}
