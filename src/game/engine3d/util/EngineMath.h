#pragma once
#include "game/global/Maths3D.h"
#include <cstdint>

// The engine's vector, matrix and quaternion functions. Matrices follow the
// row-vector convention of Maths3D.h; angles are radians (x pitch, y yaw,
// z roll). Outputs may be one of the inputs unless said otherwise.

struct BoundingBox {
  Vector3 min;
  Vector3 max;
};

// Roll about Z, then pitch about X, then yaw about Y.
void rotate_euler(Vector3& out, const Vector3& v, const Vector3& angles);
// rotate_euler with the sines and cosines of one set of angles taken once,
// for turning many vectors by them; the results are the same to the bit.
struct EulerTurn {
  EulerTurn() = default;
  explicit EulerTurn(const Vector3& angles);
  void Apply(Vector3& out, const Vector3& v) const {
    const float x = v.x, y = v.y, z = v.z;
    const float x1 = cz * x - sz * y;
    const float y1 = cz * y + sz * x;
    const float y2 = cx * y1 - sx * z;
    const float z2 = cx * z + sx * y1;
    out.x = cy * x1 + sy * z2;
    out.y = y2;
    out.z = cy * z2 - sy * x1;
  }
  float cz = 1, sz = 0, cx = 1, sx = 0, cy = 1, sy = 0;
};
// The point through the whole matrix, divided by its w.
void transform_coord(Vector3& out, const Vector3& p, const Matrix4& m);
void transform_normal(Vector3& out, const Vector3& dir, const Matrix4& m);
void matrix_translate(Matrix4& m, const Vector3& v);
// Whether a matrix only turns, scales and moves: its last column is (0, 0, 0, 1).
bool IsAffineMatrix(const Matrix4& m);
void matrix_multiply(Matrix4& out, const Matrix4& a, const Matrix4& b);
bool IsIdentityMatrix(const Matrix4& m);
void matrix_transpose(Matrix4& out, const Matrix4& m);
// m := m · the yaw-pitch-roll rotation of the angles.
void matrix_rotate_euler(Matrix4& m, const Vector3& angles);
// m := m · scaling by v.
void matrix_scale(Matrix4& m, const Vector3& v);
// The results of MatrixInvert, numerically the device layer's S_OK and E_INVALIDARG.
constexpr int32_t kMatrixInverted = 0;
constexpr int32_t kMatrixNotAffine = static_cast<int32_t>(0x80070057u);
// kMatrixNotAffine when the fourth column is not (0, 0, 0, 1) within 0.001.
int32_t MatrixInvert(Matrix4& out, const Matrix4& m);
void matrix_rotation_x(Matrix4& out, float angle);
void matrix_rotation_z(Matrix4& out, float angle);
void transform_bbox(BoundingBox& out, const BoundingBox& box, const Matrix4& m);
// The angles whose yaw-pitch-roll rotation is the matrix's.
void matrix_get_angles(Vector3& out, const Matrix4& m);

void quat_from_axis_angle(Quaternion& out, const Vector3& axis, float angle);
void quat_to_axis_angle(Vector3& axis, float& angle, const Quaternion& q);
void quat_from_euler(Quaternion& out, float x, float y, float z);
// The rotation matrix of (x, y, z, -w): engine quaternions are conjugated.
void quat_to_matrix_conj(Matrix4& out, const Quaternion& q);
void quat_slerp(Quaternion& out, const Quaternion& a, const Quaternion& b, float t);
// May take the long arc between rotations of large opposite turns; true when it did.
bool quat_slerp_limited(Quaternion& out, const Quaternion& a, const Quaternion& b, float t);
float quat_cos_angle(const Quaternion& a, const Quaternion& b);

// A table-driven approximation of 1 / sqrt(x) for positive x.
void init_rsqrt_table();
float fast_rsqrt(float x);

// A colour of four floats as 0xAARRGGBB, each limited to 0..1 and scaled by
// 255 (to the nearest byte).
uint32_t color_to_argb(float r, float g, float b, float a);

// Brings an angle back by one turn at most each way.
float wrap_angle_2pi(float angle);

// Text forms for debug output, in one of four ring slots per kind; the text
// stays valid until the same slot is used again.
const char* vector_to_text(const Vector3& v, unsigned slot, int decimals);
const char* angles_to_text(const Vector3& angles, unsigned slot, int decimals);

// A random integer of [min, max] other than `avoid`, drawn at most `tries` times.
int random_int_except(int min, int max, int avoid, int tries);
bool sphere_in_cone(const Vector3& centre, float radius, const Vector3& apex, const Vector3& axis, float aperture);

// A floating-point fault of the run time: kinds 1 to 6 are domain,
// singularity, overflow, underflow, total and partial loss of precision.
struct MathException {
  int type;
  const char* name;
  double arg1;
  double arg2;
  double retval;
};
// Logs the fault on the engine's Error channel; 0 keeps the default result.
int math_error_handler(MathException* e);
