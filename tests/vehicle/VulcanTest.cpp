/*
 * Fires the Vulcan's native callbacks by name through Run and then reads what they left behind:
 * cannon limits, ammo, fire stamp, target life, pooled effects and the log. Each test starts with
 * two mounts of weapon 2 on the ship and adds the ammo and upgrades it needs. Global game
 * variables outlive a test, so the tests that write them also put them back.
 */
#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Vehicle/Weaps/Vulcan.h"
#include "game/entities/Vehicle/VehicleControl.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/WorldGVars.h"
#include "vehicle/GunFixture.h"

#include <cmath>
#include <limits>
#include <set>

namespace {

class VulcanTest : public GunTest {
protected:
  void SetUp() override {
    GunTest::SetUp();
    // Flag bits stand for mounts, so 3 turns on two and the 15 used below turns on four; the
    // expected life, ammo and casings follow from that count.
    weapons().SetWeaponFlags(2, 3);
  }
};

TEST_F(VulcanTest, CannonTakesThePadAndUpgradeCase) {
  struct Case {
    bool pad;
    int upgrade;
    float speed, angle, distance;
  } cases[] = {
      {false, 0, 43, 14, 26666.668f}, {false, 2, 86, 18, 40000}, {true, 0, 65, 20, 40000}, {true, 2, 92, 22, 40000}};
  // Either the pad or upgrade 2 raises the distance from 26666.668 to 40000, and both together go
  // no further, while speed and angle are highest with both.
  for (const Case& c : cases) {
    gvVehicleCenterPadLock.value = c.pad ? 1.0f : 0.0f;
    ship->UsrControl = 0;
    weapons().SetUpgrade(2, c.upgrade);
    Run("!VulcanPress", "Ship");
    const VehicleCannon& cannon = ship->Cannon();
    EXPECT_EQ(cannon.status, VehicleCannon::Search);
    EXPECT_NEAR(Degrees(cannon.Speed), c.speed, 1e-3f) << c.pad << c.upgrade;
    EXPECT_NEAR(Degrees(cannon.AngLimit), c.angle, 1e-3f) << c.pad << c.upgrade;
    EXPECT_NEAR(cannon.DistLimit, c.distance, 0.01f) << c.pad << c.upgrade;
  }
  // Without a user the pad lock plays no part.
  ship->UsrControl = -1;
  Run("!VulcanPress", "Ship");
  // Upgrade 2 is still set from the last case, so 18 is the row without the pad; 22 would mean the
  // lock still counted.
  EXPECT_NEAR(Degrees(ship->Cannon().AngLimit), 18, 1e-3f);
  gvVehicleCenterPadLock.value = gvVehicleCenterPadLock.def;
}

TEST_F(VulcanTest, BurstSpendsLifeAmmoAndTheUpgrade) {
  // Four mounts spend 2 units below, half a unit each, so two mounts would need 1 and 0.3 is too
  // little. The burst still takes 2 x 2 = 4 life and leaves the ammo at 0, not below.
  weapons().SetAmmo(0, 0.3f);
  Run("!VulcanFire", "Ship");
  EXPECT_EQ(target->Life, 96) << "2 per mount";
  EXPECT_FLOAT_EQ(weapons().GetAmmo(0), 0) << "short ammo still fires, none is left";
  EXPECT_STREQ(ship->HitQueue().GetTargetName(), "Target");
  EXPECT_FLOAT_EQ(weapons().FireStamp, -0.1f);

  // The last second of the spinning upgrade, four mounts firing.
  weapons().SetWeaponFlags(2, 15);
  weapons().SetAmmo(0, 100);
  ASSERT_TRUE(weapons().SetUpgrade(2, 2));
  weapons().SetUpgradeTime(2, 1);
  // Cleared here and before the later shots, so that the value read afterwards is the delay of one
  // shot.
  weapons().FireStamp = 0;
  Run("!VulcanFire", "Ship");
  EXPECT_EQ(weapons().GetUpgrade(2), 0);
  EXPECT_EQ(g_restored, std::vector<int>{2});
  EXPECT_FLOAT_EQ(weapons().GetAmmo(0), 98);
  weapons().FireStamp = 0;
  Run("!VulcanFire", "Ship");
  EXPECT_NEAR(Degrees(ship->Cannon().AngLimit), 14, 1e-3f) << "the plain cannon again";
  EXPECT_FLOAT_EQ(weapons().FireStamp, -0.1f);

  // The fast upgrade shortens the delay.
  ASSERT_TRUE(weapons().SetUpgrade(2, 1));
  weapons().SetUpgradeTime(2, 50);
  weapons().FireStamp = 0;
  Run("!VulcanFire", "Ship");
  EXPECT_FLOAT_EQ(weapons().FireStamp, -0.075f);
  EXPECT_FLOAT_EQ(weapons().GetUpgradeTime(2), 46) << "a unit per mount";
}

TEST_F(VulcanTest, AnEasyAIShipHitsSofter) {
  const int skill = gvGameSkill.value;
  gvGameSkill = 0;
  GunShip* ai = MakeAIShip("Gunner", Vector3{0, 0, -1000});
  // SetUp armed the player's ship, so this one needs its own mounts and ammo. Its burst takes 2 x
  // 1 life, 100 to 98, and the player's then 2 x 2, down to 94.
  ai->Weapons().SetWeaponFlags(2, 3);
  ai->Weapons().SetAmmo(0, 10);
  Run("!VulcanFire", "Gunner");
  EXPECT_EQ(target->Life, 98) << "1 per mount";
  weapons().SetAmmo(0, 10);
  Run("!VulcanFire", "Ship");
  EXPECT_EQ(target->Life, 94) << "a player's 2 per mount";
  gvGameSkill = skill;
}

TEST_F(VulcanTest, AHitAtTheEyeIsSmallestAndSparkiest) {
  EXPECT_FLOAT_EQ(VulcanHitScale(0), 0.85f);
  // The distance formula gives 4 here and would give 0 at the eye, where 0.85 is expected instead.
  EXPECT_FLOAT_EQ(VulcanHitScale(40000), 0.25f * 40000 * 0.0004f);
  std::set<int> bare, onTarget;
  // The spark count varies from call to call. 64 draws make it all but certain that both values
  // turn up, and comparing whole sets also fails on a third value.
  for (int i = 0; i < 64; ++i) {
    bare.insert(VulcanSparkCount(0, false));
    onTarget.insert(VulcanSparkCount(0, true));
  }
  EXPECT_EQ(bare, (std::set<int>{14, 15}));
  EXPECT_EQ(onTarget, (std::set<int>{21, 22}));
  EXPECT_EQ(VulcanSparkCount(80000, true), 0) << "nothing beyond the far distance";

  // A shown hit fills the one shared holder at the eye and throws a casing
  // per mount of a watched ship.
  Watch(ship);
  Run("!VulcanCreate", "Ship", {0, 0, -2000}, "Target");
  EXPECT_EQ(Active(gvVulcanBulletFile.Str()), 2);
  ASSERT_EQ(Active(gvVulcanHitFile.Str()), 1);
  auto* holder = dynamic_cast<cFXParticles*>(g_World->FindObjPool(gvVulcanHitFile.Str())->FirstActive()->effect);
  ASSERT_NE(holder, nullptr);
  EXPECT_GE(holder->particles.GetActiveCount(), 4) << "flash, glow, burst and ring at once";
}

TEST_F(VulcanTest, AReplayOnNothingAliveOrNoNumberIsARicochet) {
  g_World->CreateEntity("Crate", 0, 0, -1000, "Obj");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A peer may name a target that has gone or bears no life, or send no
  // number at all: none of them stops the program.
  Run("!VulcanCreate", "Ship", {0, 0, -1000}, "Gone");
  Run("!VulcanCreate", "Ship", {0, 0, -1000}, "Crate");
  Run("!VulcanCreate", "Ship", {nan, 0, 0}, "Target");
  EXPECT_EQ(target->Life, 100) << "a replay never takes life";
  Vector3 v;
  target->GetVel(v);
  EXPECT_FLOAT_EQ(v.Length(), 0) << "a replay pushes with no mounts";
}

TEST_F(VulcanTest, ASightForAPlayerOutsideTheFourIsRefused) {
  cPy_Function f;
  ASSERT_TRUE(f.SetFunc("!VulcanFX"));
  f.AddParamString("Ship");
  f.AddParamInt(7);
  f.AddParamString("Cannon");
  f.Execute();
  EXPECT_TRUE(log.Contains("VulcanFX: player 7"));
}

// The sample map under the shot: an unwatched ship's shot at the floor
// shows a hit only where a surface is looked for and found.
class VulcanMapTest : public VulcanTest {
protected:
  bool WithMap() const override { return true; }
};

TEST_F(VulcanMapTest, SplitScreenLooksForNoSurface) {
  Vector3 from{300, 500, 500}, to{300, -500, 500}, floor;
  ASSERT_TRUE(WorldLineTest(&from, &to, &floor, nullptr));
  ship->SetPos(Vector3{floor.x, floor.y + 1000, floor.z + 1000});
  g_World->SetPlayerCamPos(0, Vector3{floor.x, floor.y + 300, floor.z});
  // The split-screen shot goes first because it must leave the pool empty; an active hit from the
  // other shot would spoil that count.
  gvSplitScreen.value = 1;
  Run("!VulcanCreate", "Ship", {floor.x, floor.y, floor.z}, "");
  EXPECT_EQ(Active(gvVulcanHitFile.Str()), 0) << "32000 is not nearer than 0.8 x 40000";
  gvSplitScreen.value = 0;
  Run("!VulcanCreate", "Ship", {floor.x, floor.y, floor.z}, "");
  EXPECT_EQ(Active(gvVulcanHitFile.Str()), 1) << "the floor's normal was found";
}

} // namespace
