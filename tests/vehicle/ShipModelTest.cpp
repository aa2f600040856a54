#include "engine3d/M3DFixture.h"
#include "vehicle/ShipFixture.h"

#include <string>

namespace {

using ShipModel = ShipTest;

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
  EXPECT_EQ(weapons.Mount(0, 0), -1);
  EXPECT_FALSE(log.Contains("WARNING"));

  // A model without the radius dummies keeps the radii, and says so.
  Car* boxy = MakeShip("Boxy");
  boxy->SetModel("Models/Misc/Crate.M3D", 1, 1, 1, 0);
  ASSERT_TRUE(boxy->GetModel()->HasModel());
  EXPECT_STREQ(boxy->GetModelName(), "Crate");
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
  EXPECT_NEAR(Float(ship, "WRadius"), 90, 0.01f);
}

} // namespace
