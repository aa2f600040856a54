/*
 * Checks what a ship takes from its model's dummies (radii, weapon mounts and the pilot's seat)
 * and how its named attributes answer. Models come from a sample folder held for the length of a
 * test, and the attributes go through GetSet calls whose last argument picks writing (true) or
 * reading (false). Expected warnings are looked up in the fixture's log, so a check that something
 * is absent covers the whole test up to that line.
 */
#include "engine3d/M3DFixture.h"
#include "vehicle/ShipFixture.h"

#include <string>

namespace {

using ShipModel = ShipTest;

// Mount(ammo, n) answers -1 past the last mount of that ammo type. Ammo 1, "Laser", has mounts 0
// and 1 but no 2, while ammo 0, "Shells", reaches at least mount 3.
TEST_F(ShipModel, TheSampleShipTakesItsRadiiAndMountsFromItsDummies) {
  SampleModelsFolder folder;
  ASSERT_TRUE(g_World->Weapons().InitAmmo(2));
  g_World->Weapons().Ammo(0)->Name.Assign("Shells");
  g_World->Weapons().Ammo(1)->Name.Assign("Laser");
  Car* ship = MakeShip("Ship");
  ship->SetModel("S", 1, 1, 1, 1);
  ASSERT_TRUE(ship->GetModel()->HasModel()) << log.All();
  const char* name = nullptr;
  EXPECT_TRUE(ship->GetSetString("Model", &name, false));
  EXPECT_STREQ(name, "S");
  EXPECT_NEAR(Float(ship, "WRadius"), 90, 0.01f);
  EXPECT_NEAR(Float(ship, "VRadius"), 100, 0.01f);
  cWeaponManager& weapons = ship->Weapons();
  EXPECT_GE(weapons.Mount(1, 0), 0);
  EXPECT_GE(weapons.Mount(1, 1), 0);
  EXPECT_EQ(weapons.Mount(1, 2), -1);
  EXPECT_GE(weapons.Mount(0, 3), 0) << "four gun mounts";
  EXPECT_FALSE(log.Contains("WARNING"));

  // A model without the radius dummies keeps the radii, and says so.
  Car* boxy = MakeShip("Boxy");
  boxy->SetModel("Models/Misc/Crate.M3D", 1, 1, 1, 0);
  ASSERT_TRUE(boxy->GetModel()->HasModel());
  EXPECT_STREQ(boxy->GetModelName(), "Crate");
  // 150 and 130 are the radii the ship had before the model came. They stay because the crate
  // offers nothing to measure.
  EXPECT_FLOAT_EQ(Float(boxy, "WRadius"), 150);
  EXPECT_FLOAT_EQ(Float(boxy, "VRadius"), 130);
  EXPECT_TRUE(log.Contains("has no DC_Root or DC_WRadius"));
  EXPECT_TRUE(log.Contains("has no DC_Root or DC_VRadius"));

  // Names are cut to 31 characters; an empty name drops the model.
  const std::string longName(40, 'N');
  boxy->SetModel(longName.c_str(), 1, 1, 1, 1);
  EXPECT_EQ(std::string(boxy->GetModelName()), longName.substr(0, 31));
  ship->SetModel("", 1, 1, 1, 1);
  EXPECT_FALSE(ship->GetModel()->HasModel());
  // Dropping the model does not undo the radii it gave: 90 remains.
  EXPECT_NEAR(Float(ship, "WRadius"), 90, 0.01f);
}

// GetSetString answers whether the attribute is known, not whether the value was taken, so naming
// a pilot without a seat still returns true and reads back empty.
TEST_F(ShipModel, ThePilotSitsAtItsDummyAndKeepsEachAnimationOnce) {
  SampleModelsFolder folder;
  Car* ship = MakeShip("Ship", Vector3{1000, 0, 0});
  const char* pilot = "Betty";
  double x, y, z;
  // Without a model there is no seat: the name is refused, nothing is known.
  EXPECT_TRUE(ship->GetSetString("MPil0", &pilot, true));
  const char* name = nullptr;
  EXPECT_TRUE(ship->GetSetString("MPil0", &name, false));
  EXPECT_STREQ(name, "");
  EXPECT_FALSE(ship->GetSetVector("PPil0", &x, &y, &z, false));
  SetInt(ship, "AnmP0", 2);
  EXPECT_TRUE(log.Contains("Animation 'Go' cannot be added because no pilot found"));

  ship->SetModel("S", 1, 1, 1, 1);
  ASSERT_TRUE(ship->GetModel()->HasModel()) << log.All();
  EXPECT_TRUE(ship->GetSetString("MPil0", &pilot, true));
  EXPECT_TRUE(ship->GetSetString("MPil0", &name, false));
  EXPECT_STREQ(name, "Betty");
  ASSERT_TRUE(ship->GetSetVector("PPil0", &x, &y, &z, false));
  // The position is in world space: the ship stands at x = 1000 and the seat adds 20 in y and 10
  // in z.
  EXPECT_NEAR(x, 1000, 0.01);
  EXPECT_NEAR(y, 20, 0.01);
  EXPECT_NEAR(z, 10, 0.01);
  ship->SetAng(Vector3{0, static_cast<float>(kPi / 2), 0});
  ASSERT_TRUE(ship->GetSetVector("APil0", &x, &y, &z, false));
  EXPECT_NEAR(y, 90, 0.01) << "degrees";
  // Only pilot 0 exists; other digits fall through to the base.
  EXPECT_FALSE(ship->GetSetVector("PPil1", &x, &y, &z, false));
  EXPECT_FALSE(ship->GetSetString("MPil1", &name, false));

  // Animation 2 is 'Go'. The first call adds it, the second logs the refusal, and 4 is new and
  // logs nothing.
  SetInt(ship, "AnmP0", 2);
  SetInt(ship, "AnmP0", 2);
  SetInt(ship, "AnmP0", 4);
  const std::string all = log.All(), twice = "Animation 'Go' cannot be added because already exist";
  EXPECT_NE(all.find(twice), std::string::npos);
  // The first and last match at the same place prove a single message.
  EXPECT_EQ(all.find(twice), all.rfind(twice)) << "once";
  EXPECT_FALSE(log.Contains("'Relax'"));
  SetInt(ship, "AnmP0", 5);
  EXPECT_TRUE(log.Contains("pilot animation 5 is not one of 0..4"));
  int v = 0;
  EXPECT_FALSE(ship->GetSetInt("AnmP0", &v, false)) << "set only";

  // A model without the seat loses the pilot.
  ship->SetModel("Models/Misc/Crate.M3D", 1, 1, 1, 0);
  EXPECT_FALSE(ship->GetSetVector("PPil0", &x, &y, &z, false));
  EXPECT_FALSE(ship->SetPilot(0, "Betty", 1, 1, 1));
  EXPECT_FALSE(ship->GetSetVector("PPil0", &x, &y, &z, false)) << "the dummy stays unknown";
}

TEST_F(ShipModel, NetworkCorrectionsAreSetOnlyAndChangeNothingOffLine) {
  Car* ship = MakeShip("Ship");
  for (const char* attr : {"ForceVel", "ForceAll"}) {
    int v = 1;
    EXPECT_TRUE(ship->GetSetInt(attr, &v, true)) << attr;
    EXPECT_FALSE(ship->GetSetInt(attr, &v, false)) << attr;
  }
  // Clearing the boost puts the full BoostTime into BoostWait, so the recharge starts from its
  // beginning.
  SetInt(ship, "isBoost", 0);
  EXPECT_FLOAT_EQ(ship->BoostWait, ship->BoostTime);
  EXPECT_EQ(Int(ship, "isBoost"), 0);
  SetFloat(ship, "BoostTime", 1);
  EXPECT_FLOAT_EQ(Float(ship, "BoostTime"), 1) << "an off-line ship takes short recharge times";
}

} // namespace
