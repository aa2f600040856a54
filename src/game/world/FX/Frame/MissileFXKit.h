#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/global/Maths3D.h"
#include "game/global/Random.h"

// What the missile weapons' effects share: vector arithmetic by value, the
// random values they draw in the order they list them, the easings of their
// fades and the shorthand of the particle parameter block.
namespace missile_fx {

// pi / 4 as the effects step their angle loops by it in single precision.
constexpr float kQuarterTurn = 0.7853982f;

inline Vector3 operator+(const Vector3& a, const Vector3& b) { return Vector3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator*(const Vector3& a, float k) { return Vector3{a.x * k, a.y * k, a.z * k}; }
inline Vector3 operator-(const Vector3& a) { return Vector3{-a.x, -a.y, -a.z}; }

// A value between p and q, one draw of the 15-bit generator.
inline float R(float p, float q) { return RandomInRange(p, q); }
// The unit-free direction of length sqrt 3 the effects scale.
Vector3 RandomDir();
// v / |v|, or v itself when it has no length.
Vector3 UnitOrSame(const Vector3& v);
// v turned by the Euler angles (about Z, then X, then Y).
Vector3 Turned(const Vector3& v, const Vector3& angles);
// v turned by the Euler angles (a2, a1, a3) of three draws a1, a2, a3 =
// R(0, 2 pi) in that order: the same as Turned with those angles, the sines
// and cosines of the 32768 angles a draw can give looked up in a table.
Vector3 TurnedByRandomAngles(const Vector3& v);

// x^2 (3 - 2x) and x^2 (2 - x).
inline float Smooth(float x) { return x * x * (3 - 2 * x); }
inline float EaseOut(float x) { return x * x * (2 - x); }
inline float Clamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
// The integer part of f x 255, held within a byte.
int ByteOf(float f);

// Position, velocity and acceleration of the next particles, minimum and
// maximum alike.
inline void Place(CEngParticles& p, const Vector3& at, const Vector3& vel, const Vector3& acc) {
  p.InitPosMin = p.InitPosMax = at;
  p.InitVelMin = p.InitVelMax = vel;
  p.InitAccMin = p.InitAccMax = acc;
}
inline void Sprite(CEngParticles& p, int n) { p.SpriteIni = p.SpriteEnd = static_cast<unsigned char>(n); }
inline void Rotation(CEngParticles& p, float r) { p.RotIni = p.RotEnd = r; }
// A ramp table and the ramp switched on.
inline void Ramp(CEngParticles& p, const unsigned* table) {
  p.SetColorRamp(true);
  p.SetColorRampTable(table);
}

} // namespace missile_fx
