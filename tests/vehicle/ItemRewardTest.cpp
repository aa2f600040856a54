/*
 * Lets a ship or a walker touch an item and checks what the item's reward callback gives and
 * whether the item counts as taken. Item() makes a pickup whose OnTake names the reward, and a
 * single Step at the shared origin is enough for the touch. A taken item becomes unavailable and
 * gets a respawn time, while a refused one stays as it was. Life rewards also report through a
 * script callback that appends to g_lifeCalls, which has to be cleared before it is compared.
 */
#include "engine3d/M3DFixture.h"
#include "game/entities/Game/Item.h"
#include "game/filesys/AbstractFile.h"
#include "game/entities/Vehicle/Misc/ItemRewards.h"
#include "vehicle/ShipFixture.h"

#include <memory>
#include <string>

namespace {

std::string g_lifeCalls;
// The parameter arrives as a 4-byte length followed by that many characters. The space after the
// name makes a second call visible as "Ship Ship ".
NativeCallback g_lifeTaken("TestLifeItemTaken", [](cAbstractFile* p) {
  int32_t n = 0;
  p->Read(&n, 4);
  std::string name(static_cast<size_t>(n), '\0');
  p->Read(name.data(), n);
  g_lifeCalls += name + " ";
});

// Six weapons over three ammo types (weapons 0 and 3 use ammo 0, the
// sample model's Laser mounts); an armed ship of the sample model at the
// origin and one item there, stepped by hand.
class ItemRewardTest : public ShipTest {
protected:
  void SetUp() override {
    ShipTest::SetUp();
    folder = std::make_unique<SampleModelsFolder>();
    MakeTables(3);
    ship = Ship();
    ASSERT_TRUE(ship->GetModel()->HasModel());
    gvOnLifeItemTaken.value.SetFunc("!TestLifeItemTaken");
    g_lifeCalls.clear();
  }
  void TearDown() override {
    gvOnLifeItemTaken.value.Clear();
    ship = nullptr;
    ShipTest::TearDown();
    // The sample folder is made before the ship loads its model and goes only after the base
    // teardown.
    folder.reset();
  }
  void MakeTables(int ammoTypes) {
    WeaponTables& t = g_World->Weapons();
    t.Clear();
    ASSERT_TRUE(t.InitWeap(6));
    ASSERT_TRUE(t.InitAmmo(ammoTypes));
    const int ammo[] = {0, 1, 2, 0, 2, 1};
    // With two ammo types, weapons 2 and 4 would point past the table, so they fall back to ammo
    // 0.
    for (int i = 0; i < 6; ++i) t.Weap(i)->iAmmo = ammo[i] < ammoTypes ? ammo[i] : 0;
    t.Ammo(0)->Name.Assign("Laser");
    for (int a = 0; a < ammoTypes; ++a) t.Ammo(a)->Max = 1000;
  }
  // Filed in the collision grid where the items are.
  Car* Ship() {
    Car* s = MakeShip("Ship");
    s->SetModel("S", 1, 1, 1, 1);
    s->SetPos(Vector3{0, 0, 0});
    return s;
  }
  // The last argument of GetSetString selects writing; the text is passed through a pointer
  // because the same call also reads.
  item* Item(const char* reward) {
    item* i = static_cast<item*>(g_World->CreateEntity("Pickup", 0, 0, 0, "item"));
    const char* take = reward;
    EXPECT_TRUE(i->GetSetString("OnTake", &take, true));
    return i;
  }

