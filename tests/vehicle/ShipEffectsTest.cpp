/*
 * Checks the effects a ship shows for its condition, speed, thrust and shots. Most tests set the
 * ship's fields directly and call Update with a chosen step, then ask whether an effect is on. The
 * time of the last wind smoke test is shared by all ships, so it also outlives a test.
 */
#include "game/entities/Camera/FCam.h"
#include "vehicle/ShipLookFixture.h"

namespace {

class ShipEffects : public ShipLookTest {
protected:
  void TearDown() override {
    // A time left over from this test would hold back the smoke tests of a new world whose clock
    // starts lower.
    WindSmokeLastTest() = 0;
    ShipLookTest::TearDown();
  }
};

TEST_F(ShipEffects, ConditionEffectsStartOnceAfterTheirDelayAndReArm) {
  Car* ship = SampleShip();
  VehicleEffects& fx = ship->Effects();
  ship->MaxLife = 150;
  // Life is judged in whole percent, rounded down: 37 of 150 is 24.7 and counts as 24, 38 is 25.3
  // and counts as 25, and 39 is exactly 26. Starting needs less than 25 and re-arming more than
  // 25, so the effect cannot flicker at the border.
  ship->Life = 37;  // 24 percent
  fx.Update(0.03f);
  EXPECT_FALSE(fx.DamageOn()) << "not before 0.05 s";
  fx.Update(0.03f);
  EXPECT_TRUE(fx.DamageOn());
  ship->Life = 38;  // 25 percent: neither starts nor re-arms
  fx.Update(0.1f);
  EXPECT_TRUE(fx.DamageOn());
  ship->Life = 39;  // 26 percent: re-armed
  fx.Update(0.01f);
  EXPECT_FALSE(fx.DamageOn());
  ship->Life = 38;
  fx.Update(0.1f);
  EXPECT_FALSE(fx.DamageOn()) << "25 percent does not start it";
  ship->Life = 0;
  fx.Update(0.1f);
  EXPECT_FALSE(fx.DamageOn()) << "a dead ship does not smoke";

  ship->EMICounter = 0.5f;
  fx.Update(0.1f);
  EXPECT_FALSE(fx.EMIOn());
  // The effect needs a counter above 0.5; exactly 0.5 did not start it.
  ship->EMICounter = 0.51f;
  fx.Update(0.1f);
  EXPECT_TRUE(fx.EMIOn());
  ship->EMICounter = 0;
  fx.Update(0.01f);
  EXPECT_FALSE(fx.EMIOn());

  ship->FireRemainTime = 1;
  fx.Update(0.1f);
  EXPECT_TRUE(fx.FireOn());
  ship->FireRemainTime = 0;
  fx.Update(0.01f);
  EXPECT_TRUE(fx.FireOn()) << "re-armed only once the time has gone below 0";
  ship->FireRemainTime = -0.01f;
  fx.Update(0.01f);
  EXPECT_FALSE(fx.FireOn());
}

TEST_F(ShipEffects, SpeedTrailsShowOnlyWellAboveTopSpeed) {
  std::filesystem::create_directories("Models/Vehicles/Ships/SMosquito");
  std::filesystem::copy_file("Models/Vehicles/Ships/S/S.m3d", "Models/Vehicles/Ships/SMosquito/SMosquito.m3d");
  // This model gets no speed trails at all, although its hull is a copy of S.
  EXPECT_EQ(SampleShip("Mosquito", "SMosquito")->Effects().SpeedTrails(), nullptr);

  for (auto [factor, shows] : {std::pair{1.05f, false}, {1.2f, true}}) {
    Car* ship = SampleShip(factor > 1.1f ? "Fast" : "Slow");
    VehicleSpeedTrails* trails = ship->Effects().SpeedTrails();
    ASSERT_NE(trails, nullptr);
    ASSERT_EQ(trails->Count(), 4);
    ship->MaxSpeed = 10000;
    // Forward is -z in the ship's own frame, so the factor gives 1.05 or 1.2 times top speed.
    ship->FxLocalVel.Set(0, 0, -factor * ship->MaxSpeed);
    for (int frame = 0; frame < 40; ++frame) {
      ship->SetPos(Vector3{0, 0, -300.0f * frame});
      trails->Update(0.05f);
    }
    EXPECT_EQ(trails->Trail(0).IsActive(), shows) << factor;
  }
}

TEST_F(ShipEffects, WindSmokeTestsAreRationedForAllShips) {
  Car* a = SampleShip("A");
  Car* b = SampleShip("B");
  for (Car* ship : {a, b}) {
    // Each ship gets a camera that follows it, and full thrust at speed, so that only the shared
    // time can hold back its test.
    auto* cam = static_cast<FCam*>(g_World->CreateEntity((std::string("Cam") + ship->GetName()).c_str(), 0, 0, 0, "FCam"));
    cam->SetTarget(ship);
    ship->FxThrust = 1;
    ship->FxLocalVel.Set(0, 0, -9000);
  }
  g_World->Clock().SetTime(1.0f);
  a->Effects().Update(0.01f);
  EXPECT_FLOAT_EQ(WindSmokeLastTest(), 1.0f);
  g_World->Clock().SetTime(1.01f);
  b->Effects().Update(0.01f);
  EXPECT_FLOAT_EQ(WindSmokeLastTest(), 1.0f) << "the other ship tested 0.01 s ago";
  // The gap is now 0.03 s, which is long enough, while 0.01 s was not.
  g_World->Clock().SetTime(1.03f);
  b->Effects().Update(0.01f);
  EXPECT_FLOAT_EQ(WindSmokeLastTest(), 1.03f);
  b->FxThrust = 0.5f;
  g_World->Clock().SetTime(2.0f);
  b->Effects().Update(0.01f);
  EXPECT_FLOAT_EQ(WindSmokeLastTest(), 1.03f) << "no thrust, no downwash";
}

TEST_F(ShipEffects, MuzzleFlashesEmitAtTheMountExceptForTheLaser) {
  WeaponTables& t = g_World->Weapons();
  ASSERT_TRUE(t.InitWeap(3));
  ASSERT_TRUE(t.InitAmmo(1));
  t.Ammo(0)->Name.Assign("Laser");
  // All three weapons share the ammo named Laser, yet the Vulcan flashes below, so the exception
  // goes by weapon id and not by ammo name.
  for (int i = 0; i < 3; ++i) t.Weap(i)->iAmmo = 0;
  Car* ship = SampleShip();
  EmbeddedFXVehicle* fx = ship->VehicleFX();
  ASSERT_NE(fx, nullptr);
  ASSERT_TRUE(fx->followSistPart2.IsAttached());
  fx->alwaysShow = true;
  ship->Effects().ShotFlash(gvLaserIDWeap, 0);
  EXPECT_EQ(fx->followSistPart2.GetActiveCount(), 0);
  // A mount that does not exist is logged and emits nothing.
  ship->Effects().ShotFlash(gvVulcanIDWeap, 3);
  EXPECT_EQ(fx->followSistPart2.GetActiveCount(), 0) << "no such mount";
  EXPECT_TRUE(log.Contains("has no mount 3 of ammo 0"));
  ship->Effects().ShotFlash(gvVulcanIDWeap, 1);
  EXPECT_GT(fx->followSistPart2.GetActiveCount(), 0);
}

} // namespace
