#pragma once

// Single-precision vectors, matrices and quaternions shared by the game code.
// Forward is +Z, up +Y, right +X; angles are radians (x pitch, y yaw, z roll).
// Matrices are rows of four with points as row vectors (v' = v·M), translation
// in the fourth row. Every operation reads all its inputs before writing its
// output, so an output may be one of the inputs.

constexpr float kPi = 3.14159265358979323846f;
// Scripts and files give angles in degrees.
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 0.017453292519943295;

struct Vector2 {
  float x, y;
};

struct Vector3 {
  float x, y, z;

  Vector3& Set(float nx, float ny, float nz) {
    x = nx;
    y = ny;
    z = nz;
    return *this;
  }
  Vector3& Copy(const Vector3& v) { return Set(v.x, v.y, v.z); }
  Vector3& Add(const Vector3& a, const Vector3& b) { return Set(a.x + b.x, a.y + b.y, a.z + b.z); }
  Vector3& AddTo(const Vector3& v) { return Add(*this, v); }
  Vector3& Sub(const Vector3& a, const Vector3& b) { return Set(a.x - b.x, a.y - b.y, a.z - b.z); }
  Vector3& Scale(const Vector3& v, float s) { return Set(v.x * s, v.y * s, v.z * s); }
  Vector3& Divide(const Vector3& v, float s) { return Scale(v, 1.0f / s); }
  Vector3& Negate(const Vector3& v) { return Set(-v.x, -v.y, -v.z); }
  Vector3& Cross(const Vector3& a, const Vector3& b) {
    return Set(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  }
  // Inline with Length: game code measures and normalises vectors in every
  // step of every moving thing.
  Vector3& Normalize(const Vector3& v) {
    const float len = v.Length();
    if (len == 0.0f) return Copy(v);
    return Divide(v, len);
  }
  Vector3& Min(const Vector3& a, const Vector3& b);
  Vector3& Max(const Vector3& a, const Vector3& b);
  // v mirrored about the unit axis n: 2(n·v)·n - v.
  Vector3& Reflect(const Vector3& n, const Vector3& v);

  float Length() const { return __builtin_sqrtf(LengthSq()); }
  float LengthSq() const { return x * x + y * y + z * z; }
  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static bool Equal(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  bool IsValid() const;
};

struct Plane {
  float a, b, c, d;
};

struct Matrix4 {
  float m[4][4];

  Matrix4& SetIdentity();
  Matrix4& Copy(const Matrix4& other);
  Matrix4& Multiply(const Matrix4& a, const Matrix4& b);
  Matrix4& Translate(const Vector3& v);
  Matrix4& SetRotationX(float angle);
  Matrix4& SetRotationY(float angle);
  Matrix4& SetRotationZ(float angle);
  Matrix4& SetAxisAngle(const Vector3& axis, float angle);
  // this = this·RZ(roll)·RX(pitch)·RY(yaw).
  Matrix4& RotateEuler(const Vector3& angles);

  // Projects a point; false (output untouched) when |w| < 0.00001.
  bool TransformPointProjected(const Vector3& p, Vector3& out) const;
  // p·column j + m3j into every output given (may be null).
  void TransformPointParts(const Vector3& p, float* outX, float* outY, float* outZ, float* outW) const;
  Vector3 GetDirAngles() const;
  Vector3 GetEulerAngles() const;
};

struct Quaternion {
  float x, y, z, w;
  // The Hamilton product p·q.
  Quaternion& Multiply(const Quaternion& p, const Quaternion& q);
};

// A normal number or a zero; denormals, infinities and NaNs are invalid.
bool IsFloatValid(float f);
inline void MoveTowards(float& value, float target, float step) {
  if (value - step > target) value -= step;
  else if (value + step < target) value += step;
  else value = target;
}
// Into (-π, π].
float WrapAngle(float a);
Vector3& WrapAngles(Vector3& v);
Vector2 Vec2Sub(const Vector2& a, const Vector2& b);
Vector2 Rotate2D(const Vector2& v, float a);

float PointPlaneDistance(const Vector3& p, const Plane& plane);
float PointSegmentDistance(const Vector3& a, const Vector3& b, const Vector3& p, Vector3* nearest);
float PointSegmentDistanceSq(const Vector3& a, const Vector3& b, const Vector3& p, Vector3* nearest);

// Exchanges momentum along the unit normal n between two bodies.
void ElasticImpact(const Vector3& n, float m1, float m2, Vector3& vel1, Vector3& vel2);

// Undoes the Euler rotation (roll, then pitch, then yaw): yaw, pitch, roll negated.
Vector3& InverseRotateEuler(Vector3& v, const Vector3& angles);
// The same three steps (Y, X, Z) with cosines and sines given per axis.
Vector3& RotateEulerCosSin(Vector3& v, const Vector3& cosines, const Vector3& sines);
Vector3& RotatePitchYaw(Vector3& v, float pitch, float yaw);
Vector3 DirToAngles(const Vector3& dir);
