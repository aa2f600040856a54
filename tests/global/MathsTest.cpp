/*
 * Fixes the conventions of the maths code with small worked values: angle ranges, signs, the order
 * of rotations and the handling of degenerate input. Forward is +z, right is +x and up is +y;
 * angles are held as pitch, yaw and roll in x, y and z. Several operations are called with an
 * output that is also an input, which callers may rely on.
 */
#include "game/global/Maths3D.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

void ExpectNear(const Vector3& v, float x, float y, float z, float eps = 1e-5f) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

// The range excludes -pi and includes pi, so -pi becomes pi. For -7pi/2, adding two turns gives
// pi/2.
TEST(Maths, WrapAngleLandsInMinusPiToPi) {
  struct Case {
    float in, out;
  } cases[] = {{1.5f * kPi, -0.5f * kPi}, {-kPi, kPi}, {2 * kPi, 0}, {0.25f, 0.25f}, {-7 * kPi / 2, kPi / 2}};
  for (const Case& c : cases) EXPECT_NEAR(WrapAngle(c.in), c.out, 1e-5f) << c.in;
}

TEST(Maths, WrapAngleIsExactlyTheFloorOfTheTurns) {
  // Angles near and far, negative ones (whose turns truncate the wrong way)
  // and whole turns: the wrap takes exactly the floor of the turns away.
  const float twoPi = 2.0f * kPi;
  std::vector<float> angles = {-kPi, kPi, -3 * kPi, 3 * kPi, -twoPi, 1e6f, -1e6f, 3e7f, -3e7f};
  for (float a = 3.2f; a < 2e6f; a *= 1.37f) angles.insert(angles.end(), {a, -a, twoPi * std::round(a)});
  for (float a : angles) {
    // Taking away the floor of the turns leaves 0 to 2pi, and the next line moves the upper half
    // down. For -3pi the floor of -1.5 is -2, which gives pi.
    float floored = a > -kPi && a <= kPi ? a : a - twoPi * std::floor(a / twoPi);
    if (floored > kPi) floored -= twoPi;
    EXPECT_EQ(WrapAngle(a), floored) << a;
  }
}

TEST(Maths, ScalarAndVectorEdges) {
  float v = 1.0f;
  // The step of 0.1 would overshoot, so the value stops on the target.
  MoveTowards(v, 1.05f, 0.1f);
  EXPECT_EQ(v, 1.05f);
  v = 3.0f;
  MoveTowards(v, 0.0f, 1.0f);
  EXPECT_EQ(v, 2.0f);

  Vector3 zero{0, 0, 0};
  ExpectNear(Vector3{}.Normalize(zero), 0, 0, 0);
  // 1e-40 is a denormal float, which is refused like infinity and NaN, while negative zero passes.
  EXPECT_FALSE(IsFloatValid(1e-40f));
  EXPECT_FALSE(IsFloatValid(INFINITY));
  EXPECT_FALSE(IsFloatValid(NAN));
  EXPECT_TRUE(IsFloatValid(-0.0f));

  // In place: the output may be an input.
  Vector3 a{1, 2, 3}, b{4, 5, 6};
  a.Cross(a, b);
  ExpectNear(a, -3, 6, -3);
  Vector3 n{0, 1, 0}, r;
  // The normal comes first, and the result is 2(n.v)n - v: (0,2,0) - (1,1,0) = (-1,1,0). The
  // vector is mirrored about the normal, not bounced off the surface.
  ExpectNear(r.Reflect(n, Vector3{1, 1, 0}), -1, 1, 0);
}

TEST(Maths, DirectionsAndAngles) {
  ExpectNear(DirToAngles(Vector3{0, -1, 0}), kPi / 2, 0, 0);
  ExpectNear(DirToAngles(Vector3{1, 0, 0}), 0, kPi / 2, 0);
  Vector3 dir{0.3f, -0.4f, 0.5f};
  Vector3 angles = DirToAngles(dir);
  Vector3 forward{0, 0, 1};
  RotatePitchYaw(forward, angles.x, angles.y);
  Vector3 unit;
  unit.Normalize(dir);
  ExpectNear(forward, unit.x, unit.y, unit.z);

  // Positive yaw turns forward to the right; positive pitch turns it down.
  Vector3 f{0, 0, 1};
  ExpectNear(RotatePitchYaw(f, 0, kPi / 2), 1, 0, 0);
  f.Set(0, 0, 1);
  EXPECT_LT(RotatePitchYaw(f, 0.3f, 0).y, 0.0f);
}

