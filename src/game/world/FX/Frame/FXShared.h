#pragma once
#include "game/global/Maths3D.h"
#include "game/global/Random.h"

class CEngCamera;

// The small functions every pooled effect shares. Random values are draws of
// the program's 15-bit generator in the order the callers make them.

// rand() / 32767: both ends possible. Multiplied in double by the
// reciprocal, it rounds to the very float the division gives for every
// draw, without the division's wait.
inline float FractionOf(int draw) { return static_cast<float>(draw * (1.0 / kRandMax)); }
inline float RandomFraction() { return FractionOf(Random15()); }
// Whether an effect at `point` of size `radius` can be seen from the current
// player's eye: always in split screen; within the radius; not beyond the far
// distance (0: no limit); inside the view cone of the camera (given, else the
// active one); with `sectorTest`, in a sector seen this frame.
bool FXIsVisible(const Vector3& point, float radius, float farDistance, CEngCamera* camera, bool sectorTest);
// from <= value <= to; `fraction` (may be null) gets (value - from) / (to -
// from) clamped to [0, 1] (with from = to: 1 at or past it, else 0).
bool FXInRange(float value, float from, float to, float* fraction);
// The sine and cosine of each of the 32768 angles a draw R(0, 2 pi) can
// give, computed as the draw computes the angle; built on first use.
struct FXAngleSinCos {
  float s, c;
};
const FXAngleSinCos* FXBuildRandomAngles();
// v turned by the Euler angles (a2, a1, a3) of three draws a1, a2, a3 =
// R(0, 2 pi) in that order (about Z, then X, then Y), the sines and cosines
// looked up. Inline: effects turn many particles a frame.
// The sine and cosine of the angle R(0, 2 pi) of a draw (RandomFraction()
// times kFXTwoPi gives the same angle).
inline const FXAngleSinCos& FXAngleOf(int draw) {
  static const FXAngleSinCos* const table = FXBuildRandomAngles();
  return table[draw & kRandMax];
}
inline Vector3 FXTurnedByRandomAngles(const Vector3& v) {
  const FXAngleSinCos& a1 = FXAngleOf(Random15());
  const FXAngleSinCos& a2 = FXAngleOf(Random15());
  const FXAngleSinCos& a3 = FXAngleOf(Random15());
  const float x1 = a3.c * v.x - a3.s * v.y;
  const float y1 = a3.c * v.y + a3.s * v.x;
  const float y2 = a2.c * y1 - a2.s * v.z;
  const float z2 = a2.c * v.z + a2.s * y1;
  return Vector3{a1.c * x1 + a1.s * z2, y2, a1.c * z2 - a1.s * x1};
}
// (1, 1, 1) turned by three random angles: a random direction of length
// sqrt(3), which callers scale and rely on.
inline Vector3& RandomDirection(Vector3& out) { return out = FXTurnedByRandomAngles(Vector3{1, 1, 1}); }
// Each component between those of a and b; equal components draw nothing.
Vector3& RandomBetween(Vector3& out, const Vector3& a, const Vector3& b);
// The world timer's frame time, which every effect clock advances by.
float FXFrameTime();
constexpr float kFXTwoPi = 6.2831855f;
// The model render effect that dissolves a model by its parameter 0.
constexpr int kRenderDissolve = 2;

// A colour word from its transparency, red, green and blue bytes.
constexpr unsigned ColorWord(unsigned t, unsigned r, unsigned g, unsigned b) { return t << 24 | r << 16 | g << 8 | b; }
// A colour word with its top byte (the transparency) replaced.
inline unsigned WithTransparency(unsigned color, int transparency) {
  return (color & 0x00FFFFFFu) | (static_cast<unsigned>(transparency & 0xFF) << 24);
}
