/*
 * Launches Inferno missiles, sets off their blast and checks what they cost, how many bees they
 * carry and whom they hurt. Launches and explosions go through the weapon's script callback and
 * free functions; the results are then read from the missile, the ship's weapon manager and the
 * target ship. A second fixture adds a loaded map, so that walls can stand between the blast and
 * the target. Loops that create several missiles delete the old one and update the world with zero
 * time before the next turn.
 */
#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/world/Mundo.h"
#include "game/entities/Vehicle/Weaps/Inferno.h"
#include "vehicle/MissileFixture.h"

namespace {

class InfernoTest : public MissileWeaponTest {
protected:
  // `mounts` is a bit mask, so 0b0111 arms three mounts. The result is null when nothing was
  // launched, but only if no earlier missile is left in the entity list that Launched() searches.
  Missile* Fire(int mounts, float ammo) {
    weapons().SetWeaponFlags(gvInfernoIDWeap.value, mounts);
    weapons().SetAmmo(gvInfernoIDAmmo.value, ammo);
    Run("!InfernoFire", {"Ship"});
    return Launched();
  }
  // A pool that does not exist counts as zero, so a zero does not tell an idle pool from a missing
  // one.
  static int Active(const char* poolName) {
    ObjPool* pool = g_World->FindObjPool(poolName);
    int n = 0;
    for (PoolObject* o = pool ? pool->FirstActive() : nullptr; o; o = o->next) ++n;
    return n;
  }
};

// The rows fit a price of 125 ammo a bee: 300 pays for two and leaves 50, and 999 pays for the
// four mounts and leaves 499.
TEST_F(InfernoTest, ABeePerMountAsFarAsTheAmmoPays) {
  struct Case {
    int mounts;
    float ammo;
    int bees;
    float left, lifeTime;
  } cases[] = {
      {0b0111, 300, 2, 50, 6.3f},  // three mounts, two bees paid
      {0b1111, 999, 4, 499, 6.3f},
      {0b0000, 130, 0, 130, 0.1f}, // no mount: no bee, a short life
  };
  for (const Case& c : cases) {
    Missile* m = Fire(c.mounts, c.ammo);
    ASSERT_NE(m, nullptr) << c.ammo;
    EXPECT_EQ(m->GetSwarmNumber(), c.bees) << c.ammo;
    EXPECT_FLOAT_EQ(weapons().GetAmmo(gvInfernoIDAmmo.value), c.left) << c.ammo;
    EXPECT_FLOAT_EQ(m->GetLifeTime(), c.lifeTime) << c.ammo;
    EXPECT_EQ(m->Life, c.bees * gvInfernoArmor.value);
    m->Delete();
    g_World->Update(0);
  }
  EXPECT_FLOAT_EQ(InfernoRadius(0), 10000);
  // 124 is one short of a bee. The null also depends on the loop above having removed its
  // missiles.
  EXPECT_EQ(Fire(0b0111, 124), nullptr) << "less than a bee's cost launches nothing";
}

TEST_F(InfernoTest, DamageFallsFromTheCentreToTheEdge) {
  struct Case {
    float distance;
    bool hydrogen;
    float factor;
  } cases[] = {
      {0, false, 1},     {10000, false, 0},    {5000, false, 0.5f},
      {500, true, 1},    {5500, true, 0.5f},   {10000, true, 0}, // full while the plain factor is above 0.9
  };
  // `factor` is the linear share, and the damage follows k * k * (2 - k): half gives 0.25 * 1.5 =
  // 0.375. With hydrogen the rows fit the plain share divided by 0.9 and capped at 1, so 5500
  // gives 0.45 / 0.9 = 0.5.
  for (const Case& c : cases) {
    const float s = InfernoFalloff(c.distance, 10000, c.hydrogen);
    float k = c.factor;
    EXPECT_NEAR(s, k * k * (2 - k), 1e-3) << c.distance << " " << c.hydrogen;
  }
}

TEST_F(InfernoTest, AnExplosionDamagesWhatItReachesSeenOrNot) {
  // This is far beyond the 10000 radius of the blast, so the shooter's own ship stays out of it.
  ship->SetPos(Vector3{0, 0, 60000});
  Missile* m = CreateInfernoMissile("Shot", Vector3{0, 0, -3000}, Vector3{0, 0, 0});
  m->SetParent("Ship");
  InfernoServerExplosion("Shot");
  EXPECT_NEAR(100 - target->Life, 220, 1) << "full damage at the centre";
  EXPECT_EQ(Active(gvInfernoExplosionFile.Str()), 0) << "no camera sees it: nothing shown";
  EXPECT_STREQ(ship->HitQueue().GetTargetName(), "Target");
  m->Delete();
}

TEST_F(InfernoTest, ShootingDownBees) {
  Missile* m = Fire(0b1111, 999);
  struct Case {
    int damage, bees;
  } cases[] = {{3, 4}, {4, 3}, {5, 2}};
  // The damage adds up because Life is not reset between rows: 3, 7 and 12 in all leave four,
  // three and two bees.
  for (const Case& c : cases) {
    m->Life -= c.damage;
    m->UpdateLife();
    EXPECT_EQ(m->GetSwarmNumber(), c.bees) << c.damage;
  }
  target->Life = target->PrevLife = 100;
  m->SetPos(Vector3{0, 0, -3000});
  m->Life = 0;
  m->UpdateLife();
  EXPECT_FALSE(m->IsActive()) << "destroyed, it explodes where it is";
  EXPECT_LT(target->Life, 100);
}

// The sample map's two rooms, joined by a doorway: a blast in the first
// room hurts what it sees and spares what a wall hides.
class InfernoMapTest : public InfernoTest {
protected:
  void SetUp() override {
    InfernoTest::SetUp();
    CopySample("Levels");
    gMundo = new CMundo;
    gMundo->LoadFloor("Levels/Menu/Map/Map3D.m3d", Vector3{1, 1, 1});
  }
  void TearDown() override {
    // The global map pointer is cleared before the base teardown runs, so nothing there can reach
    // the deleted map.
    delete gMundo;
    gMundo = nullptr;
    InfernoTest::TearDown();
  }
};

TEST_F(InfernoMapTest, TheBlastSparesWhatAWallHides) {
  const Vector3 centre{500, 150, 500};
  struct Case {
    Vector3 at;
    bool hidden;
    const char* where;
  } cases[] = {
      {{900, 150, 200}, false, "in the open in the same room"},
      {{1100, 150, 500}, false, "in the second room, through the doorway"},
      {{1100, 150, 200}, true, "in the second room, behind the wall"},
  };
  ship->SetPos(Vector3{0, 0, 60000});
  for (const Case& c : cases) {
    Vector3 from = centre, to = c.at, hit;
    // This checks the map before the blast: the line from the centre must be blocked for the
    // hidden spot and free for the others, or the damage checks would prove nothing.
    ASSERT_EQ(WorldLineTest(&from, &to, &hit, nullptr), c.hidden) << c.where;
    // The target leaves the grid at its old place and enters it again at the new one, because the
    // grid files entities by position.
    g_World->Grid().Remove(target);
    target->SetPos(c.at);
    // The blast of an earlier row may have pushed the target, and the hidden row expects a speed
    // of exactly zero.
    target->SetVel(Vector3{0, 0, 0});
    g_World->Grid().Insert(target);
    target->Life = target->PrevLife = 100;
    Missile* m = CreateInfernoMissile("Shot", centre, Vector3{0, 0, 0});
    InfernoServerExplosion("Shot");
    if (c.hidden) {
      EXPECT_EQ(target->Life, 100) << c.where;
      Vector3 v;
      target->GetVel(v);
      EXPECT_EQ(v.LengthSq(), 0.0f) << "nor pushed " << c.where;
    } else {
      EXPECT_LT(target->Life, 100) << c.where;
    }
    m->Delete();
    g_World->Update(0);
  }
}

} // namespace
