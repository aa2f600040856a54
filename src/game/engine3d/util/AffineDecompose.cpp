#include "game/engine3d/util/AffineDecompose.h"

#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineMath.h"

#include <array>
#include <cmath>

// The decomposition works in the column-vector form (A = m transposed) and in
// doubles: A = f · Q · S with Q a rotation and S = U · K · Uᵀ symmetric. The
// polar and spectral factors come together from the eigenvectors of Aᵀ·A
// (Jacobi sweeps), and U is then "snuggled": of the 24 ways to order and
// orient its axes (permuting K alike) the one nearest to the identity is kept.

namespace {

using Mat3 = std::array<std::array<double, 3>, 3>;
using Vec3d = std::array<double, 3>;

// Off-diagonal parts this small against their diagonal are the rounding of
// float input and are dropped, so a uniform stretch keeps an unturned frame.
constexpr double kJacobiTolerance = 1.0e-6;
constexpr int kJacobiSweeps = 20;

Mat3 Identity3() {
  return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

Mat3 Mul3(const Mat3& a, const Mat3& b) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return r;
}

Mat3 Transposed3(const Mat3& a) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a[j][i];
  return r;
}

double Det3(const Mat3& a) {
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

Vec3d MatColumn(const Mat3& a, int c) {
  return {a[0][c], a[1][c], a[2][c]};
}

void SetMatColumn(Mat3& a, int c, const Vec3d& v) {
  for (int r = 0; r < 3; ++r) a[r][c] = v[r];
}

double Dot3(const Vec3d& a, const Vec3d& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec3d Cross3(const Vec3d& a, const Vec3d& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3d Unit3(const Vec3d& v) {
  const double length = std::sqrt(Dot3(v, v));
  return length > 0.0 ? Vec3d{v[0] / length, v[1] / length, v[2] / length} : v;
}

// Eigenvectors (columns of v) and eigenvalues of a symmetric matrix.
void JacobiEigen(Mat3 s, Mat3& v, double eigen[3]) {
  v = Identity3();
  static const int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (int sweep = 0; sweep < kJacobiSweeps; ++sweep) {
    bool rotated = false;
    for (const auto& pair : kPairs) {
      const int p = pair[0], q = pair[1];
      if (std::fabs(s[p][q]) <= kJacobiTolerance * (std::fabs(s[p][p]) + std::fabs(s[q][q]))) {
        s[p][q] = s[q][p] = 0.0;
        continue;
      }
      rotated = true;
      const double theta = (s[q][q] - s[p][p]) / (2.0 * s[p][q]);
      const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
      const double c = 1.0 / std::sqrt(t * t + 1.0), sn = t * c;
      Mat3 rotation = Identity3();
      rotation[p][p] = c;
      rotation[q][q] = c;
      rotation[p][q] = sn;
      rotation[q][p] = -sn;
      s = Mul3(Transposed3(rotation), Mul3(s, rotation));
      v = Mul3(v, rotation);
    }
    if (!rotated) break;
  }
  for (int i = 0; i < 3; ++i) eigen[i] = s[i][i];
}

// A unit vector perpendicular to v.
Vec3d PerpendicularUnit(const Vec3d& v) {
  const Vec3d axis = std::fabs(v[0]) < 0.6 ? Vec3d{1, 0, 0} : Vec3d{0, 1, 0};
  return Unit3(Cross3(v, axis));
}

// An orthonormal frame of determinant +1 from the columns whose stretch is
// not zero (a frame of determinant -1 when all three are given and reflect).
Mat3 CompleteFrame(const Mat3& columns, const bool present[3]) {
  const int count = present[0] + present[1] + present[2];
  if (count == 0) return Identity3();
  Vec3d c[3] = {MatColumn(columns, 0), MatColumn(columns, 1), MatColumn(columns, 2)};
  int missing = -1;
  for (int i = 0; i < 3; ++i)
    if (!present[i]) missing = i;
  if (count == 1) {
    const int i = present[0] ? 0 : present[1] ? 1 : 2;
    c[i] = Unit3(c[i]);
    c[(i + 1) % 3] = PerpendicularUnit(c[i]);
    missing = (i + 2) % 3;
  }
  auto orthonormalise = [](Vec3d& first, Vec3d& second) {
    first = Unit3(first);
    const double d = Dot3(second, first);
    second = Unit3({second[0] - d * first[0], second[1] - d * first[1], second[2] - d * first[2]});
  };
  if (missing < 0) {
    orthonormalise(c[0], c[1]);
    const Vec3d cross = Cross3(c[0], c[1]);
    c[2] = Dot3(cross, c[2]) < 0.0 ? Vec3d{-cross[0], -cross[1], -cross[2]} : cross;
  } else {
    const int a = (missing + 1) % 3, b = (missing + 2) % 3;
    orthonormalise(c[a], c[b]);
    c[missing] = Cross3(c[a], c[b]);
  }
  Mat3 w{};
  for (int i = 0; i < 3; ++i) SetMatColumn(w, i, c[i]);
  return w;
}

// The quaternion of a column-vector rotation matrix.
Quaternion QuaternionOfColumnMatrix(const Mat3& r) {
  const double trace = r[0][0] + r[1][1] + r[2][2];
  double x, y, z, w;
  if (trace >= 0.0) {
    const double s = std::sqrt(trace + 1.0);
    w = 0.5 * s;
    const double h = 0.5 / s;
    x = (r[2][1] - r[1][2]) * h;
    y = (r[0][2] - r[2][0]) * h;
    z = (r[1][0] - r[0][1]) * h;
  } else {
    int i = 0;
    if (r[1][1] > r[i][i]) i = 1;
    if (r[2][2] > r[i][i]) i = 2;
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    const double s = std::sqrt(r[i][i] - r[j][j] - r[k][k] + 1.0);
    double q[3];
    q[i] = 0.5 * s;
    const double h = 0.5 / s;
    w = (r[k][j] - r[j][k]) * h;
    q[j] = (r[j][i] + r[i][j]) * h;
    q[k] = (r[k][i] + r[i][k]) * h;
    x = q[0];
    y = q[1];
    z = q[2];
  }
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

// The 24 signed permutation matrices of determinant +1.
std::array<Mat3, 24> AxisRotations() {
  std::array<Mat3, 24> result{};
  static const int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  int n = 0;
  for (const auto& order : kOrders)
    for (int signs = 0; signs < 8; ++signs) {
      Mat3 p{};
      for (int c = 0; c < 3; ++c) p[order[c]][c] = (signs >> c) & 1 ? -1.0 : 1.0;
      if (Det3(p) > 0.0) result[n++] = p;
    }
  return result;
}

// Of the equivalent frames U·P (with K permuted alike), the one whose
// quaternion turns least.
void SnuggleStretchFrame(Mat3& u, double k[3]) {
  static const std::array<Mat3, 24> kRotations = AxisRotations();
  const Mat3* best = &kRotations[0];
  double bestW = -1.0;
  for (const Mat3& p : kRotations) {
    const double w = std::fabs(QuaternionOfColumnMatrix(Mul3(u, p)).w);
    if (w > bestW + 1e-9) {
      bestW = w;
      best = &p;
    }
  }
  const Mat3 kMatrix = {{{k[0], 0, 0}, {0, k[1], 0}, {0, 0, k[2]}}};
  const Mat3 permuted = Mul3(Transposed3(*best), Mul3(kMatrix, *best));
  for (int i = 0; i < 3; ++i) k[i] = permuted[i][i];
  u = Mul3(u, *best);
}

Quaternion ConjugatedQuaternionOf(const Mat3& rotation) {
  Quaternion q = QuaternionOfColumnMatrix(rotation);
  if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
  return {-q.x, -q.y, -q.z, q.w};
}

// U' · K · U, with U' the inverse of U.
Matrix4 AffineStretchOnly(const AffineParts& parts) {
  Matrix4 u, inverse;
  quat_to_matrix_conj(u, parts.u);
  ENG_CHECK(MatrixInvert(inverse, u) == kMatrixInverted);
  Matrix4 k;
  k.SetIdentity();
  k.m[0][0] = parts.k.x;
  k.m[1][1] = parts.k.y;
  k.m[2][2] = parts.k.z;
  Matrix4 result;
  matrix_multiply(result, inverse, k);
  matrix_multiply(result, result, u);
  return result;
}

void ApplyAffineSign(Matrix4& m, float f) {
  Matrix4 sign;
  sign.SetIdentity();
  sign.m[0][0] = sign.m[1][1] = sign.m[2][2] = f;
  matrix_multiply(m, m, sign);
}

} // namespace

void decompose_affine(const Matrix4& m, AffineParts& parts) {
  Mat3 a{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) a[r][c] = m.m[c][r];
  parts.t.Set(m.m[3][0], m.m[3][1], m.m[3][2]);

  Mat3 v;
  double eigen[3];
  JacobiEigen(Mul3(Transposed3(a), a), v, eigen);
  if (Det3(v) < 0.0)
    for (int r = 0; r < 3; ++r) v[r][2] = -v[r][2];

  double k[3];
  double largest = 0.0;
  for (int i = 0; i < 3; ++i) {
    k[i] = std::sqrt(eigen[i] > 0.0 ? eigen[i] : 0.0);
    if (k[i] > largest) largest = k[i];
  }
  Mat3 images{};
  bool present[3];
  for (int i = 0; i < 3; ++i) {
    present[i] = k[i] > largest * 1.0e-6 && k[i] > 0.0;
    const Vec3d image = MatColumn(Mul3(a, v), i);
    SetMatColumn(images, i, present[i] ? Vec3d{image[0] / k[i], image[1] / k[i], image[2] / k[i]} : Vec3d{0, 0, 0});
  }
  const Mat3 frame = CompleteFrame(images, present);
  Mat3 q = Mul3(frame, Transposed3(v));
  float f = 1.0f;
  if (present[0] && present[1] && present[2] && Det3(a) < 0.0) {
    // The frame kept the reflection; the rotation is its negation.
    for (auto& row : q)
      for (double& e : row) e = -e;
    f = -1.0f;
  }
  SnuggleStretchFrame(v, k);
  parts.q = ConjugatedQuaternionOf(q);
  parts.u = ConjugatedQuaternionOf(v);
  parts.k.Set(static_cast<float>(k[0]), static_cast<float>(k[1]), static_cast<float>(k[2]));
  parts.f = f;
}

void affine_stretch_matrix(const AffineParts& parts, Matrix4& out) {
  Matrix4 result = AffineStretchOnly(parts);
  ApplyAffineSign(result, parts.f);
  out = result;
}

void affine_compose(const AffineParts& parts, Matrix4& out) {
  Matrix4 result = AffineStretchOnly(parts);
  Matrix4 rotation;
  quat_to_matrix_conj(rotation, parts.q);
  matrix_multiply(result, result, rotation);
  ApplyAffineSign(result, parts.f);
  matrix_translate(result, parts.t);
  out = result;
}
