// The functions every effect shares, and the factory's table of ids.
#include "game/engine3d/world/EngCamera.h"
#include "game/global/Random.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The window is closed at both ends and the fraction is how far the value lies through it: 2 in
// 1..3 gives (2 - 1) / (3 - 1) = 0.5. Values outside still write a result, clamped to 0 or 1. In
// the rows 5..5 the window has no width to divide by: 5 and above give 1, below gives 0.
TEST(FXInRange, TestsTheWindowAndWritesTheClampedFraction) {
  struct Case {
    float value, from, to;
    bool inside;
    float fraction;
  } cases[] = {
      {4, 1, 3, false, 1}, {0, 1, 3, false, 0}, {2, 1, 3, true, 0.5f}, {1, 1, 3, true, 0}, {3, 1, 3, true, 1},
      {5, 5, 5, true, 1},  {6, 5, 5, false, 1}, {4, 5, 5, false, 0},
  };
  for (const Case& c : cases) {
    // -1 can't be a clamped fraction, so a call that leaves f unwritten fails the comparison
    // below.
    float f = -1;
    EXPECT_EQ(FXInRange(c.value, c.from, c.to, &f), c.inside) << c.value << " in " << c.from << ".." << c.to;
    EXPECT_FLOAT_EQ(f, c.fraction) << c.value << " in " << c.from << ".." << c.to;
  }
  // The fraction is optional; a caller that wants just the test passes null.
  EXPECT_TRUE(FXInRange(2, 1, 3, nullptr));
}

TEST(RandomVectors, BetweenEqualEndsDrawsNothingAndDirectionsHaveLengthRootThree) {
  // Seeding twice with the same number makes the generator repeat itself, so first is what the
  // next draw must give. Had RandomBetween drawn for its equal ends, the check further down would
  // meet the second number of the sequence.
  SeedRandom(7);
  const int first = Random15();
  SeedRandom(7);
  Vector3 out;
  RandomBetween(out, Vector3{1, 2, 3}, Vector3{1, 2, 3});
  EXPECT_EQ(out.x, 1);
  EXPECT_EQ(out.z, 3);
  EXPECT_EQ(Random15(), first) << "no draw was made";

  // The z ends are given high to low, and the result must still fall between them; y has equal
  // ends and stays exactly 5.
  RandomBetween(out, Vector3{0, 5, 0}, Vector3{10, 5, -10});
  EXPECT_GE(out.x, 0);
  EXPECT_LE(out.x, 10);
  EXPECT_EQ(out.y, 5);
  EXPECT_LE(out.z, 0);
  // The vector is not of unit length but sqrt(3), about 1.732, so a speed multiplied onto it comes
  // out that much larger.
  for (int i = 0; i < 200; ++i) EXPECT_NEAR(RandomDirection(out).Length(), std::sqrt(3.0f), 1e-5f);
}

// Every value a draw can give, as the division by 32767 gives it.
TEST(RandomVectors, FractionsAreTheDrawOver32767ForEveryDraw) {
  // The generator's state is global; it is put back at the end so that this long run doesn't shift
  // the draws of other tests.
  const unsigned saved = random_state::value;
  std::vector<bool> met(kRandMax + 1);
  int left = kRandMax + 1, wrong = 0;
  // Ends when all the values were met, at the first mismatch, or after two million passes, so a
  // value that never comes up can't hang the test.
  for (int i = 0; i < 2000000 && left > 0 && wrong == 0; ++i) {
    const unsigned state = random_state::value;
    const int k = Random15();
    // Rewinding lets both functions consume the same draw: k is the integer and f the fraction
    // made from it. The second call's advance is kept, which moves the loop on by one draw a pass.
    random_state::value = state;
    const float f = RandomFraction();
    if (f != static_cast<float>(k) / 32767.0f) {
      ++wrong;
      ADD_FAILURE() << "draw " << k << " gave " << f;
    }
    if (!met[k]) {
      met[k] = true;
      --left;
    }
  }
  EXPECT_EQ(left, 0) << "draws never met";
  random_state::value = saved;
}

class VisibilityTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The world is a global and must exist before the player's eye is placed in it. Eye and camera
    // both sit at the origin, so the distances below are simply the points' z.
    g_World = new World();
    g_World->SetPlayerCamPos(0, Vector3{0, 0, 0});
    camera.position = Vector3{0, 0, 0};
    camera.angles = Vector3{0, 0, 0}; // looking along +z
    camera.fov = 1.0f;
  }
  void TearDown() override {
    delete g_World;
    g_World = nullptr;
  }
  CEngCamera camera;
};

TEST_F(VisibilityTest, SplitScreenRadiusFarDistanceAndTheViewCone) {
  EXPECT_TRUE(FXIsVisible(Vector3{0, 0, 5000}, 10, 0, &camera, false)) << "ahead, no far limit";
  EXPECT_FALSE(FXIsVisible(Vector3{0, 0, -5000}, 10, 0, &camera, false)) << "straight behind";
  EXPECT_TRUE(FXIsVisible(Vector3{0, 0, -100}, 100, 0, &camera, false)) << "behind but at the radius";
  EXPECT_FALSE(FXIsVisible(Vector3{0, 0, 5000}, 10, 1000, &camera, false)) << "beyond the far distance";
  EXPECT_TRUE(FXIsVisible(Vector3{0, 0, 1000}, 0, 1000, &camera, false)) << "at the far distance";
  gvSplitScreen = 1;
  EXPECT_TRUE(FXIsVisible(Vector3{0, 0, -5000}, 10, 1000, &camera, false)) << "split screen sees all";
  // Reset by hand, since the global outlives the test. The EXPECT above doesn't return on failure,
  // so this line is still reached.
  gvSplitScreen = 0;
}

TEST(EffectFactory, IdsWithoutClassMakeNothing) {
  PoolObject object;
  for (unsigned id = 9; id <= 29; ++id) {
    EXPECT_FALSE(CreateFX(id, &object)) << id;
    EXPECT_EQ(object.effect, nullptr) << id;
  }
  // The object is reused from the loop above, still without an effect, so the id alone decides the
  // outcome.
  for (unsigned id : {0u, 37u, 52u, 99u, 108u, 100000u}) EXPECT_FALSE(CreateFX(id, &object)) << id;
  // A class that needs no particle system is made even without a model.
  EXPECT_TRUE(CreateFX(3, &object));
  EXPECT_NE(object.effect, nullptr);
  EXPECT_FALSE(CreateFX(0, &object)) << "id 0 deletes the effect";
  EXPECT_EQ(object.effect, nullptr);
}

} // namespace
