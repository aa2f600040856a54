/*
 * Does the engine's vector, matrix, quaternion and angle arithmetic, with some text, random and
 * colour helpers. Points are row vectors multiplied from the left, so the translation sits in the
 * fourth row and in a product a·b the turn of a comes first. The in-place matrix functions append
 * their step after what the matrix already does. Angles are in radians, turned by roll, then
 * pitch, then yaw, and matrix_get_angles undoes that order. The matrix and quaternion functions
 * finish reading their inputs before they write, so the output may be one of them.
 */
#include "game/engine3d/util/EngineMath.h"

#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Check.h"
#include "game/global/Random.h"
#include "platform/D3DXMath.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The bit copy compiles only while both types have the same size, and relies on both storing their
// elements row by row.
D3DXMATRIX ToD3DX(const Matrix4& m) {
  return std::bit_cast<D3DXMATRIX>(m);
}

Matrix4 FromD3DX(const D3DXMATRIX& m) {
  return std::bit_cast<Matrix4>(m);
}

float QuatDot4(const Quaternion& a, const Quaternion& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

void QuatBlend4(Quaternion& out, const Quaternion& a, float wa, const Quaternion& b, float wb) {
  out = {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

// Slerp weights for the cosine c (sign already settled), blending linearly
// when the rotations are too close for a stable sine.
// `to` becomes b or -b, whichever is nearer a; answers their cosine.
float NearerArc(const Quaternion& a, const Quaternion& b, Quaternion& to) {
  float c = QuatDot4(a, b);
  to = b;
  // A quaternion and its negative are the same rotation, so a cosine of -0.6 becomes 0.6 with all
  // four parts negated, and the blend takes the shorter way.
  if (c < 0.0f) {
    c = -c;
    to = {-b.x, -b.y, -b.z, -b.w};
  }
  return c;
}

// a and `to` blended by t along the arc of cosine c between them (linearly
// when they nearly coincide).
void SlerpBlend(Quaternion& out, const Quaternion& a, const Quaternion& to, float c, float t) {
  float wa, wb;
  // The absolute value matters because quat_slerp_limited can pass a negative cosine, and the sine
  // vanishes near -1 as well as near 1. At c = 0.5 and t = 0.5 both weights are sin 30° / sin 60°
  // = 0.577, which keeps unit length; the linear branch does not renormalise.
  if (1.0f - std::fabs(c) > 0.001f) {
    const float omega = std::acos(c);
    const float sinOmega = std::sin(omega);
    wa = std::sin((1.0f - t) * omega) / sinOmega;
    wb = std::sin(t * omega) / sinOmega;
  } else {
    wa = 1.0f - t;
    wb = t;
  }
  QuatBlend4(out, a, wa, to, wb);
}

uint8_t gRsqrtTable[128];

// Fills the table during static initialisation. The order between source files is not fixed, so
// static initialisers elsewhere must not count on fast_rsqrt.
struct RsqrtTableInit {
  RsqrtTableInit() { init_rsqrt_table(); }
} gRsqrtTableInit;

// Four buffers of each kind let one print statement show up to four vectors and four angle
// triples, if each uses its own slot.
constexpr int kMathTextSlots = 4;
constexpr int kMathTextWidth = 64;
char gVectorTexts[kMathTextSlots][kMathTextWidth];
char gAngleTexts[kMathTextSlots][kMathTextWidth];

const char* FormatTextTriple(char* buffer, float x, float y, float z, int decimals) {
  std::snprintf(buffer, kMathTextWidth, "%.*f %.*f %.*f", decimals, x, decimals, y, decimals, z);
  return buffer;
}

Vector3 NormalizedOrZero(const Vector3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector comes back unchanged instead of being divided by zero; its dot product with
  // another vector is then 0.
  if (length == 0.0f) return v;
  return {v.x / length, v.y / length, v.z / length};
}

// Four lanes of a matrix row, worked on at once, and their bits.
typedef float MatrixRowLanes __attribute__((vector_size(16)));
typedef int32_t MatrixRowBits __attribute__((vector_size(16)));

MatrixRowLanes LoadMatrixRow(const float* row) {
  MatrixRowLanes lanes;
  std::memcpy(&lanes, row, sizeof lanes);
  return lanes;
}

// a·b for two such matrices: the full product without its terms in 0 and 1,
// so the same numbers in about half the work. Each row of the product is
// summed in the same order as the full product's, four columns at a time, and
// kept in registers until all four are known (the output may be an input).
void AffineProduct(Matrix4& out, const Matrix4& a, const Matrix4& b) {
  const MatrixRowLanes b0 = LoadMatrixRow(b.m[0]), b1 = LoadMatrixRow(b.m[1]), b2 = LoadMatrixRow(b.m[2]),
                       b3 = LoadMatrixRow(b.m[3]);
  // The last column is set with masks: lanes written one by one would go
  // through memory and stall the row read after them.
  const MatrixRowBits firstThree = {-1, -1, -1, 0}, lastOne = std::bit_cast<MatrixRowBits>(MatrixRowLanes{0, 0, 0, 1});
  MatrixRowLanes rows[4];
  // The term with b3 is left out because column 3 of a is 0 in the first three rows; in the last
  // row it is 1, so b3 is added whole below.
  for (int i = 0; i < 4; ++i) rows[i] = a.m[i][0] * b0 + a.m[i][1] * b1 + a.m[i][2] * b2;
  rows[3] += b3;
  // A lane of -1 has all bits set and keeps its value, a lane of 0 clears it. The last column thus
  // becomes exactly 0, 0, 0, 1, and the product passes IsAffineMatrix again in the next
  // multiplication.
  for (int i = 0; i < 3; ++i) rows[i] = std::bit_cast<MatrixRowLanes>(std::bit_cast<MatrixRowBits>(rows[i]) & firstThree);
  rows[3] = std::bit_cast<MatrixRowLanes>((std::bit_cast<MatrixRowBits>(rows[3]) & firstThree) | lastOne);
  std::memcpy(out.m, rows, sizeof rows);
}

// The turn by roll (z), then pitch (x), then yaw (y) as its 3 x 3 rows: the
// product of the three plane rotations written out.
void EulerRotationRows(float r[3][3], const Vector3& a) {
  const float cz = std::cos(a.z), sz = std::sin(a.z);
  const float cx = std::cos(a.x), sx = std::sin(a.x);
  const float cy = std::cos(a.y), sy = std::sin(a.y);
  // Roll times pitch. The loop then applies yaw, which mixes only columns 0 and 2; a yaw of 90°
  // alone sends (0, 0, 1) to (1, 0, 0).
  const float zx[3][3] = {{cz, sz * cx, sz * sx}, {-sz, cz * cx, cz * sx}, {0.0f, -sx, cx}};
  for (int i = 0; i < 3; ++i) {
    r[i][0] = zx[i][0] * cy + zx[i][2] * sy;
    r[i][1] = zx[i][1];
    r[i][2] = zx[i][0] * -sy + zx[i][2] * cy;
  }
}

} // namespace

EulerTurn::EulerTurn(const Vector3& a)
    : cz(std::cos(a.z)), sz(std::sin(a.z)), cx(std::cos(a.x)), sx(std::sin(a.x)), cy(std::cos(a.y)),
      sy(std::sin(a.y)) {}

// Works out six sines and cosines per call; to turn many vectors by the same angles, keep one
// EulerTurn and call its Apply.
void rotate_euler(Vector3& out, const Vector3& v, const Vector3& a) { EulerTurn(a).Apply(out, v); }

void transform_coord(Vector3& out, const Vector3& p, const Matrix4& m) {
  const float x = p.x, y = p.y, z = p.z;
  // Divides by the fourth coordinate, which is 1 for an affine matrix; where it comes out as 0 the
  // result is not finite.
  const float w = 1.0f / (x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3]);
  out.x = (x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0]) * w;
  out.y = (x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1]) * w;
  out.z = (x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2]) * w;
}

