/*
 * Fires swarm missiles and checks how many bees fly, how damage thins them out and what a hit does
 * to the target and to the shooter. The mounts and the whole ammo decide the bee count, the count
 * sets the missile's Life, and lost Life in turn takes bees away. Some tests launch through the
 * script function, others build a missile directly and call SwarmApplyHit, which finds the missile
 * and both ships by name.
 */
#include "game/ai/AI.h"
#include "game/entities/Vehicle/Weaps/Swarm.h"
#include "game/world/WorldGVars.h"
#include "vehicle/MissileFixture.h"

namespace {

class SwarmTest : public MissileWeaponTest {
protected:
  // Fits the mounts (bit per mount A..D), sets the ammo and fires.
  Missile* Fire(int mounts, float ammo) {
    weapons().SetWeaponFlags(gvSwarmIDWeap.value, mounts);
    weapons().SetAmmo(gvSwarmIDAmmo.value, ammo);
    Run("!SwarmFire", {"Ship"});
    return Launched();
  }
};

// The launch takes the smaller of the mounts' bees and the whole missiles in stock. With A and C
// (7 + 5 = 12) and 30.5 ammo, 12 fly and 18 are left, since the half is dropped too.
TEST_F(SwarmTest, MountsAddTheirBeesAndAmmoLimitsThem) {
  struct Case {
    int mounts;
    float ammo;
    int bees;
    float left;
    int mountBees; // what the sphere is sized for
  } cases[] = {
      {0b0101, 40, 12, 28, 12},    // A (7) and C (5)
      {0b0101, 9, 9, 0, 12},       // only 9 whole missiles
      {0b0101, 30.5f, 12, 18, 12}, // the fraction is dropped
      {0b1111, 100, 22, 78, 22},   // 7 + 6 + 5 + 4
  };
  for (const Case& c : cases) {
    Missile* m = Fire(c.mounts, c.ammo);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetSwarmNumber(), c.bees) << c.ammo;
    EXPECT_EQ(CountBees(m), c.bees);
    EXPECT_FLOAT_EQ(weapons().GetAmmo(gvSwarmIDAmmo.value), c.left) << c.ammo;
    EXPECT_EQ(m->Life, c.bees * gvSwarmArmor.value);
    EXPECT_STREQ(m->GetParent(), "Ship");
    // The radius follows the mounts, not the bees launched: 12 * 24 + 250 = 538 even when ammo
    // lets only 9 fly.
    EXPECT_FLOAT_EQ(m->GetSwarmTopRadius(), c.mountBees * 24.0f + 250.0f);
    EXPECT_FLOAT_EQ(weapons().FireStamp, -gvSwarmTimeDelay.value);
    m->Delete();
    g_World->Update(0);
  }
  weapons().FireStamp = 0;
  EXPECT_EQ(Fire(0b0101, 0.9f), nullptr) << "no whole missile, no launch";
  EXPECT_FLOAT_EQ(weapons().FireStamp, 0);
}

// Each UpdateLife turns the new damage into whole bees and drops the rest. With armor 2, damage of
// 1, 2 and 5 kills 0, 1 and 2 bees, leaving 12, 11 and 9; the sum of 8 taken at once would have
// killed 4.
TEST_F(SwarmTest, DamageKillsOneBeePerArmor) {
  struct Case {
    int damage, bees;
  } cases[] = {{1, 12}, {2, 11}, {5, 9}, {100, 0}};
  Missile* m = Fire(0b0101, 40);
  for (const Case& c : cases) {
    m->Life -= c.damage;
    m->UpdateLife();
    EXPECT_EQ(m->GetSwarmNumber(), c.bees) << c.damage;
  }
  EXPECT_FALSE(m->IsActive()) << "the last bees end it";
  EXPECT_STREQ(m->GetTarget(), "");
  // Armor that is no divisor counts as 1.
  gvSwarmArmor = 0;
  EXPECT_EQ(SwarmBeesKilled(5, 12), 5);
  gvSwarmArmor = gvSwarmArmor.def;
  EXPECT_EQ(SwarmBeesKilled(5, 12), 2);
}

