#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Vehicle/Weaps/Devastator.h"
#include "game/world/FX/Generic/FadeTrail.h"
#include "game/world/WorldGVars.h"
#include "vehicle/GunFixture.h"

namespace {

class DevastatorTest : public GunTest {
protected:
  void SetUp() override {
    GunTest::SetUp();
    weapons().SetWeaponFlags(3, 3);
    weapons().SetAmmo(0, 10);
  }
  Vector3 Mount(const char* attribute) {
    double x = 0, y = 0, z = 0;
    EXPECT_TRUE(ship->GetSetVector(attribute, &x, &y, &z, false)) << attribute;
    return Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
};

TEST_F(DevastatorTest, TwoMountsTakeTurnsAtTwiceTheRate) {
  Run("!DevastatorFire", "Ship");
  EXPECT_FLOAT_EQ(weapons().FireStamp, -0.125f);
  EXPECT_FLOAT_EQ(weapons().GetAmmo(0), 9);
  // The firing mount follows the ammo left and the hit's number.
  EXPECT_EQ(DevastatorFiringMount(ship, 0), 1);
  EXPECT_EQ(DevastatorFiringMount(ship, 1), 0);
  weapons().SetAmmo(0, 8);
  EXPECT_EQ(DevastatorFiringMount(ship, 0), 0);
  // Mounts B and D: the turns count fitted mounts only.
  weapons().SetWeaponFlags(3, 10);
  EXPECT_EQ(DevastatorFiringMount(ship, 0), 1);
  EXPECT_EQ(DevastatorFiringMount(ship, 1), 3);
  weapons().SetWeaponFlags(3, 0);
  EXPECT_EQ(DevastatorFiringMount(ship, 0), -1);
}

// The target 1000 units away inside the cannon's cone but beside the
// nose, locked: every shot stops within the blast radius beyond it.
class DevastatorLockTest : public DevastatorTest {
protected:
  Vector3 TargetAt() const override { return Vector3{0.2f * 1000, 0, -0.98f * 1000}; }
};

TEST_F(DevastatorLockTest, AShotAtALockedTargetStopsNearIt) {
  int near = 0;
  for (int i = 0; i < 20; ++i) {
    weapons().SetAmmo(0, 10);
    Run("!DevastatorFire", "Ship");
    ASSERT_EQ(ship->Cannon().target.Get(), target) << "locked";
    const float reached = ship->HitQueue().GetHitPos().Length();
    EXPECT_LE(reached, 1500.01f);
    near += reached < 1000;
  }
  EXPECT_LT(near, 20) << "not every shot strikes it";
}

TEST_F(DevastatorTest, AStruckShipLosesOneThenTheBlast) {
  GVarFloat& spread = Tuning("DevastatorSpreadAngle");
  spread.value = 0;
  Run("!DevastatorFire", "Ship");
  spread.value = spread.def;
  EXPECT_EQ(target->Life, 99);
  Run("!DevastatorCreate", "Ship", {0, 0, -2000}, "Target", 0);
  EXPECT_GE(target->Life, 99 - 7);
  EXPECT_LE(target->Life, 99 - 2);
  EXPECT_EQ(target->HitQueue().GetAttacker(), ship);
  EXPECT_EQ(Active(gvDevastatorShootFile.Str()), 1) << "a tracer";
  EXPECT_EQ(Active(gvDevastatorHitFile.Str()), 1) << "the explosion";
  // A blast just beside it hurts it through anything between.
  const int life = target->Life;
  Run("!DevastatorCreate", "Ship", {0, 0, -2600}, "", 0);
  EXPECT_LT(target->Life, life);
}

TEST_F(DevastatorTest, AClientShowsTheShotAndChangesNothing) {
  ClientApp app;
  MainApp = &app;
  GVarFloat& spread = Tuning("DevastatorSpreadAngle");
  spread.value = 0;
  Run("!DevastatorFire", "Ship");
  spread.value = spread.def;
  Run("!DevastatorCreate", "Ship", {0, 0, -2000}, "Target", 0);
  EXPECT_EQ(target->Life, 100);
  EXPECT_FLOAT_EQ(weapons().GetAmmo(0), 10);
  EXPECT_EQ(Active(gvDevastatorShootFile.Str()), 1);
  MainApp = nullptr;
}

TEST_F(DevastatorTest, AReplayOfNothingShowsNoTracerAndStopsNothing) {
  // The bullet's explosion at its own mount with no flash size: a tracer of
  // no length is left out.
  GVarFloat& radius = Tuning("FXDevastatorRadius");
  radius.value = 0;
  const Vector3 m = Mount("WPosA03"); // the mount whose turn it is
  Run("!DevastatorCreate", "Ship", {m.x, m.y, m.z}, "", 0);
  EXPECT_EQ(Active(gvDevastatorShootFile.Str()), 0);
  radius.value = radius.def;
  // A target that has gone is a blast at the point; no number hurts nobody.
  Run("!DevastatorCreate", "Ship", {0, 0, -10000}, "Gone", 0);
  Run("!DevastatorCreate", "Ship", {std::nanf(""), 0, 0}, "Target", 0);
  EXPECT_EQ(target->Life, 100);
}

} // namespace

namespace {

// The target in the second room of the sample map, behind the wall that
// the doorway pierces.
class DevastatorMapTest : public DevastatorTest {
protected:
  bool WithMap() const override { return true; }
  Vector3 TargetAt() const override { return Vector3{1100, 150, 200}; }
};

TEST_F(DevastatorMapTest, TheBlastHurtsThroughWalls) {
  Vector3 centre{900, 150, 200}, at = TargetAt(), hit;
  ASSERT_TRUE(WorldLineTest(&centre, &at, &hit, nullptr)) << "a wall stands between";
  Run("!DevastatorCreate", "Ship", {centre.x, centre.y, centre.z}, "", 0);
  EXPECT_LT(target->Life, 100);
}

} // namespace
