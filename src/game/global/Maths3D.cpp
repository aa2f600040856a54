/*
 * Does the vector, matrix and quaternion work that is not inline in the header. Points are row
 * vectors, so the left factor of a matrix product acts first, and the Turn helpers do to a bare
 * vector what SetRotationX, SetRotationY and SetRotationZ do through a matrix. RotateEuler applies
 * roll, pitch, yaw; InverseRotateEuler and GetEulerAngles undo that order, so their signs and
 * order must change together.
 */
#include "game/global/Maths3D.h"

#include "game/global/AngleWrap.h"

#include <cmath>
#include <cstring>

Vector3& Vector3::Min(const Vector3& a, const Vector3& b) {
  return Set(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z));
}

Vector3& Vector3::Max(const Vector3& a, const Vector3& b) {
  return Set(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z));
}

// The part along n stays and the rest flips: n = (0, 1, 0) and v = (1, 2, 0) give k = 4 and (-1,
// 2, 0).
Vector3& Vector3::Reflect(const Vector3& n, const Vector3& v) {
  float k = 2.0f * Dot(n, v);
  return Set(k * n.x - v.x, k * n.y - v.y, k * n.z - v.z);
}

bool Vector3::IsValid() const { return IsFloatValid(x) && IsFloatValid(y) && IsFloatValid(z); }

bool IsFloatValid(float f) {
  int c = std::fpclassify(f);
  return c == FP_NORMAL || c == FP_ZERO;
}

float WrapAngle(float a) {
  // Most angles are in range already: they come back exactly as they are.
  if (a > -kPi && a <= kPi) return a;
  if (a > -1e6f && a < 1e6f) return WrapNearAngle(a);
  const float twoPi = 2.0f * kPi;
  // Taking off whole turns leaves about [0, 2π), and the upper half then moves down one turn: 3π/2
  // becomes -π/2. An infinity or a NaN comes back as NaN.
  float r = a - twoPi * std::floor(a / twoPi);
  if (r > kPi) r -= twoPi;
  return r;
}

Vector3& WrapAngles(Vector3& v) { return v.Set(WrapAngle(v.x), WrapAngle(v.y), WrapAngle(v.z)); }

Vector2 Vec2Sub(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }

Vector2 Rotate2D(const Vector2& v, float a) {
  float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Signed, positive on the side (a, b, c) points to; a true distance only when that normal has
// length 1.
float PointPlaneDistance(const Vector3& p, const Plane& pl) { return p.x * pl.a + p.y * pl.b + p.z * pl.c + pl.d; }

float PointSegmentDistance(const Vector3& a, const Vector3& b, const Vector3& p, Vector3* nearest) {
  Vector3 ab, ap, u, at;
  ab.Sub(b, a);
  ap.Sub(p, a);
  u.Normalize(ab);
  // h is the distance along the segment's direction. With a equal to b, Normalize leaves u zero,
  // so h is 0 and the nearest point is a.
  float h = Vector3::Dot(u, ap);
  if (h <= 0.0f) at = a;
  else if (h * h <= ab.LengthSq()) at.Add(a, u.Scale(u, h));
  else at = b;
  if (nearest) *nearest = at;
  return Vector3{}.Sub(p, at).Length();
}

float PointSegmentDistanceSq(const Vector3& a, const Vector3& b, const Vector3& p, Vector3* nearest) {
  Vector3 d, ap, at;
  d.Sub(b, a);
  ap.Sub(p, a);
  float len2 = d.LengthSq();
  // t is the fraction along the segment times its squared length, which needs no square root: a =
  // (0, 0, 0), b = (10, 0, 0), p = (4, 3, 0) give t = 40, len2 = 100, the point (4, 0, 0) and the
  // answer 9.
  float t = Vector3::Dot(d, ap);
  if (len2 == 0.0f || t <= 0.0f) at = a;
  else if (t <= len2) at.Add(a, d.Scale(d, t / len2));
  else at = b;
  if (nearest) *nearest = at;
  return Vector3{}.Sub(p, at).LengthSq();
}

void ElasticImpact(const Vector3& n, float m1, float m2, Vector3& vel1, Vector3& vel2) {
  // Both speeds along n are read before either velocity changes; motion across n is kept. Masses 1
  // and 3 with speeds 4 and 0 give gains -6 and 2, so the speeds end at -2 and 2 and the momentum
  // stays 4. The masses must not add up to 0.
  float u1 = Vector3::Dot(n, vel1), u2 = Vector3::Dot(n, vel2);
  float total = m1 + m2;
  float gain1 = (m1 * u1 + m2 * (2.0f * u2 - u1)) / total - u1;
  float gain2 = (m1 * (2.0f * u1 - u2) + m2 * u2) / total - u2;
  Vector3 d;
  vel1.AddTo(d.Scale(n, gain1));
  vel2.AddTo(d.Scale(n, gain2));
}

namespace {

// v·RY(a), v·RX(a), v·RZ(a) with cosine c and sine s.
void TurnY(Vector3& v, float c, float s) { v.Set(v.x * c + v.z * s, v.y, -v.x * s + v.z * c); }
void TurnX(Vector3& v, float c, float s) { v.Set(v.x, v.y * c - v.z * s, v.y * s + v.z * c); }
void TurnZ(Vector3& v, float c, float s) { v.Set(v.x * c - v.y * s, v.x * s + v.y * c, v.z); }

} // namespace

Vector3& RotateEulerCosSin(Vector3& v, const Vector3& cosines, const Vector3& sines) {
  TurnY(v, cosines.y, sines.y);
  TurnX(v, cosines.x, sines.x);
  TurnZ(v, cosines.z, sines.z);
  return v;
}

Vector3& InverseRotateEuler(Vector3& v, const Vector3& angles) {
  Vector3 c{std::cos(-angles.x), std::cos(-angles.y), std::cos(-angles.z)};
  Vector3 s{std::sin(-angles.x), std::sin(-angles.y), std::sin(-angles.z)};
  return RotateEulerCosSin(v, c, s);
}

Vector3& RotatePitchYaw(Vector3& v, float pitch, float yaw) {
  TurnX(v, std::cos(pitch), std::sin(pitch));
  TurnY(v, std::cos(yaw), std::sin(yaw));
  return v;
}

Vector3 DirToAngles(const Vector3& dir) {
  // The minus makes a positive pitch look down: (0, -1, 0) gives π/2.
  return {std::atan2(-dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z)), std::atan2(dir.x, dir.z), 0.0f};
}