  std::unique_ptr<SampleModelsFolder> folder;
  Car* ship = nullptr;
};

TEST_F(ItemRewardTest, LifeItemsHealShipsBelowTheirMaximum) {
  struct Case {
    const char* what;
    int life;
    bool invulnerable;
    int lifeAfter;
    bool taken;
  };
  // The invulnerable row keeps its 100 life, yet the item is used up: the callback runs and the
  // respawn time is set.
  const Case cases[] = {
      {"140 of 150", 140, false, 150, true},
      {"full life", 150, false, 150, false},
      {"invulnerable", 100, true, 100, true},
  };
  for (const Case& c : cases) {
    g_lifeCalls.clear();
    item* life = Item("!TakeLife");
    ship->Life = c.life;
    ship->Invulnerable = c.invulnerable;
    life->Step(0.05f);
    EXPECT_EQ(ship->Life, c.lifeAfter) << c.what;
    EXPECT_EQ(g_lifeCalls, c.taken ? "Ship " : "") << c.what;
    EXPECT_FLOAT_EQ(life->GetRespawnTime(), c.taken ? 20 : 0) << c.what;
    // Clearing the world destroys the item and the ship, so the member must point to a new ship
    // before the next row.
    g_World->Clear();
    ship = Ship();
  }
}

TEST_F(ItemRewardTest, AmmoItemsNeedAQualifyingWeaponAndRoomForAmmo) {
  item* part = Item("!TakePart");
  part->Step(0.05f);
  EXPECT_TRUE(part->IsAvailable()) << "neither weapon 0 nor 3";
  ASSERT_EQ(ship->Weapons().SetWeaponFlags(3, 1), 1);
  ship->Weapons().SetAmmo(0, 1000);
  part->Step(0.05f);
  EXPECT_TRUE(part->IsAvailable()) << "full";
  ship->Weapons().SetAmmo(0, 900);
  part->Step(0.05f);
  EXPECT_FALSE(part->IsAvailable()) << "weapon 3 alone qualifies";
  EXPECT_FLOAT_EQ(part->GetRespawnTime(), 20);
  // The reward adds 250 to 900 and may pass the maximum of 1000; it is the weapon manager's Slot
  // that brings the ammo back to it.
  EXPECT_FLOAT_EQ(ship->Weapons().GetAmmo(0), 1150);
  ship->Weapons().Slot(0.05f);
  EXPECT_FLOAT_EQ(ship->Weapons().GetAmmo(0), 1000) << "the recharge step cuts it";
}

TEST_F(ItemRewardTest, AWalkerGetsNothing) {
  // The ship has to go first, since it stands at the origin too and could take the item instead of
  // the walker.
  g_World->Clear();
  ship = nullptr;
  item* life = Item("!TakeLife");
  Entity* walker = g_World->CreateEntity("Walker", 0, 0, 0, "WalkChar");
  ASSERT_NE(walker, nullptr);
  static_cast<WithLife*>(walker)->Sphere().SetRadius(50);
  walker->SetPos(Vector3{0, 0, 0});
  life->Step(0.05f);
  EXPECT_EQ(life->GetTaker(), walker) << "it touched the item";
  EXPECT_TRUE(life->IsAvailable());
  EXPECT_EQ(g_lifeCalls, "");
}

TEST_F(ItemRewardTest, AGoneItemOrAShortAmmoTableIsLoggedAndChangesNothing) {
  cPy_Function take;
  take.SetFunc("!TakeLife");
  ship->Life = 100;
  // The reward callback takes the item's name first and the taker's second.
  take.AddParamString("Nobody");
  take.AddParamString("Ship");
  take.Execute(false);
  EXPECT_TRUE(log.Contains("TakeLife : the item 'Nobody' is gone"));
  EXPECT_EQ(ship->Life, 100);

  // The order matters: the old ship goes before the tables change, and the new one is made against
  // the two-type table. The reward asks for ammo type 2, which is the third.
  g_World->Clear();
  MakeTables(2);
  ship = Ship();
  ASSERT_EQ(ship->Weapons().SetWeaponFlags(4, 1), 1);
  item* energy = Item("!TakeEner");
  energy->Step(0.05f);
  EXPECT_TRUE(energy->IsAvailable());
  EXPECT_TRUE(log.Contains("TakeEner : the level has no ammo type 2"));
}

} // namespace