// For directions: the translation row is left out and nothing is divided. The length is not
// restored, so a scaling matrix scales the result.
void transform_normal(Vector3& out, const Vector3& d, const Matrix4& m) {
  const float x = d.x, y = d.y, z = d.z;
  out.x = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0];
  out.y = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1];
  out.z = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2];
}

void matrix_translate(Matrix4& m, const Vector3& v) {
  m.m[3][0] += v.x;
  m.m[3][1] += v.y;
  m.m[3][2] += v.z;
}

// Compared exactly, because AffineProduct drops these terms altogether; MatrixInvert allows a
// tolerance of 0.001 instead.
bool IsAffineMatrix(const Matrix4& m) {
  return m.m[0][3] == 0.0f && m.m[1][3] == 0.0f && m.m[2][3] == 0.0f && m.m[3][3] == 1.0f;
}

void matrix_multiply(Matrix4& out, const Matrix4& a, const Matrix4& b) {
  if (IsAffineMatrix(a) && IsAffineMatrix(b)) {
    AffineProduct(out, a, b);
    return;
  }
  const D3DXMATRIX da = ToD3DX(a), db = ToD3DX(b);
  D3DXMATRIX product;
  D3DXMatrixMultiply(&product, &da, &db);
  out = FromD3DX(product);
}