Matrix4& Matrix4::SetIdentity() {
  std::memset(m, 0, sizeof m);
  m[0][0] = m[1][1] = m[2][2] = m[3][3] = 1.0f;
  return *this;
}

Matrix4& Matrix4::Copy(const Matrix4& other) {
  std::memmove(m, other.m, sizeof m);
  return *this;
}

Matrix4& Matrix4::Multiply(const Matrix4& a, const Matrix4& b) {
  // Built aside because a or b may be this matrix, as in RotateEuler.
  Matrix4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return Copy(r);
}

Matrix4& Matrix4::Translate(const Vector3& v) {
  m[3][0] += v.x;
  m[3][1] += v.y;
  m[3][2] += v.z;
  return *this;
}

namespace {

// Turns row i toward row j by angle a (the rows of one plane of rotation).
void SetPlaneRotation(float (&m)[4][4], int i, int j, float a) {
  const float c = std::cos(a), s = std::sin(a);
  m[i][i] = c;
  m[i][j] = s;
  m[j][i] = -s;
  m[j][j] = c;
}

} // namespace

Matrix4& Matrix4::SetRotationX(float a) {
  SetIdentity();
  SetPlaneRotation(m, 1, 2, a);
  return *this;
}

Matrix4& Matrix4::SetRotationY(float a) {
  SetIdentity();
  // Row 2 toward row 0, not the reverse, so that a positive yaw turns +Z toward +X, as DirToAngles
  // measures it.
  SetPlaneRotation(m, 2, 0, a);
  return *this;
}

Matrix4& Matrix4::SetRotationZ(float a) {
  SetIdentity();
  SetPlaneRotation(m, 0, 1, a);
  return *this;
}

Matrix4& Matrix4::SetAxisAngle(const Vector3& axis, float angle) {
  Vector3 n = axis;
  if (n.Length() != 0.0f) n.Normalize(n);
  float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  float x = n.x, y = n.y, z = n.z;
  SetIdentity();
  // The sine terms have the opposite sign to the SetRotation methods: axis (1, 0, 0) with angle a
  // gives the matrix of SetRotationX(-a).
  m[0][0] = c + t * x * x;
  m[0][1] = t * x * y - s * z;
  m[0][2] = t * x * z + s * y;
  m[1][0] = t * x * y + s * z;
  m[1][1] = c + t * y * y;
  m[1][2] = t * y * z - s * x;
  m[2][0] = t * x * z - s * y;
  m[2][1] = t * y * z + s * x;
  m[2][2] = c + t * z * z;
  return *this;
}

Matrix4& Matrix4::RotateEuler(const Vector3& angles) {
  Matrix4 r;
  // Each factor goes on the right and so acts after what the matrix did before; a translation in
  // the fourth row is turned too.
  Multiply(*this, r.SetRotationZ(angles.z));
  Multiply(*this, r.SetRotationX(angles.x));
  return Multiply(*this, r.SetRotationY(angles.y));
}

void Matrix4::TransformPointParts(const Vector3& p, float* outX, float* outY, float* outZ, float* outW) const {
  float* outs[4] = {outX, outY, outZ, outW};
  for (int j = 0; j < 4; ++j)
    if (outs[j]) *outs[j] = p.x * m[0][j] + p.y * m[1][j] + p.z * m[2][j] + m[3][j];
}

bool Matrix4::TransformPointProjected(const Vector3& p, Vector3& out) const {
  // Locals take the parts so that out stays untouched on failure and may be p itself.
  float x, y, z, w;
  TransformPointParts(p, &x, &y, &z, &w);
  if (std::fabs(w) < 0.00001f) return false;
  out.Set(x / w, y / w, z / w);
  return true;
}

Vector3 Matrix4::GetDirAngles() const { return DirToAngles(Vector3{m[2][0], m[2][1], m[2][2]}); }

Vector3 Matrix4::GetEulerAngles() const {
  float yaw = std::atan2(m[2][0], m[2][2]);
  float h = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
  float pitch = std::atan2(-m[2][1], h);
  float roll;
  if (h < 0.0001f) {
    // Looking straight up or down: the roll comes from the first row.
    Vector3 r{m[0][0], m[0][1], m[0][2]};
    InverseRotateEuler(r, Vector3{pitch, yaw, 0.0f});
    roll = std::atan2(r.y, r.x);
  } else {
    float cp = std::cos(pitch), sp = std::sin(pitch), cy = std::cos(yaw), sy = std::sin(yaw);
    // For a pure rotation, undoing yaw and pitch on the first row leaves (cos roll, sin roll, 0);
    // these are its second and first components written out.
    roll = std::atan2(cp * m[0][1] + sp * (sy * m[0][0] + cy * m[0][2]), cy * m[0][0] - sy * m[0][2]);
  }
  return {pitch, yaw, roll};
}

Quaternion& Quaternion::Multiply(const Quaternion& p, const Quaternion& q) {
  Quaternion r;
  r.x = p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y;
  r.y = p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x;
  r.z = p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w;
  r.w = p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z;
  return *this = r;
}
