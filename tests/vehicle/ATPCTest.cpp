#include "game/entities/Vehicle/Weaps/ATPC.h"
#include "game/entities/Vehicle/Weaps/CrosshairMarks.h"
#include "game/world/FX/Weapons/ATPCShoot.h"
#include "vehicle/GunFixture.h"

namespace {

// The target 5000 units ahead: beyond the convergence distance, so that the
// blast runs along the line from there to the target.
class ATPCTest : public GunTest {
protected:
  void SetUp() override {
    GunTest::SetUp();
    weapons().SetWeaponFlags(4, 3);
  }
  Vector3 TargetAt() const override { return Vector3{0, 0, -5000}; }
  cFXATPCShoot* Shot() {
    PoolObject* o = g_World->GetObjPool(gvATPCShootFile.Str())->FirstActive();
    return o ? dynamic_cast<cFXATPCShoot*>(o->effect) : nullptr;
  }
};

TEST_F(ATPCTest, ShortAmmoFiresAFractionOfTheMounts) {
  weapons().SetAmmo(0, 15);
  Run("!ATPCFire", "Ship");
  EXPECT_FLOAT_EQ(weapons().GetAmmo(0), 0);
  // Touched: trunc(20 x 1.5) plus the blast at no distance, trunc(10 x 1.5).
  EXPECT_EQ(target->Life, 100 - 30 - 15);
  EXPECT_FLOAT_EQ(weapons().FireStamp, -2.5f);
  EXPECT_STREQ(ship->HitQueue().GetTargetName(), "Target");
  EXPECT_EQ(target->HitQueue().GetAttacker(), ship);
  Vector3 v;
  target->GetVel(v);
  EXPECT_GT(v.Length(), 0) << "pushed off the line";
}

TEST_F(ATPCTest, TheAreaUpgradeTradesTheTouchForATripleBlast) {
  weapons().SetAmmo(0, 100);
  ASSERT_TRUE(weapons().SetUpgrade(4, 10));
  weapons().SetUpgradeTime(4, 100);
  Run("!ATPCFire", "Ship");
  EXPECT_EQ(target->Life, 100 - 3 * 10 * 2) << "(20 / 10 + 1) x 10 x two mounts, no touch";
  EXPECT_FLOAT_EQ(weapons().GetUpgradeTime(4), 80) << "10 units per mount";

  // The recharge upgrade: the shorter delay, and its end is heard.
  ASSERT_TRUE(weapons().SetUpgrade(4, 9));
  weapons().SetUpgradeTime(4, 15);
  Run("!ATPCFire", "Ship");
  EXPECT_FLOAT_EQ(weapons().FireStamp, -1.75f);
  EXPECT_EQ(weapons().GetUpgrade(4), 0);
  EXPECT_EQ(g_restored, std::vector<int>{9});
}

TEST_F(ATPCTest, AnEasyAIShooterNeverDealsNothing) {
  const int skill = gvGameSkill.value;
  gvGameSkill = 0;
  MakeAIShip("Gunner", Vector3{3000, 0, 0});
  // The blast's last call names the shooter; the target at the blast's edge.
  Run("!ATPCCreate", "Gunner", {0, 0, -5000}, "");
  cPy_Function blast;
  ASSERT_TRUE(blast.SetFunc("!ATPCXplosionCall"));
  blast.AddParamString("Target");
  for (float v : {0.0f, 0.0f, -5000.0f}) blast.AddParamFloat(v);
  blast.AddParamFloat(target->GetRadius() + 999.5f);
  blast.Execute();
  EXPECT_EQ(target->Life, 99);
  gvGameSkill = skill;
}

TEST_F(ATPCTest, TheTrailStartsAtTheConvergencePointOrAtANearEnd) {
  struct Case {
    float endZ;
    float originZ;
  } cases[] = {
      {-1000, -1000},           // nearer than 2000.5: starts at its end
      {-10000, -40 - 2000.5f},  // the mounts' mean drawn back along the nose
  };
  for (const Case& c : cases) {
    Run("!ATPCCreate", "Ship", {0, 0, c.endZ}, "");
    cFXATPCShoot* fx = Shot();
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->started);
    EXPECT_NEAR(fx->origin.z, c.originZ, 0.01f) << c.endZ;
    EXPECT_FLOAT_EQ(fx->impact.z, c.endZ);
    EXPECT_FLOAT_EQ(fx->shotSize, 1.2f * 950) << "two mounts";
  }
  // Replays on a target that has gone, or of no number, stop nothing.
  Run("!ATPCCreate", "Ship", {0, 0, -5000}, "Gone");
  Run("!ATPCCreate", "Ship", {std::nanf(""), 0, 0}, "Target");
  EXPECT_EQ(target->Life, 100);
}