// Exact as well: a matrix that is off by a rounding error answers false.
bool IsIdentityMatrix(const Matrix4& m) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (m.m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
  return true;
}

void matrix_transpose(Matrix4& out, const Matrix4& m) {
  const D3DXMATRIX dm = ToD3DX(m);
  D3DXMATRIX transposed;
  D3DXMatrixTranspose(&transposed, &dm);
  out = FromD3DX(transposed);
}

void matrix_rotate_euler(Matrix4& m, const Vector3& angles) {
  float r[3][3];
  EulerRotationRows(r, angles);
  Matrix4 turned;
  // All four rows are turned, so the translation swings round the origin too; the fourth column is
  // carried over.
  for (int i = 0; i < 4; ++i) {
    const float* row = m.m[i];
    for (int j = 0; j < 3; ++j) turned.m[i][j] = row[0] * r[0][j] + row[1] * r[1][j] + row[2] * r[2][j];
    turned.m[i][3] = row[3];
  }
  m = turned;
}

void matrix_scale(Matrix4& m, const Vector3& v) {
  // Scales the columns, the translation included: a factor of 2 takes an x offset of 5 to 10.
  for (auto& row : m.m) {
    row[0] *= v.x;
    row[1] *= v.y;
    row[2] *= v.z;
  }
}

// Inverts the upper 3 x 3 by cofactors over its determinant, which must not be zero for a finite
// result. A matrix with another last column is refused and out stays untouched.
int32_t MatrixInvert(Matrix4& out, const Matrix4& m) {
  if (std::fabs(m.m[0][3]) > 0.001f || std::fabs(m.m[1][3]) > 0.001f || std::fabs(m.m[2][3]) > 0.001f ||
      std::fabs(m.m[3][3] - 1.0f) > 0.001f)
    return kMatrixNotAffine;
  const float(*a)[4] = m.m;
  const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const float inv = 1.0f / (a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02);
  Matrix4 r;
  r.m[0][0] = c00 * inv;
  r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
  r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
  r.m[1][0] = c01 * inv;
  r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
  r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
  r.m[2][0] = c02 * inv;
  r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
  r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
  for (int c = 0; c < 3; ++c) {
    r.m[c][3] = 0.0f;
    // The inverse offset is the old one taken through the inverted 3 x 3 and negated: scale 2 with
    // offset 10 gives 0.5 and -5, so 10 goes back to 0.
    r.m[3][c] = -(a[3][0] * r.m[0][c] + a[3][1] * r.m[1][c] + a[3][2] * r.m[2][c]);
  }
  r.m[3][3] = 1.0f;
  out = r;
  return kMatrixInverted;
}

void matrix_rotation_x(Matrix4& out, float angle) {
  D3DXMATRIX rotation;
  out = FromD3DX(*D3DXMatrixRotationX(&rotation, angle));
}

void matrix_rotation_z(Matrix4& out, float angle) {
  D3DXMATRIX rotation;
  out = FromD3DX(*D3DXMatrixRotationZ(&rotation, angle));
}

void transform_bbox(BoundingBox& out, const BoundingBox& box, const Matrix4& m) {
  Vector3 lo{FLT_MAX, FLT_MAX, FLT_MAX};
  Vector3 hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
  // The three bits of the number choose min or max per axis; corner 5 is max x, min y, max z. All
  // eight are needed since a turn can make each of them an extreme, and the new box may be larger
  // than the turned one.
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 p{(corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                    (corner & 4) ? box.max.z : box.min.z};
    Vector3 t;
    transform_coord(t, p, m);
    lo.Min(lo, t);
    hi.Max(hi, t);
  }
  out.min = lo;
  out.max = hi;
}

void matrix_get_angles(Vector3& out, const Matrix4& m) {
  const float m11 = m.m[0][0], m12 = m.m[0][1], m13 = m.m[0][2];
  const float m31 = m.m[2][0], m32 = m.m[2][1], m33 = m.m[2][2];
  // The third row of a turn is (cos x · sin y, -sin x, cos x · cos y), so this is the size of cos
  // x, and the pitch found from it lies within ±90°.
  const float a = std::sqrt(m31 * m31 + m33 * m33);
  const float x = std::atan2(-m32, a);
  const float y = std::atan2(m31, m33);
  float z;
  // Near a pitch of ±90° the divisions by a below would break down, so real sines and cosines are
  // used. Both branches undo yaw and pitch on the first row, which leaves the cosine and sine of
  // the roll.
  if (a < 0.0001f) {
    z = std::atan2(m12 * std::cos(-x) - (m13 * std::cos(-y) - m11 * std::sin(-y)) * std::sin(-x),
                   m13 * std::sin(-y) + m11 * std::cos(-y));
  } else {
    const float h = std::sqrt(a * a + m32 * m32);
    const float cx = a / h, sx = -m32 / h, cy = m33 / a, sy = m31 / a;
    z = std::atan2(cx * m12 + sx * (sy * m11 + cy * m13), cy * m11 - sy * m13);
  }
  out.Set(x, y, z);
}

