/*
 * Drives the Tesla gun through its script functions and checks the cone, the costs of a shot, the
 * upgrades and the lightning effect. Press resets the cone to its least angle, Fire spends ammo
 * and sets the narrowing speed, Create reports a hit that widens the cone and shows the bolts, and
 * Release lets them fade. The cannon holds the cone's angles in radians, and the tests compare
 * them in degrees.
 */
#include "game/entities/Vehicle/Weaps/Tesla.h"
#include "game/entities/Vehicle/VehicleControl.h"
#include "game/world/FX/Weapons/TeslaLightning.h"
#include "vehicle/GunFixture.h"

#include <algorithm>
#include <vector>

namespace {

class TeslaTest : public GunTest {
protected:
  // Flags 3 fit weapon 5 on mounts 0 and 1, so the per-mount amounts in the tests count twice
  // unless a test changes the flags.
  void SetUp() override {
    GunTest::SetUp();
    weapons().SetWeaponFlags(5, 3);
    weapons().SetAmmo(2, 100);
  }
  float Cone() { return Degrees(ship->Cannon().AngLimit); }
  // One 0.05 s step: a hit shown on the target or not, then the cannon.
  void Step(bool hit) {
    // The hit has to come before the cannon's update, so that one step shows the net change of the
    // cone.
    if (hit) Run("!TeslaCreate", "Ship", {0, 0, -2000}, "Target");
    ship->Cannon().Update(*ship, 0.05f);
  }
};

// The cone spans 3 to 20 degrees. A step with a hit adds 68 * 0.05 = 3.4 net, so four steps reach
// 16.6 and the fifth meets the limit. A step without one takes 34 * 0.05 = 1.7.
TEST_F(TeslaTest, TheConeBreathesWithTheHits) {
  Run("!TeslaPress", "Ship");
  EXPECT_NEAR(Cone(), 3, 1e-4f);
  EXPECT_FALSE(weapons().IsTeslaActive());
  Run("!TeslaFire", "Ship"); // holds nothing yet: the cone narrows
  EXPECT_NEAR(Degrees(ship->Cannon().DeltaAng), -34, 1e-3f);
  for (int i = 1; i <= 4; ++i) {
    Step(true);
    EXPECT_NEAR(Cone(), 3 + 3.4f * i, 1e-3f) << "68 degrees a second";
  }
  for (int i = 0; i < 4; ++i) Step(true);
  EXPECT_NEAR(Cone(), 20, 1e-3f) << "never wider than 20";
  EXPECT_TRUE(weapons().IsTeslaActive());
  EXPECT_EQ(Active(gvTeslaShootFile.Str()), 1) << "one lightning for the spell";
  Step(false);
  Step(false);
  EXPECT_NEAR(Cone(), 20 - 3.4f, 1e-3f) << "34 degrees a second back";
  for (int i = 0; i < 20; ++i) Step(false);
  EXPECT_NEAR(Cone(), 3, 1e-3f);

  // No narrowing time: the cone keeps still between hits and a hit widens
  // it by its widening time alone.
  GVarFloat& down = Tuning("TeslaDownRangeTime");
  down.value = 0;
  Run("!TeslaPress", "Ship");
  // Clearing the stamp left by the earlier shot lets the gun fire again at once.
  weapons().FireStamp = 0;
  Run("!TeslaFire", "Ship");
  // A narrowing time of 0 gives a speed of 0 instead of a division by zero.
  EXPECT_FLOAT_EQ(ship->Cannon().DeltaAng, 0);
  Run("!TeslaCreate", "Ship", {0, 0, -2000}, "Target");
  // 17 degrees in 0.25 s over a 0.05 s step is 3.4, so the cone stands at 6.4 right after the hit,
  // without a cannon update.
  EXPECT_NEAR(Cone(), 3 + 17 / 0.25f * 0.05f, 1e-3f);
  down.value = down.def;
}

// Upgrade level 6 lifts the least angle from 3 to 10 degrees, and to 17 with the pad lock on for a
// ship whose UsrControl is 0. The limit is read after Fire.
TEST_F(TeslaTest, TheWideUpgradeRaisesTheLeastCone) {
  ASSERT_TRUE(weapons().SetUpgrade(5, 6));
  weapons().SetUpgradeTime(5, 100);
  struct Case {
    bool pad;
    float least;
  } cases[] = {{false, 10}, {true, 17}};
  for (const Case& c : cases) {
    gvVehicleCenterPadLock.value = c.pad ? 1.0f : 0.0f;
    ship->UsrControl = c.pad ? 0 : -1;
    Run("!TeslaPress", "Ship");
    weapons().FireStamp = 0;
    Run("!TeslaFire", "Ship");
    EXPECT_NEAR(Degrees(ship->Cannon().LoAng), c.least, 1e-3f) << c.pad;
  }
  gvVehicleCenterPadLock.value = gvVehicleCenterPadLock.def;
  // The sight shows at least a quarter while the trigger is held.
  VehicleCannon& cannon = ship->Cannon();
  // With the cone at its least angle the true share is 0, so the 0.25 comes from the held trigger
  // alone.
  cannon.SetAngLimit(cannon.LoAng);
  EXPECT_FLOAT_EQ(TeslaConeShare(cannon, true, 6), 0.25f);
  EXPECT_FLOAT_EQ(TeslaConeShare(cannon, false, 6), 0);
  cannon.HiAng = cannon.LoAng;
  EXPECT_FLOAT_EQ(TeslaConeShare(cannon, false, 0), 0) << "no span, no share";
}

// Two mounts cost half a unit each. With 0.7 left the shot still goes off at full damage, and the
// ammo stops at 0 instead of turning negative.
TEST_F(TeslaTest, ShotsSpendLifeAmmoAndTime) {
  weapons().SetAmmo(2, 0.7f);
  Run("!TeslaFire", "Ship");
  EXPECT_EQ(target->Life, 98) << "one per mount";
  EXPECT_FLOAT_EQ(weapons().GetAmmo(2), 0) << "1.0 spent of 0.7";
  EXPECT_FLOAT_EQ(weapons().FireStamp, -0.05f);

  const int skill = gvGameSkill.value;
  gvGameSkill = 0;
  GunShip* ai = MakeAIShip("Gunner", Vector3{0, 0, -1000});
  ai->Weapons().SetWeaponFlags(5, 3);
  ai->Weapons().SetAmmo(2, 10);
  Run("!TeslaFire", "Gunner");
  // The stamp is the negative wait before the next shot: 0.05 s for the player, three times that
  // for an AI at skill 0.
  EXPECT_FLOAT_EQ(ai->Weapons().FireStamp, -0.15f) << "an easy AI fires a third as often";
  gvGameSkill = skill;
}

// The hit leaves the velocity alone and stores a force to act for 0.3 s. The target moves toward
// -z, so the force is +z, 10000 for each of the two mounts. Upgrade time is spent by Fire: 100 - 2
// * 0.5 = 99.
TEST_F(TeslaTest, TheBrakingUpgradeHoldsAShipBack) {
  ASSERT_TRUE(weapons().SetUpgrade(5, 5));
  weapons().SetUpgradeTime(5, 100);
  target->SetVel(Vector3{0, 0, -1000});
  Run("!TeslaCreate", "Ship", {0, 0, -2000}, "Target");
  Vector3 v;
  target->GetVel(v);
  EXPECT_FLOAT_EQ(v.z, -1000) << "no push";
  EXPECT_FLOAT_EQ(target->PushTime, 0.3f);
  EXPECT_FLOAT_EQ(target->PushForce.z, 2 * 10000.0f) << "against its motion, per mount";
  Run("!TeslaFire", "Ship");
  EXPECT_FLOAT_EQ(weapons().GetUpgradeTime(5), 99) << "half a unit per mount";
}

TEST_F(TeslaTest, TheLightningEndsWithTheBeam) {
  ship->Control().trigger1 = true;
  weapons().SetWeaponFlags(5, 3);
  Run("!TeslaCreate", "Ship", {0, 0, -2000}, "Gone"); // a gone target only shows
  ObjPool* pool = g_World->GetObjPool(gvTeslaShootFile.Str());
  PoolObject* o = pool->FirstActive();
  ASSERT_NE(o, nullptr);
  auto* fx = dynamic_cast<cFXTesla*>(o->effect);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->mountCount, 2);
  Run("!TeslaRelease", "Ship");
  // Either outcome will do: the effect may end in this step or go on without firing.
  EXPECT_FALSE(fx->Step(o, pool) && fx->firing) << "no beam, no firing";
  EXPECT_GE(fx->stopTime, 0);
}

