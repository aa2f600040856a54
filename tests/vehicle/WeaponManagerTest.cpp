/*
 * Drives the weapon manager one Slot step at a time and compares callbacks, stamps, ammo and
 * upgrade times between steps. Triggers and weapon requests go in through the control, and the
 * manager acts on them in a following Slot, so a check placed before that step sees the old state.
 * Later tests cover mounts and their text list, the walk along the weapon chain and the ship's
 * named attributes.
 */
#include "game/world/WorldGVars.h"
#include "vehicle/WeaponFixture.h"

#include <string>

namespace {

TEST_F(WeaponManagerTest, SwitchWaitsForBothClocksAndReleasesTheTrigger) {
  EXPECT_EQ(weapons().GetAcWeap(), 0) << "the first of the chain";
  weapons().SetAmmo(0, 50);
  control().trigger1 = true;
  weapons().Slot(0.05f);
  EXPECT_EQ(g_calls, "Press(Ship) Fire(Ship) ");
  g_calls.clear();

  weapons().FireStamp = -0.25f;
  weapons().CMStamp = -0.1f;
  // Three steps of 0.1 bring FireStamp from -0.25 to -0.15, -0.05 and 0.05. The switch needs both
  // stamps to be back, so it comes on the third step, not on the second, when CMStamp alone is
  // ready.
  control().SetWeapon(2);
  weapons().Slot(0.1f);
  EXPECT_EQ(g_calls, "Release(Ship) ") << "the held trigger is let go at the request";
  EXPECT_EQ(weapons().GetAcWeap(), 0);
  weapons().Slot(0.1f);
  EXPECT_EQ(weapons().GetAcWeap(), 0) << "CMStamp is back at 0.1 but FireStamp is not";
  weapons().Slot(0.1f);
  EXPECT_EQ(weapons().GetAcWeap(), 2);
  EXPECT_EQ(g_calls, "Release(Ship) End(Ship) Start(Ship) ");
  EXPECT_EQ(weapons().GetPrevAcWeap(), 0);
}

TEST_F(WeaponManagerTest, WithoutAmmoOnlyTheEdgesRun) {
  control().trigger1 = control().trigger2 = true;
  weapons().Slot(0.05f);
  // Trigger 1 calls the weapon's callbacks and trigger 2 those of its ammo. Without ammo the press
  // and release edges still run, but neither fire callback does.
  control().trigger1 = control().trigger2 = false;
  weapons().Slot(0.05f);
  EXPECT_EQ(g_calls, "CMPress(Ship) Press(Ship) Release(Ship) ");
  g_calls.clear();
  weapons().SetAmmo(0, 5);
  control().trigger1 = control().trigger2 = true;
  weapons().Slot(0.05f);
  EXPECT_EQ(g_calls, "CMPress(Ship) Press(Ship) Fire(Ship) CMFire(Ship) ");
  // Ammo recharges up to its capacity.
  g_World->Weapons().Ammo(0)->Charger = 1000;
  // A charge of 1000 a second adds 50 in each 0.05 step. The triggers are still held, but the
  // noting callbacks spend nothing, so the charge shows alone.
  weapons().SetAmmo(0, 0);
  weapons().Slot(0.05f);
  EXPECT_FLOAT_EQ(weapons().GetAmmo(0), 50);
  weapons().Slot(0.05f);
  EXPECT_FLOAT_EQ(weapons().GetAmmo(0), 100);
}

TEST_F(WeaponManagerTest, HitsWaitForTheShipToBeSetUp) {
  g_World->Weapons().Weap(0)->OnHit.SetFunc("!TestWHit");
  ship->isInit = false;
  // One entry with a count of 2 gives two OnHit calls, held back and not lost while isInit is
  // false.
  ship->HitQueue().AddHitAt(Vector3{0, 0, -100}, 2);
  weapons().Slot(0.05f);
  EXPECT_EQ(g_calls, "");
  EXPECT_EQ(ship->HitQueue().GetPendingHits(), 2);
  ship->isInit = true;
  weapons().Slot(0.05f);
  EXPECT_EQ(g_calls, "Hit(Ship) Hit(Ship) ");
}

TEST_F(WeaponManagerTest, UpgradesDependOnTheGame) {
  EXPECT_TRUE(weapons().SetUpgrade(0, 3)) << "off-line single view: no ownership needed";
  EXPECT_FALSE(weapons().SetUpgrade(0, 4)) << "level not offered";
  EXPECT_FALSE(weapons().SetUpgrade(0, 16));
  EXPECT_FALSE(weapons().SetUpgrade(3, 0));
  // A single view fills the time up to 200 at the next step, even for weapon 2, which was given
  // none here. In split screen 200 is just a ceiling: 500 is cut to it and 20 stays 20.
  EXPECT_TRUE(weapons().SetUpgradeTime(0, 20));
  weapons().Slot(0.05f);
  EXPECT_FLOAT_EQ(weapons().GetUpgradeTime(0), 200);
  EXPECT_FLOAT_EQ(weapons().GetUpgradeTime(2), 200);

  gvSplitScreen = 1;
  EXPECT_EQ(weapons().GetUpgrade(0), 0) << "not owned in a split-screen game";
  EXPECT_FALSE(weapons().SetUpgrade(0, 3));
  EXPECT_FALSE(weapons().SetUpgradeTime(2, 500));
  weapons().SetWeaponFlags(2, 1);
  EXPECT_TRUE(weapons().SetUpgradeTime(2, 500));
  EXPECT_FLOAT_EQ(weapons().GetUpgradeTime(2), 200);
  weapons().SetUpgradeTime(2, 20);
  weapons().Slot(0.05f);
  EXPECT_FLOAT_EQ(weapons().GetUpgradeTime(2), 20) << "upgrades run out in split screen";
  gvSplitScreen = 0;
}

TEST_F(WeaponManagerTest, MountsAndTheWeaponList) {
  EXPECT_EQ(weapons().GetNumSlots(0), 2);
  EXPECT_EQ(weapons().GetNumSlots(1), 0);
  EXPECT_EQ(weapons().SetWeaponFlags(2, 15), 3) << "mounts A and B only; C and D stop the walk";
  EXPECT_FALSE(weapons().SetWeaponFlag(1, 0, true)) << "the Bolts have no mount";

  EXPECT_TRUE(weapons().SetWeapList("0,0,0"));
  EXPECT_STREQ(weapons().GetWeapList(), "1,0,0") << "the laser keeps mount A";

  // Fields and lists that do not fit are refused whole.
  const std::string longField = "3," + std::string(64, '1');
  const std::string longList = "3" + std::string(600, ',');
  // Both texts begin with 3, so a list applied in part would show as 3,0,0 instead of the old
  // 1,0,0.
  for (const std::string& bad : {longField, longList}) {
    EXPECT_FALSE(weapons().SetWeapList(bad.c_str()));
    EXPECT_STREQ(weapons().GetWeapList(), "1,0,0");
  }
  EXPECT_TRUE(log.Contains("weapon list field of 64 characters refused"));
  EXPECT_TRUE(weapons().SetWeapList(("0,0," + std::string(62, '0') + "3").c_str())) << "63 characters fit";
  EXPECT_STREQ(weapons().GetWeapList(), "1,0,3");

  // A laser without mounts warns and gets mount A for the next shot.
  weapons().ClearWeapons();
  EXPECT_EQ(weapons().GetNumWeaps(0, true), 0);
  EXPECT_EQ(weapons().GetNumWeaps(0, false), 1);
  EXPECT_TRUE(log.Contains("WARNING:GetNumWeaps Laser = No Slot"));
}

// A level of many weapons: the list text holds the whole fields that fit.
TEST_F(ShipTest, AWeaponListLongerThanItsTextIsCutAfterAWholeField) {
  ASSERT_TRUE(g_World->Weapons().InitWeap(WeaponTables::kMaxEntries));
  Car* ship = MakeShip("Ship");
  const std::string list = ship->Weapons().GetWeapList();
  // 255 one-digit fields with 254 commas between them make 509 characters; the cut leaves no comma
  // at the end.
  EXPECT_EQ(list.size(), 255u * 2 - 1);
  EXPECT_EQ(list.back(), '0');
  EXPECT_TRUE(log.Contains("the weapon list holds the first 255 of 256 weapons"));
}

TEST_F(WeaponManagerTest, UnknownNativeCallbacksAreLogged) {
  WeaponDesc& laser = *g_World->Weapons().Weap(0);
  // SetUp had bound OnFire, so IsSet being false afterwards shows that a failed SetFunc also drops
  // the earlier binding.
  EXPECT_FALSE(laser.OnFire.SetFunc("!NoSuchFire"));
  EXPECT_TRUE(log.Contains("no native callback 'NoSuchFire'"));
  EXPECT_FALSE(laser.OnFire.IsSet());
}

TEST_F(WeaponManagerTest, WeaponWalksEndOnTheirOwn) {
  weapons().SetWeaponFlags(2, 1);
  weapons().SetAmmo(0, 10);
  EXPECT_EQ(weapons().NextWeapon(0), 2);
  EXPECT_EQ(weapons().PrevWeapon(0), 2);
  EXPECT_EQ(weapons().NextWeapon(2), 2) << "only the current one is usable";
  // A chain that never comes back to the start ends after the table's length.
  WeaponTables& t = g_World->Weapons();
  t.Weap(1)->iNext = 2;
  t.Weap(2)->iNext = 1;
  weapons().ClearWeapons();
  // The walk goes 1, 2, 1 and so on without meeting 0 again, and with no usable weapon it must
  // give back its start.
  EXPECT_EQ(weapons().NextWeapon(0), 0);
}

TEST_F(WeaponManagerTest, ShipAttributes) {
  // 28 units of speed make 1 km/h.
  ship->Speed = 5600;
  EXPECT_EQ(Int(ship, "SpeedKmH"), 200);
  int v = 0;
  EXPECT_FALSE(ship->GetSetInt("Traf_Speed", &v, false)) << "the int Traf_ names know only Active";
  double d = 0;
  EXPECT_FALSE(ship->GetSetFloat("MPil1", &d, false)) << "falls through to the life-bearing names";
  SetFloat(ship, "MaxSpeed", 100);
  EXPECT_FLOAT_EQ(ship->MaxSpeed, 100);
  ship->Step(Car::kAIStep);
  EXPECT_NE(ship->MaxSpeed, 100) << "recomputed by the next step";

  SetFloat(ship, "Ammo00", 42);
  EXPECT_FLOAT_EQ(Float(ship, "Ammoi"), 42);
  EXPECT_FALSE(ship->GetSetFloat("Ammo07", &d, false));
  // Mount B has the bit value 2, so this one write shows up as 2 in isWpn02 and in the third field
  // of the list.
  SetInt(ship, "WeapB02", 1);
  EXPECT_EQ(Int(ship, "isWpn02"), 2);
  EXPECT_EQ(Int(ship, "WeapC09"), 0) << "past the table yet handled";
  EXPECT_EQ(Int(ship, "nSlot00"), 2);
  EXPECT_EQ(Int(ship, "iWeap"), 0);
  const char* list = nullptr;
  EXPECT_TRUE(ship->GetSetString("WeapList", &list, false));
  EXPECT_STREQ(list, "0,0,2");
  double x, y, z;
  EXPECT_TRUE(ship->GetSetVector("WPosA02", &x, &y, &z, false));
  EXPECT_FALSE(ship->GetSetVector("WPosC02", &x, &y, &z, false));
}

} // namespace
