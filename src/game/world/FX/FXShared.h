#pragma once
#include "game/global/Maths3D.h"
#include "game/global/Random.h"

class CEngCamera;

// The small functions every pooled effect shares. Random values are draws of
// the program's 15-bit generator in the order the callers make them.

// rand() / 32767: both ends possible.
inline float RandomFraction() { return static_cast<float>(Random15()) / kRandMax; }
// Whether an effect at `point` of size `radius` can be seen from the current
// player's eye: always in split screen; within the radius; not beyond the far
// distance (0: no limit); inside the view cone of the camera (given, else the
// active one); with `sectorTest`, in a sector seen this frame.
bool FXIsVisible(const Vector3& point, float radius, float farDistance, CEngCamera* camera, bool sectorTest);
// from <= value <= to; `fraction` (may be null) gets (value - from) / (to -
// from) clamped to [0, 1] (with from = to: 1 at or past it, else 0).
bool FXInRange(float value, float from, float to, float* fraction);
// (1, 1, 1) turned by three random angles: a random direction of length
// sqrt(3), which callers scale and rely on.
Vector3& RandomDirection(Vector3& out);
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