TEST_F(SwarmTest, ExplosionSizeAndBeePasses) {
  // Sizes for 0 and 21 bees are equal; the twenty-second bee adds 0.55.
  EXPECT_NEAR(SwarmExplosionScale(22, 0.5f) - SwarmExplosionScale(21, 0.5f), 0.55f, 1e-6);
  EXPECT_FLOAT_EQ(SwarmExplosionScale(21, 0.5f), SwarmExplosionScale(0, 0.5f));
  struct Case {
    float distance;
    int passes;
  } cases[] = {{0, 3}, {14999, 3}, {16000, 2}, {50000, 1}, {1e9f, 1}};
  for (const Case& c : cases) EXPECT_EQ(SwarmBeePasses(c.distance), c.passes) << c.distance;
}

// A ship flown by an AI object.
class AIShip : public Car {
public:
  AIShip(const char* name, float x, float y, float z) : Car(name, x, y, z) { SetAI(new cAI(this)); }
};

// The damage is perBee times 4, one more than the three bees added: 16 points normally, 8 when an
// AI shoots at skill 0. A player's shot at skill 0 is not halved.
TEST_F(SwarmTest, HitDamagesTheTargetByTheBeesLeft) {
  struct Case {
    bool aiParent;
    int skill;
    int perBee;
  } cases[] = {{false, 0, 4}, {true, 1, 4}, {true, 0, 2}};
  for (const Case& c : cases) {
    gvGameSkill = c.skill;
    Car* shooter = ship;
    if (c.aiParent) shooter = new AIShip("Bot", 0, 0, 0);
    weapons().SetAmmo(gvSwarmIDAmmo.value, 3);
    Missile* m = CreateSwarmMissile("Shot", Vector3{0, 0, -2500}, Vector3{0, 0, 0});
    m->SetParent(shooter->GetName());
    m->AddBees(3);
    target->Life = 100;
    SwarmApplyHit("Shot", shooter->GetName(), "Target");
    EXPECT_EQ(target->Life, 100 - c.perBee * 4) << c.aiParent << " " << c.skill;
    // The next case uses the names "Shot" and "Bot" again, so both objects must go before it
    // starts.
    m->Delete();
    if (c.aiParent) shooter->Delete();
    g_World->Update(0);
  }
  gvGameSkill = gvGameSkill.def;
  SwarmApplyHit("Nothing", "", "");
  EXPECT_TRUE(log.Contains("no missile 'Nothing'")) << "logged, not fatal";
  Missile* m = CreateSwarmMissile("Shot", Vector3{0, 0, -2500}, Vector3{0, 0, 0});
  SwarmApplyHit("Shot", "", "Gone");
  EXPECT_TRUE(log.Contains("WARNING AT SWARM : 'Gone' Looser not exists!\n"));
  m->Delete();
}

// The missile bursts 900 units ahead of its own ship with no target named, so the loss of 4 comes
// from the blast alone.
TEST_F(SwarmTest, AnExplosionCloseToItsShipHurtsAndPushesIt) {
  ship->Life = ship->PrevLife = 100;
  Missile* m = CreateSwarmMissile("Shot", Vector3{0, 0, -900}, Vector3{0, 0, 0});
  m->SetParent("Ship");
  m->SetSpeed(20000);
  m->AddBees(4);
  SwarmApplyHit("Shot", "", "");
  EXPECT_EQ(ship->Life, 96) << "a point per bee";
  Vector3 v;
  ship->GetVel(v);
  EXPECT_GT(v.z, 0) << "pushed against the flight (toward +z)";
}

TEST_F(SwarmTest, ASwarmFiredAtATargetHitsIt) {
  ship->Cannon().target.Set(target);
  Missile* m = Fire(0b0101, 40);
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->GetTarget(), "Target");
  // The limit of 40 steps, two seconds of flight, keeps a swarm that misses from looping forever.
  for (int i = 0; i < 40 && m->IsActive(); ++i) g_World->Update(0.05f);
  EXPECT_FALSE(m->IsActive());
  EXPECT_LT(target->Life, 100);
  EXPECT_STREQ(ship->HitQueue().GetTargetName(), "Target");
}

} // namespace
