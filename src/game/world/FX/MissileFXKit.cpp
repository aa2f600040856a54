/*
 * Small vector and colour helpers for missile effects: random directions, safe normalising, Euler
 * turns and byte conversion. TurnedByRandomAngles avoids sine and cosine calls by looking up a
 * table that is built on first use and kept from then on.
 */
#include "game/world/FX/MissileFXKit.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/world/FX/FXShared.h"

#include <cmath>
#include <vector>

namespace missile_fx {

// Must stay in step with the 0x7FFF mask and the 32767 divisor: index 32767 gives u = 1, a full
// turn.
constexpr int kRandomValues = 32768;

Vector3 RandomDir() {
  Vector3 d;
  return RandomDirection(d);
}

// A zero vector comes back unchanged instead of being divided by its length.
Vector3 UnitOrSame(const Vector3& v) {
  const float length = v.Length();
  return length > 0 ? v * (1 / length) : v;
}

Vector3 Turned(const Vector3& v, const Vector3& angles) {
  Vector3 out;
  rotate_euler(out, v, angles);
  return out;
}

namespace {

struct SinCos {
  float s, c;
};

// The angle of every draw R(0, 2 pi), computed as the draw computes it.
const SinCos* AngleTable() {
  static const std::vector<SinCos> table = [] {
    std::vector<SinCos> t(kRandomValues);
    for (int k = 0; k < kRandomValues; ++k) {
      const float u = static_cast<float>(k) / 32767.0f;
      const float angle = 0.0f + u * (kFXTwoPi - 0.0f);
      t[k] = SinCos{std::sin(angle), std::cos(angle)};
    }
    return t;
  }();
  return table.data();
}

} // namespace

Vector3 TurnedByRandomAngles(const Vector3& v) {
  const SinCos* table = AngleTable();
  const SinCos& a1 = table[Random15() & 0x7FFF];
  const SinCos& a2 = table[Random15() & 0x7FFF];
  const SinCos& a3 = table[Random15() & 0x7FFF];
  // The steps of rotate_euler with x = a2, y = a1, z = a3.
  const float x1 = a3.c * v.x - a3.s * v.y;
  const float y1 = a3.c * v.y + a3.s * v.x;
  const float y2 = a2.c * y1 - a2.s * v.z;
  const float z2 = a2.c * v.z + a2.s * y1;
  return Vector3{a1.c * x1 + a1.s * z2, y2, a1.c * z2 - a1.s * x1};
}

int ByteOf(float f) {
  const float v = f * 255;
  // Written as a negated test so that NaN also gives 0. An input of 0.5 becomes 127.5 and is cut
  // to 127.
  if (!(v > 0)) return 0;
  return v >= 255 ? 255 : static_cast<int>(v);
}

} // namespace missile_fx