TEST_F(TeslaTest, AReleasedTriggerFadesTheBoltsOutOnTheirMountsSlots) {
  // On the four gun mounts of the sample ship: mounts 0 and 2.
  g_World->Weapons().Weap(5)->iAmmo = 0;
  // The weapon's ammo index and the gun's ammo variable must name the same type, here 0, whose
  // four mounts give room for flags 5.
  ScopedGVar<GVarInt, int> ammo{gvTeslaIDAmmo, 0};
  weapons().SetAmmo(0, 100);
  ASSERT_EQ(weapons().SetWeaponFlags(5, 5), 5);
  ship->Control().trigger1 = true;
  Run("!TeslaCreate", "Ship", {0, 0, -2000}, "Target");
  ObjPool* pool = g_World->GetObjPool(gvTeslaShootFile.Str());
  PoolObject* o = pool->FirstActive();
  ASSERT_NE(o, nullptr);
  auto* fx = dynamic_cast<cFXTesla*>(o->effect);
  ASSERT_NE(fx, nullptr);
  // The world clock and the pool move by the same time, clock first, so the effect's age and its
  // steps agree.
  auto frame = [&](float dt) {
    g_World->Clock().Update(dt);
    pool->Update(dt);
  };
  frame(0.025f);
  // Each mount owns six particle slots whether or not it is fitted. Mount 0 has 0 to 5 and mount 2
  // has 12 to 17; the slots of mounts 1 and 3 stay empty.
  for (int slot = 0; slot < 24; ++slot) {
    const bool used = slot < 6 || (slot >= 12 && slot < 18);
    EXPECT_EQ(fx->particles.GetParticle(slot, nullptr, nullptr, nullptr, nullptr, nullptr), used) << slot;
  }
  EXPECT_EQ(fx->trails[0].GetTransparency(), 0);
  EXPECT_FALSE(fx->trails[4].IsActive()) << "mount 1 draws nothing";
  Run("!TeslaRelease", "Ship");
  std::vector<int> fade;
  for (int i = 0; i < 8 && pool->FirstActive(); ++i) {
    frame(0.025f);
    // The trail is read only while the pool still holds the effect, as the last frame may have
    // ended it. Transparency runs from 0, fully drawn, to 255, gone.
    if (pool->FirstActive()) fade.push_back(fx->trails[0].GetTransparency());
  }
  ASSERT_GE(fade.size(), 4u);
  EXPECT_TRUE(std::is_sorted(fade.begin(), fade.end()));
  EXPECT_EQ(fade.back(), 255) << "gone within FXTeslaFadeOutTime";
  EXPECT_EQ(pool->FirstActive(), nullptr) << "ended once faded";
}

} // namespace