TEST_F(ATPCTest, AClientShowsTheShotButChangesNothing) {
  ClientApp app;
  MainApp = &app;
  weapons().SetAmmo(0, 100);
  Run("!ATPCFire", "Ship");
  Run("!ATPCCreate", "Ship", {0, 0, -5000}, "Target");
  EXPECT_FLOAT_EQ(weapons().GetAmmo(0), 100);
  EXPECT_EQ(target->Life, 100);
  EXPECT_LT(weapons().FireStamp, 0) << "the clock still runs";
  EXPECT_NE(Shot(), nullptr);
  MainApp = nullptr;
}

TEST_F(ATPCTest, TheShotsSizeAndSmokeFollowMountsAndPathLength) {
  weapons().SetWeaponFlags(4, 0);
  Run("!ATPCCreate", "Ship", {0, 0, -5000}, "");
  cFXATPCShoot* fx = Shot();
  ASSERT_NE(fx, nullptr);
  EXPECT_FLOAT_EQ(fx->shotSize, 760) << "no mounts: 0.8 x ATPCShootSize";
  EXPECT_EQ(fx->mounts, 0);

  ObjPool* pool = g_World->GetObjPool(gvATPCShootFile.Str());
  PoolObject* o = pool->FirstActive();
  struct Case {
    float length;
    int points;
  } cases[] = {{0, 0}, {5999, 0}, {6000, 4}, {30000, 15}};
  for (const Case& c : cases) {
    fx->Release(o);
    fx->particles.KillAll();
    fx->Start(ship, "", Vector3{0, 0, -c.length}, Vector3{0, 0, 0});
    EXPECT_GT(fx->particles.GetActiveCount(), 0) << "bolt, glows and sparks at any length";
    fx->Update(o, 0);
    EXPECT_EQ(fx->smokePoints, c.points) << c.length;
    EXPECT_EQ(fx->smoke.IsActive(), c.points > 0) << c.length;
  }
}

TEST(ATPCSightTest, RechargeShrinksThenReadiesTheMarks) {
  struct Case {
    float stamp, delay;
    float size, rotation;
    unsigned alpha, blue;
  } cases[] = {
      {-2.5f, 2.5f, 20, 3.1415927f, 191, 174},   // right after the shot
      {-1.375f, 2.5f, 25, 1.5707964f, 191, 174}, // half recharged
      {-0.125f, 2.5f, 25, 0, 223, 255},          // about to be ready
      {0, 2.5f, 20, 0, 191, 174},                // ready
  };
  for (const Case& c : cases) {
    CrosshairMarks marks;
    ASSERT_TRUE(ATPCSight(c.stamp, c.delay, marks));
    EXPECT_FLOAT_EQ(marks.width, c.size) << c.stamp;
    EXPECT_FLOAT_EQ(marks.height, c.size) << c.stamp;
    EXPECT_NEAR(marks.rotation, c.rotation, 1e-5f) << c.stamp;
    EXPECT_EQ(marks.color >> 24, c.alpha) << c.stamp;
    EXPECT_EQ(marks.color & 0xFF, c.blue) << c.stamp;
  }
  // A recharge of a quarter second leaves no span: the marks stay.
  CrosshairMarks marks;
  marks.width = 33;
  EXPECT_FALSE(ATPCSight(-1, 0.25f, marks));
  EXPECT_FLOAT_EQ(marks.width, 33);
}

} // namespace