TEST(Maths, EulerAnglesRoundTrip) {
  Matrix4 m, r;
  m.SetRotationZ(0.3f);
  // The product is built in the order Z, X, Y; another order would not give back the same three
  // angles.
  m.Multiply(m, r.SetRotationX(0.2f));
  m.Multiply(m, r.SetRotationY(-1.1f));
  ExpectNear(m.GetEulerAngles(), 0.2f, -1.1f, 0.3f);

  Matrix4 same;
  same.SetIdentity();
  same.RotateEuler(Vector3{0.2f, -1.1f, 0.3f});
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(same.m[i][j], m.m[i][j], 1e-6f);

  // The inverse Euler rotation undoes the matrix's rotation of a point.
  Vector3 p{1, 2, 3}, q;
  m.TransformPointParts(p, &q.x, &q.y, &q.z, nullptr);
  ExpectNear(InverseRotateEuler(q, Vector3{0.2f, -1.1f, 0.3f}), 1, 2, 3);

  // Looking straight down keeps the roll.
  m.SetRotationZ(0.4f);
  m.Multiply(m, r.SetRotationX(kPi / 2));
  Vector3 down = m.GetEulerAngles();
  EXPECT_NEAR(down.x, kPi / 2, 1e-3f);
  Matrix4 back;
  back.SetIdentity();
  back.RotateEuler(down);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(back.m[i][j], m.m[i][j], 1e-3f) << i << j;
}

TEST(Maths, MatricesAndProjections) {
  Matrix4 axis, y;
  // The axis need not have unit length, and a positive angle here equals a negative one in
  // SetRotationY.
  axis.SetAxisAngle(Vector3{0, 2, 0}, 0.7f);
  y.SetRotationY(-0.7f);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(axis.m[i][j], y.m[i][j], 1e-6f) << i << j;

  Matrix4 p;
  p.SetIdentity();
  // A w this close to zero cannot be divided by: the call returns false and leaves the output
  // alone.
  p.m[3][3] = 0.000005f;
  Vector3 out{7, 7, 7};
  EXPECT_FALSE(p.TransformPointProjected(Vector3{0, 0, 0}, out));
  ExpectNear(out, 7, 7, 7);
  p.m[3][3] = 2.0f;
  // The move acts on the point before the rest of the matrix: x is (2 + 2) / 2 = 2, y is 4 / 2 and
  // z is 6 / 2.
  p.Translate(Vector3{2, 0, 0});
  EXPECT_TRUE(p.TransformPointProjected(Vector3{2, 4, 6}, out));
  ExpectNear(out, 2, 2, 3);
}

TEST(Maths, DistancesAndImpacts) {
  Vector3 a{0, 0, 0}, b{10, 0, 0}, nearest;
  // Both ends coincide, so the result is the plain distance to that point.
  EXPECT_FLOAT_EQ(PointSegmentDistance(a, a, Vector3{3, 4, 0}, &nearest), 5.0f);
  EXPECT_FLOAT_EQ(PointSegmentDistance(a, b, Vector3{5, 3, 0}, &nearest), 3.0f);
  ExpectNear(nearest, 5, 0, 0);
  // The foot of the perpendicular lies past b, so the nearest point is b itself: 3*3 + 4*4 = 25.
  EXPECT_FLOAT_EQ(PointSegmentDistanceSq(a, b, Vector3{13, 4, 0}, &nearest), 25.0f);
  ExpectNear(nearest, 10, 0, 0);
  // The distance is signed: 2 - 5 = -3 lies behind the plane.
  EXPECT_FLOAT_EQ(PointPlaneDistance(Vector3{1, 2, 3}, Plane{0, 1, 0, -5}), -3.0f);

  // Equal masses exchange their velocities along the normal only.
  Vector3 v1{1, 2, 0}, v2{-1, 0, 0};
  ElasticImpact(Vector3{1, 0, 0}, 1.0f, 1.0f, v1, v2);
  ExpectNear(v1, -1, 2, 0);
  ExpectNear(v2, 1, 0, 0);

  Quaternion i{1, 0, 0, 0}, j{0, 1, 0, 0}, k;
  k.Multiply(i, j);
  EXPECT_EQ(k.z, 1.0f);
  EXPECT_EQ(k.w, 0.0f);
}

} // namespace
