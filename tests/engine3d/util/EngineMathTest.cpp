/*
 * Checks the vector, matrix and quaternion helpers and the affine decomposition against values
 * worked out by hand or against a second route to the same result. Points are row vectors: a
 * product applies its left factor first, and a move sits in row 3 of the matrix. Identity, Scaling
 * and YawPitchRoll build the inputs, and the ExpectNear overloads compare element by element
 * within a tolerance.
 */
#include "game/engine3d/util/AffineDecompose.h"
#include "game/engine3d/util/EngineMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr float kHalfPi = 1.5707963f;
constexpr float kEps = 1e-5f;

void ExpectNear(const Vector3& got, float x, float y, float z, float eps = kEps) {
  EXPECT_NEAR(got.x, x, eps);
  EXPECT_NEAR(got.y, y, eps);
  EXPECT_NEAR(got.z, z, eps);
}

// Compares signs too, although q and -q are the same rotation, so a test must name the exact sign
// it expects.
void ExpectNear(const Quaternion& got, const Quaternion& want, float eps = kEps) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
  EXPECT_NEAR(got.w, want.w, eps);
}

void ExpectNear(const Matrix4& got, const Matrix4& want, float eps) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(got.m[r][c], want.m[r][c], eps) << "element " << r << "," << c;
}

Matrix4 Identity() {
  Matrix4 m;
  m.SetIdentity();
  return m;
}

Matrix4 Scaling(float x, float y, float z) {
  // matrix_scale and matrix_rotate_euler add to the matrix they are given, so the builders start
  // from the identity.
  Matrix4 m = Identity();
  matrix_scale(m, {x, y, z});
  return m;
}

Matrix4 YawPitchRoll(const Vector3& angles) {
  Matrix4 m = Identity();
  matrix_rotate_euler(m, angles);
  return m;
}

} // namespace

