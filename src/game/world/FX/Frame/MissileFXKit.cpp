/*
 * Implements the vector and byte helpers that the missile effects share, on top of the common
 * effect functions.
 */
#include "game/world/FX/Frame/MissileFXKit.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/world/FX/Frame/FXShared.h"

#include <cmath>

namespace missile_fx {

Vector3 RandomDir() {
  Vector3 d;
  return RandomDirection(d);
}

Vector3 UnitOrSame(const Vector3& v) {
  const float length = v.Length();
  return length > 0 ? v * (1 / length) : v;
}

Vector3 Turned(const Vector3& v, const Vector3& angles) {
  Vector3 out;
  rotate_euler(out, v, angles);
  return out;
}

Vector3 TurnedByRandomAngles(const Vector3& v) { return FXTurnedByRandomAngles(v); }

int ByteOf(float f) {
  const float v = f * 255;
  // Written as a negation so that a NaN gives 0 too and never reaches the cast; 0.5 gives 127.
  if (!(v > 0)) return 0;
  return v >= 255 ? 255 : static_cast<int>(v);
}

} // namespace missile_fx