// The axis must have unit length, as it is not normalised here. Half a turn about z gives (0, 0,
// 1, 0).
void quat_from_axis_angle(Quaternion& out, const Vector3& axis, float angle) {
  const float h = angle * 0.5f;
  const float s = std::sin(h);
  out = {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

void quat_to_axis_angle(Vector3& axis, float& angle, const Quaternion& q) {
  const float h = std::acos(q.w);
  // Without a turn the sine is 0 and there is no axis to recover, so a zero axis is returned with
  // angle 0. q.w must lie within -1 to 1.
  if (h > 1e-20f) {
    const float s = std::sin(h);
    axis.Set(q.x / s, q.y / s, q.z / s);
  } else {
    axis.Set(0.0f, 0.0f, 0.0f);
  }
  angle = 2.0f * h;
}

// The Hamilton product of the roll, pitch and yaw quaternions, in that order, written out in half
// angles. A yaw of 90° alone gives (0, 0.707, 0, 0.707).
void quat_from_euler(Quaternion& out, float x, float y, float z) {
  const float sx = std::sin(x * 0.5f), cx = std::cos(x * 0.5f);
  const float sy = std::sin(y * 0.5f), cy = std::cos(y * 0.5f);
  const float sz = std::sin(z * 0.5f), cz = std::cos(z * 0.5f);
  out.x = sx * cy * cz - cx * sy * sz;
  out.y = cx * sy * cz + sx * cy * sz;
  out.z = cx * cy * sz + sx * sy * cz;
  out.w = cx * cy * cz - sx * sy * sz;
}

void quat_to_matrix_conj(Matrix4& out, const Quaternion& q) {
  // Negating w gives the same rotation as negating x, y and z, so the matrix turns the opposite
  // way to q.
  const D3DXQUATERNION conj{q.x, q.y, q.z, -q.w};
  D3DXMATRIX rotation;
  out = FromD3DX(*D3DXMatrixRotationQuaternion(&rotation, &conj));
}

void quat_slerp(Quaternion& out, const Quaternion& a, const Quaternion& b, float t) {
  Quaternion to;
  const float c = NearerArc(a, b, to);
  SlerpBlend(out, a, to, c, t);
}

bool quat_slerp_limited(Quaternion& out, const Quaternion& a, const Quaternion& b, float t) {
  constexpr float kDegrees = 57.29577951308232f;
  Quaternion to;
  float c = NearerArc(a, b, to);
  bool longArc = false;
  if ((a.w < 0.0f) != (to.w < 0.0f)) {
    const float turns =
        2.0f * std::acos(std::fmin(std::fabs(a.w), 1.0f)) + 2.0f * std::acos(std::fmin(std::fabs(to.w), 1.0f));
    // Takes the long way when both turns together exceed 180° and the short arc exceeds 80°. From
    // 100° to -100° about one axis the short arc is 160° through the half turn; after the flip the
    // path is 200° back through no turn at all. The fmin calls keep rounding from pushing acos out
    // of its domain.
    if (turns * kDegrees > 180.0f && 2.0f * std::acos(std::fmin(c, 1.0f)) * kDegrees > 80.0f) {
      to = {-to.x, -to.y, -to.z, -to.w};
      c = -c;
      longArc = true;
    }
  }
  SlerpBlend(out, a, to, c, t);
  return longArc;
}

float quat_cos_angle(const Quaternion& a, const Quaternion& b) {
  // The absolute value makes a quaternion and its negative count as equal; the result is the
  // cosine of half the angle between the rotations.
  const float cosom = std::fabs(QuatDot4(a, b));
  Check(cosom <= 1.00001);
  return cosom > 1.0f ? 1.0f : cosom;
}

void init_rsqrt_table() {
  for (uint32_t i = 0; i < 128; ++i) {
    // The index becomes the lowest exponent bit and the top six fraction bits of a number from 0.5
    // up to 2: entries 0 to 63 cover 0.5 to 1, the rest 1 to 2.
    const float f = std::bit_cast<float>((i | 0x1F80u) << 17);
    const uint32_t bits = std::bit_cast<uint32_t>(1.0f / std::sqrt(f)) + 0x2000u;
    gRsqrtTable[i] = static_cast<uint8_t>((bits >> 15) & 0xFFu);
  }
  // Entry 64 stands for exactly 1, whose root has fraction 0, but fast_rsqrt uses the exponent one
  // step lower there. With 0 it would answer 0.5 for 1; with 255 it answers 0.998.
  gRsqrtTable[64] = 255;
}

float fast_rsqrt(float x) {
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  const uint32_t exponent = (bits >> 23) & 0xFFu;
  // Halves and negates the exponent, then takes the fraction from the table: 4 gives 0.25 · 1.996
  // = 0.499. The sign bit is ignored, and 0 gives a large finite number, about 1.3e19.
  const uint32_t result = ((0x5F000000u - (exponent << 22)) & 0xFF800000u) |
                          (static_cast<uint32_t>(gRsqrtTable[(bits >> 17) & 0x7Fu]) << 15);
  return std::bit_cast<float>(result);
}

float wrap_angle_2pi(float angle) {
  constexpr float kTwoPi = 6.2831855f;
  // Takes off one turn at most and keeps the sign: 7 becomes about 0.717 and -7 about -0.717,
  // while three turns still leave two.
  if (angle > kTwoPi) angle -= kTwoPi;
  if (angle < -kTwoPi) angle += kTwoPi;
  return angle;
}

// The text lives in the slot's static buffer until that slot is used again, and is cut at 63
// characters.
const char* vector_to_text(const Vector3& v, unsigned slot, int decimals) {
  ENG_CHECK((unsigned int)slot < 4);
  return FormatTextTriple(gVectorTexts[slot], v.x, v.y, v.z, decimals);
}

const char* angles_to_text(const Vector3& angles, unsigned slot, int decimals) {
  ENG_CHECK((unsigned int)slot < 4);
  constexpr double kDegrees = 57.29577951308232;
  return FormatTextTriple(gAngleTexts[slot], static_cast<float>(angles.x * kDegrees), static_cast<float>(angles.y * kDegrees),
                      static_cast<float>(angles.z * kDegrees), decimals);
}

int random_int_except(int min, int max, int avoid, int tries) {
  ENG_CHECK(min <= max);
  // Also the answer when tries is 0 or less. The avoided value can still come back when each draw
  // hits it, as it must if min and max both equal it.
  int value = avoid;
  for (int i = 0; i < tries; ++i) {
    value = min + Random15() % (max - min + 1);
    if (value != avoid) return value;
  }
  return value;
}

bool sphere_in_cone(const Vector3& centre, float radius, const Vector3& apex, const Vector3& axis, float aperture) {
  Vector3 toCentre;
  toCentre.Sub(centre, apex);
  const float distance = toCentre.Length();
  // With the apex inside the sphere the answer is plain; beyond this the distance is above the
  // radius, so the ratio below stays under 1 and nothing is divided by zero.
  if (distance <= radius) return true;
  float dot = Vector3::Dot(NormalizedOrZero(axis), NormalizedOrZero(toCentre));
  // Rounding can push the product just past 1, where acos has no value and the final comparison
  // would fail.
  if (dot > 1.0f) dot = 1.0f;
  if (dot < -1.0f) dot = -1.0f;
  const float sph_sin = radius / distance;
  ENG_CHECK(fabs(sph_sin) <= 1.0);
  // The aperture is the full angle, widened by the half angle under which the sphere is seen. With
  // radius 5 at distance 10 and an aperture of 60°, centres up to 30° + 30° off the axis count.
  return std::acos(dot) <= std::asin(sph_sin) + aperture * 0.5f;
}

int math_error_handler(MathException* e) {
  static const char* const kKinds[] = {"argument domain error",  "argument singularity",    "overflow range error",
                                       "underflow range error",  "total loss of precision", "partial loss of precision"};
  // Types count from 1 and the table from 0, so type 3 reads "overflow range error".
  const char* kind = (e->type >= 1 && e->type <= 6) ? kKinds[e->type - 1] : "unknown math error";
  CEngineLog::Error("Math Error: %s: %s: %f", e->name, kind, e->arg1);
  return 0;
}

uint32_t color_to_argb(float r, float g, float b, float a) {
  // Clamps to 0 to 1 and rounds to the nearest byte, 0.5 giving 128. Red 1, green 0.5, blue 0 and
  // alpha 1 pack to 0xFFFF8000.
  auto byte = [](float c) { return static_cast<uint32_t>(std::fmin(std::fmax(c, 0.0f), 1.0f) * 255.0f + 0.5f); };
  return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}