TEST(EngineMath, RotateEulerTurnsRollThenPitchThenYaw) {
  // The angles turn about x, y and z in that order of storage. A quarter turn about z takes the x
  // axis to y, one about y takes it to -z, and one about x leaves it alone.
  struct Case {
    Vector3 angles;
    Vector3 expected;
  } cases[] = {
      {{0, 0, kHalfPi}, {0, 1, 0}},
      {{0, kHalfPi, 0}, {0, 0, -1}},
      {{kHalfPi, 0, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    Vector3 v{1, 0, 0};
    rotate_euler(v, v, c.angles); // in place
    ExpectNear(v, c.expected.x, c.expected.y, c.expected.z);
  }
  // The same rotation as the row vector times the yaw-pitch-roll matrix.
  const Vector3 angles{0.3f, -1.1f, 2.0f};
  const Vector3 p{0.5f, -2.0f, 3.0f};
  Vector3 byEuler, byMatrix;
  rotate_euler(byEuler, p, angles);
  transform_coord(byMatrix, p, YawPitchRoll(angles));
  ExpectNear(byEuler, byMatrix.x, byMatrix.y, byMatrix.z);
}

TEST(EngineMath, ProductsOfMovesAndOfProjectionsAgreeWithTheFullProduct) {
  Matrix4 moved = YawPitchRoll({0.4f, -0.7f, 1.3f});
  matrix_scale(moved, {2, 0.5f, 3});
  matrix_translate(moved, {10, -20, 30});
  // The last column becomes (0, 0, 1, 0), so w comes out as the point's z. A product that took the
  // last column to be (0, 0, 0, 1) would be wrong for this matrix on either side.
  Matrix4 projection = Identity();
  projection.m[2][3] = 1;
  projection.m[3][2] = -0.5f;
  projection.m[3][3] = 0;
  const struct {
    const char* name;
    Matrix4 a, b;
  } cases[] = {
      {"move by move", moved, YawPitchRoll({-1.2f, 0.3f, 0.1f})},
      {"move by projection", moved, projection},
      {"projection by move", projection, moved},
  };
  for (const auto& c : cases) {
    Matrix4 got, want;
    matrix_multiply(got, c.a, c.b);
    want.Multiply(c.a, c.b);
    SCOPED_TRACE(c.name);
    ExpectNear(got, want, 1e-4f);
  }
  // The result may share storage with either factor. Writing elements out before all inputs are
  // read would spoil the rest of the product, so both positions are tried against a product into a
  // separate matrix.
  Matrix4 inPlace = moved;
  matrix_multiply(inPlace, inPlace, moved);
  Matrix4 want;
  want.Multiply(moved, moved);
  ExpectNear(inPlace, want, 1e-4f);
  const Matrix4 turn = YawPitchRoll({-1.2f, 0.3f, 0.1f});
  Matrix4 intoSecond = moved;
  matrix_multiply(intoSecond, turn, intoSecond);
  want.Multiply(turn, moved);
  ExpectNear(intoSecond, want, 1e-4f);
}

TEST(EngineMath, MatrixGetAnglesInvertsTheEulerMatrix) {
  // The first angle stays within a quarter turn and the others within half a turn. Outside those
  // ranges another triple describes the same rotation, and the angles could not be expected back
  // unchanged.
  const Vector3 table[] = {{0.2f, 0.5f, -0.7f}, {-1.4f, 3.0f, 1.0f}, {1.5f, -2.5f, 0.1f}, {0, 0, 0}, {0.0f, 0.0f, 3.1f}};
  for (const Vector3& angles : table) {
    Vector3 back;
    matrix_get_angles(back, YawPitchRoll(angles));
    ExpectNear(back, angles.x, angles.y, angles.z, 1e-4f);
  }
}

TEST(EngineMath, MatrixInvertRefusesMatricesThatAreNotAffine) {
  Matrix4 m = YawPitchRoll({0.4f, 1.0f, -0.3f});
  matrix_scale(m, {2, 3, 0.5f});
  matrix_translate(m, {4, -5, 6});
  Matrix4 inverse;
  // The tolerance for the last column lies between the two values tried: 0.002 is refused and
  // 0.0005 still counts as affine.
  m.m[0][3] = 0.002f;
  EXPECT_EQ(MatrixInvert(inverse, m), kMatrixNotAffine);
  m.m[0][3] = 0.0005f;
  ASSERT_EQ(MatrixInvert(inverse, m), kMatrixInverted);
  // The inverse was taken while this element held 0.0005. The product with the cleared matrix
  // reaches the identity within 1e-5 only because the inversion ignores that remainder.
  m.m[0][3] = 0.0f;
  Matrix4 product;
  matrix_multiply(product, m, inverse);
  ExpectNear(product, Identity(), 1e-5f);
}

TEST(EngineMath, TransformsOfPointsDirectionsAndBoxes) {
  Matrix4 m;
  matrix_rotation_z(m, kHalfPi); // x -> y
  matrix_translate(m, {10, 0, 0});
  Vector3 p;
  transform_coord(p, {1, 2, 3}, m);
  // The quarter turn makes (1, 2, 3) into (-2, 1, 3) and the move adds 10 to x. The direction
  // below gets the turn but not the move.
  ExpectNear(p, 8, 1, 3);
  transform_normal(p, {1, 2, 3}, m);
  ExpectNear(p, -2, 1, 3);

  BoundingBox box{{0, 0, 0}, {1, 2, 3}}, out;
  transform_bbox(out, box, m);
  // x runs from -2 to 0 after the turn and from 8 to 10 after the move. The old upper y gives the
  // new lower x, so turning just the two corners without sorting them again would swap min and max
  // in x.
  ExpectNear(out.min, 8, 0, 0);
  ExpectNear(out.max, 10, 1, 3);

  Matrix4 t;
  matrix_transpose(t, m);
  EXPECT_FLOAT_EQ(t.m[0][3], 10.0f);
}

TEST(EngineMath, QuaternionConversions) {
  Quaternion q;
  quat_from_euler(q, 0, kHalfPi, 0);
  ExpectNear(q, {0, 0.70710678f, 0, 0.70710678f});

  quat_from_axis_angle(q, {0, 0, 1}, 1.2f);
  Vector3 axis;
  float angle;
  quat_to_axis_angle(axis, angle, q);
  ExpectNear(axis, 0, 0, 1);
  EXPECT_NEAR(angle, 1.2f, kEps);
  // The identity has no axis to recover, so both the axis and the angle come back as zero.
  quat_to_axis_angle(axis, angle, {0, 0, 0, 1});
  ExpectNear(axis, 0, 0, 0);
  EXPECT_FLOAT_EQ(angle, 0.0f);

  // Engine quaternions are conjugated: (0, -sin 45, 0, cos 45) is a yaw of 90 degrees.
  Matrix4 fromQuat;
  quat_to_matrix_conj(fromQuat, {0, -0.70710678f, 0, 0.70710678f});
  ExpectNear(fromQuat, YawPitchRoll({0, kHalfPi, 0}), 1e-5f);
}

TEST(EngineMath, SlerpEndsAndCloseRotations) {
  const Quaternion a{0, 0, 0, 1};
  const Quaternion b{0, 0.6f, 0, 0.8f};
  const Quaternion minusB{0, -0.6f, 0, -0.8f};
  Quaternion out;
  quat_slerp(out, a, b, 0);
  ExpectNear(out, a);
  quat_slerp(out, a, b, 1);
  ExpectNear(out, b);
  quat_slerp(out, a, minusB, 1); // the short way: b negated back
  ExpectNear(out, b);
  quat_slerp(out, a, b, 0.5f);
  // The cosine between a and b is 0.8, an arc of 36.87 degrees. Halfway is 18.43 degrees, whose
  // sine and cosine are 0.3162 and 0.9487.
  ExpectNear(out, {0, 0.31622777f, 0, 0.9486833f});

  // Closer than 0.001 in cosine: a linear blend, not normalised.
  const Quaternion near{0.02f, 0, 0, 0.9998f};
  quat_slerp(out, a, near, 0.5f);
  ExpectNear(out, {0.01f, 0, 0, 0.9999f}, 1e-7f);

  // The plain dot product is -0.8; the sign is dropped because b and -b are the same rotation.
  EXPECT_NEAR(quat_cos_angle(a, minusB), 0.8f, kEps);
}

TEST(EngineMath, LimitedSlerpTakesTheLongArcBetweenLargeOppositeTurns) {
  // a is a turn of 170 degrees about y. Its dot product with b is about 0.545, which is positive,
  // so the short way would end at b itself. Ending at -b, the same rotation with all signs
  // changed, shows that the other arc was taken.
  const Quaternion a{0, 0.9961947f, 0, 0.0871557f};
  const float n = std::sqrt(0.25f + 0.36f + 0.3844f);
  const Quaternion b{0.5f / n, 0.6f / n, 0, -0.62f / n};
  Quaternion out;
  EXPECT_TRUE(quat_slerp_limited(out, a, b, 1));
  ExpectNear(out, {-b.x, -b.y, -b.z, -b.w}, 1e-5f);
  quat_slerp_limited(out, a, b, 0);
  ExpectNear(out, a);

  // A turn of 30 degrees: the call returns false and ends at the target with its signs unchanged.
  const Quaternion small{0, 0.2588190f, 0, 0.9659258f};
  EXPECT_FALSE(quat_slerp_limited(out, {0, 0, 0, 1}, small, 1));
  ExpectNear(out, small);
}

TEST(EngineMath, SmallHelpers) {
  EXPECT_NEAR(fast_rsqrt(1.0f), 0.998f, 0.001f);
  EXPECT_NEAR(fast_rsqrt(4.0f), 0.499f, 0.001f);
  // The product is 1 for an exact result, so this bounds the relative error to one percent over
  // five decades.
  for (float x = 0.01f; x < 1000.0f; x *= 1.37f) EXPECT_NEAR(fast_rsqrt(x) * std::sqrt(x), 1.0f, 0.01f) << x;

  // At most one full turn is added or taken off: 13 - 6.2832 = 6.7168, which is still more than a
  // turn, and -7 + 6.2832 = -0.7168, which is still negative. Callers can't rely on a result
  // between 0 and 2 pi.
  EXPECT_NEAR(wrap_angle_2pi(13.0f), 6.7168145f, 1e-5f);
  EXPECT_NEAR(wrap_angle_2pi(-7.0f), -0.7168147f, 1e-5f);
  EXPECT_FLOAT_EQ(wrap_angle_2pi(1.0f), 1.0f);

  // The excluded value can still come back, either because the range holds nothing else or because
  // the tries, the last argument, have run out. With zero tries the result is the excluded 3
  // itself.
  EXPECT_EQ(random_int_except(5, 5, 5, 10), 5);
  EXPECT_EQ(random_int_except(0, 9, 3, 0), 3);
  for (int i = 0; i < 50; ++i) {
    // Forty tries between two values make a leftover 0 too unlikely to disturb the test.
    const int r = random_int_except(0, 1, 0, 40);
    EXPECT_EQ(r, 1);
  }

  // Takes radians and prints degrees. The last two arguments are the text slot and the number of
  // decimals.
  EXPECT_STREQ(angles_to_text({3.14159265f, 0, 0}, 0, 1), "180.0 0.0 0.0");
  const char* first = vector_to_text({1, 2, 3}, 1, 2);
  vector_to_text({4, 5, 6}, 2, 0);
  EXPECT_STREQ(first, "1.00 2.00 3.00"); // another slot leaves it alone
  EXPECT_DEATH(vector_to_text({1, 2, 3}, 4, 1), "assert2");

  // Red is limited to 1 and gives FF, green 0.5 gives 80, and blue is limited to 0. Alpha is
  // passed last but lands in the top byte.
  EXPECT_EQ(color_to_argb(1.5f, 0.5f, -2.0f, 1.0f), 0xFFFF8000u); // limited, then scaled
}

TEST(EngineMath, SphereInCone) {
  const Vector3 apex{0, 0, 0}, axis{0, 0, 2}; // axis need not be unit length
  // The angle passed is the full opening, so 60 degrees allow 30 on each side of the axis. The
  // centre (10, 0, 10) is 14.14 from the apex and 15 degrees outside, which puts it 3.66 from the
  // surface: radius 1 falls short and radius 5 reaches it.
  struct Case {
    Vector3 centre;
    float radius;
    bool inside;
  } cases[] = {
      {{0, 0, 10}, 1, true},       // on the axis
      {{0, 0, -10}, 1, false},     // behind
      {{0.5f, 0, 0}, 1, true},     // around the apex
      {{10, 0, 10}, 1, false},     // 45 degrees off a 60-degree cone
      {{10, 0, 10}, 5, true},      // ... but large enough to reach it
      {{5.5f, 0, 10}, 0.01f, true} // 28.8 degrees off: just inside
  };
  for (const Case& c : cases)
    EXPECT_EQ(sphere_in_cone(c.centre, c.radius, apex, axis, 60.0f / 57.29578f), c.inside)
        << c.centre.x << "," << c.centre.z;
}

TEST(EngineMath, AffineDecompositionOfScaleRotationTranslation) {
  Matrix4 m = Scaling(1, 2, 3);
  Matrix4 yaw = YawPitchRoll({0, kHalfPi, 0});
  matrix_multiply(m, m, yaw);
  matrix_translate(m, {5, 6, 7});

  AffineParts parts;
  decompose_affine(m, parts);
  ExpectNear(parts.t, 5, 6, 7);
  ExpectNear(parts.k, 1, 2, 3);
  // The scale runs along the coordinate axes, so the frame of the stretch is not turned. It is
  // applied before the yaw, which is why the yaw ends up wholly in q, with the conjugated sign.
  ExpectNear(parts.u, {0, 0, 0, 1});
  ExpectNear(parts.q, {0, -0.70710678f, 0, 0.70710678f});
  EXPECT_EQ(parts.f, 1.0f);

  Matrix4 stretch;
  affine_stretch_matrix(parts, stretch);
  ExpectNear(stretch, Scaling(1, 2, 3), 1e-5f);
}

// A uniform stretch looks the same in every frame, so the frame is not determined by the matrix.
// The identity is expected, which leaves the whole turn in q.
TEST(EngineMath, AffineDecompositionOfAUniformStretchKeepsAnUnturnedFrame) {
  Matrix4 m = Scaling(2, 2, 2);
  Matrix4 turn = YawPitchRoll({0.7f, -1.9f, 0.4f});
  matrix_multiply(m, m, turn);
  AffineParts parts;
  decompose_affine(m, parts);
  ExpectNear(parts.k, 2, 2, 2, 1e-5f);
  ExpectNear(parts.u, {0, 0, 0, 1});
  Matrix4 rotation;
  quat_to_matrix_conj(rotation, parts.q);
  ExpectNear(rotation, turn, 1e-5f);
}

TEST(EngineMath, AffineDecompositionOfAMirror) {
  AffineParts parts;
  // A rotation can't mirror, so the sign goes to f and the stretch stays positive. The matrix
  // equals -1 times a half turn about x.
  decompose_affine(Scaling(-1, 1, 1), parts);
  EXPECT_EQ(parts.f, -1.0f);
  ExpectNear(parts.k, 1, 1, 1);
  Matrix4 back;
  affine_compose(parts, back);
  ExpectNear(back, Scaling(-1, 1, 1), 1e-5f);
}

TEST(EngineMath, AffineComposeRebuildsTheMatrix) {
  struct Case {
    Vector3 scale;
    Vector3 angles;
    Vector3 stretchAngles; // a stretch along turned axes
  } cases[] = {
      {{1, 1, 1}, {0.3f, -0.2f, 1.0f}, {0, 0, 0}},
      {{2, 0.5f, 4}, {1.0f, 2.0f, -0.5f}, {0.4f, 0.1f, -0.3f}},
      {{-1.5f, 2, 3}, {-0.4f, 0.9f, 0.2f}, {1.0f, -0.5f, 0.25f}},
      {{3, 3, 0}, {0.1f, 0.2f, 0.3f}, {0, 0, 0}}, // flattened
  };
  for (const Case& c : cases) {
    Matrix4 turn = YawPitchRoll(c.stretchAngles), back = turn;
    Matrix4 turnInverse;
    MatrixInvert(turnInverse, turn);
    Matrix4 m;
    // Row vectors go through the inverse turn, the scale and the turn back, which stretches along
    // the turned axes instead of the coordinate axes.
    matrix_multiply(m, turnInverse, Scaling(c.scale.x, c.scale.y, c.scale.z));
    matrix_multiply(m, m, turn);
    matrix_multiply(m, m, YawPitchRoll(c.angles));
    matrix_translate(m, {1, -2, 3});

    AffineParts parts;
    decompose_affine(m, parts);
    // Holds for the row with scale -1.5 too: a negative scale shows up in the sign and the
    // rotation, not in k.
    EXPECT_GE(parts.k.x, 0.0f);
    EXPECT_GE(parts.k.y, 0.0f);
    EXPECT_GE(parts.k.z, 0.0f);
    affine_compose(parts, back);
    ExpectNear(back, m, 1e-4f);
  }
}
