#pragma once
#include "game/global/Maths3D.h"

// WrapAngle of an angle of less than a million radians, inline and without a
// call on any path: for loops over many objects, where a call would send
// every value the loop keeps in registers through memory. Larger (and
// invalid) angles go to WrapAngle.
[[gnu::always_inline]] inline float WrapNearAngle(float a) {
  if (a > -kPi && a <= kPi) [[likely]]
    return a;
  if (!(a > -1e6f && a < 1e6f)) return WrapAngle(a);
  const float twoPi = 2.0f * kPi;
  const float turns = a / twoPi;
  // The floor of the turns, exactly as std::floor gives it in this range.
  float whole = static_cast<float>(static_cast<int>(turns));
  if (whole > turns) whole -= 1;
  float r = a - twoPi * whole;
  if (r > kPi) r -= twoPi;
  return r;
}
