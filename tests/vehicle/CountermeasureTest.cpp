/*
 * Tests the cloud, EMI and sonic fields, which are missiles that a ship drops: what ammo they
 * cost, when none is made, and what cloud and EMI hits do to ships and missiles. SetUp points the
 * game's create and set-up callbacks at the two native functions here, and a test changes what
 * those do through g_createType and g_setUpExtra. TearDown puts these globals and the callbacks
 * back, as they outlive the test.
 */
#include "game/entities/Vehicle/Weaps/Countermeasures.h"
#include "vehicle/MissileFixture.h"

namespace {

// The level's create script: a missile of the given name at the point; the
// set-up script changes nothing unless told to.
inline int g_setUpExtra = 0;
inline const char* g_createType = "Missile";
// Reads a name and then three numbers, so the caller must pass them in that order. Another
// g_createType makes the entity something other than a missile.
NativeCallback g_createField("TestCreateField", [](cAbstractFile* p) {
  const std::string name = ReadText(p);
  const float x = ReadNumber(p), y = ReadNumber(p), z = ReadNumber(p);
  g_World->CreateEntity(name.c_str(), x, y, z, g_createType);
});
// Adds to the member count already set, so with an extra of 10 a field of 5 becomes 15.
NativeCallback g_setUpField("TestSetUpField", [](cAbstractFile* p) {
  const std::string name = ReadText(p);
  auto* m = static_cast<Missile*>(g_World->FindEntity(name.c_str()));
  m->SetSwarmNumber(m->GetSwarmNumber() + g_setUpExtra);
});

class CountermeasureTest : public MissileWeaponTest {
protected:
  void SetUp() override {
    MissileWeaponTest::SetUp();
    for (GVarCallback* f : {&gvCreateCloudFunc, &gvCreateEMIFunc, &gvCreateSonicFunc}) f->value.SetFunc("!TestCreateField");
    for (GVarCallback* f : {&gvSetUpCloudFunc, &gvSetUpEMIFunc, &gvSetUpSonicFunc}) f->value.SetFunc("!TestSetUpField");
  }
  void TearDown() override {
    for (GVarCallback* f : {&gvCreateCloudFunc, &gvCreateEMIFunc, &gvCreateSonicFunc, &gvSetUpCloudFunc,
                            &gvSetUpEMIFunc, &gvSetUpSonicFunc})
      f->value.Clear();
    gvSonicAmmoNeed = gvSonicAmmoNeed.def;
    g_setUpExtra = 0;
    g_createType = "Missile";
    MissileWeaponTest::TearDown();
  }
  // Drops a field with that much ammo; the field made, or null.
  Missile* Drop(const char* callback, float ammo) {
    weapons().SetAmmo(0, ammo);
    Run(callback, {"Ship"});
    Missile* m = Launched();
    // Callers still read the missile after this; the ammo cases then run Update(0) before the next
    // drop.
    if (m) m->Delete();
    return m;
  }
};

TEST_F(CountermeasureTest, FieldsSpendWholeAmmoUpToTheirNeed) {
  gvSonicAmmoNeed = 4;
  // A fraction is used up without giving a member: 7.9 makes 7 and leaves 0. A sonic field has
  // three members per unit, so 2.7 gives 2 x 3 = 6, and 10 is capped at the need of 4, giving 12
  // and leaving 6.
  struct Case {
    const char* fire;
    float ammo;
    int extra; // members the set-up script adds
    int members;
    float left;
  } cases[] = {
      {"!CloudFire", 7.9f, 0, 7, 0},  {"!CloudFire", 50, 0, 20, 30}, {"!EMIFire", 3, 0, 3, 0},
      {"!SonicFire", 2.7f, 0, 6, 0},  {"!SonicFire", 10, 0, 12, 6},  {"!CloudFire", 5, 10, 15, 0}, // never below 0
  };
  for (const Case& c : cases) {
    g_setUpExtra = c.extra;
    Missile* m = Drop(c.fire, c.ammo);
    ASSERT_NE(m, nullptr) << c.fire;
    EXPECT_EQ(m->GetSwarmNumber(), c.members) << c.fire << " " << c.ammo;
    EXPECT_FLOAT_EQ(weapons().GetAmmo(0), c.left) << c.fire << " " << c.ammo;
    EXPECT_FLOAT_EQ(m->GetSpeed(), 0);
    g_World->Update(0);
  }
}

TEST_F(CountermeasureTest, DisabledShipsAndForeignEntitiesMakeNoField) {
  ship->EMICounter = 2;
  EXPECT_EQ(Drop("!EMIFire", 5), nullptr) << "a ship under EMI cannot release one";
  EXPECT_FLOAT_EQ(weapons().GetAmmo(0), 5);
  ship->EMICounter = 0;
  ship->MotorDCnt = 3;
  EXPECT_EQ(Drop("!CloudFire", 5), nullptr) << "nor a cloud with its motors down";
  ship->MotorDCnt = 0;
  // The callback now makes a plain object, which must be refused without costing ammo.
  g_createType = "Obj";
  EXPECT_EQ(Drop("!CloudFire", 5), nullptr);
  EXPECT_TRUE(log.Contains("not a missile"));
  EXPECT_FLOAT_EQ(weapons().GetAmmo(0), 5) << "ammo untouched";
}

TEST_F(CountermeasureTest, EMIDisablesByDistance) {
  Missile* field = MakeMissile("Field", Vector3{0, 0, -3000});
  field->SetSwarmRadius(1000);
  // The radius is 1000, so the full effect reaches 200 units: 100 and 150 are inside, 600 is not.
  struct Case {
    float offset, before, after;
  } cases[] = {
      {100, 0, 10},  // within 0.2 R: fully disabled
      {150, 8, 10},  // however long it was before
      {600, 8, 5},   // outside: a long disable is cut to 5
      {600, 3, 3},   // a shorter one stays
  };
  for (const Case& c : cases) {
    target->SetPos(Vector3{c.offset, 0, -3000});
    target->EMICounter = c.before;
    Run("!EMIOnHit", {"Field", "Ship", "Target"});
    EXPECT_FLOAT_EQ(target->EMICounter, c.after) << c.offset << " " << c.before;
  }
  // At the edge a ship not disabled gets at most a second, or none.
  for (int i = 0; i < 8; ++i) {
    // The target still stands 600 off from the last case. The result is checked as a range over
    // eight tries, as no single value is expected.
    target->EMICounter = 0;
    Run("!EMIOnHit", {"Field", "Ship", "Target"});
    EXPECT_GE(target->EMICounter, 0);
    EXPECT_LE(target->EMICounter, 0.61f);
  }
  Missile* chaser = MakeMissile("Chaser", Vector3{0, 0, -2900});
  chaser->SetTarget("Ship");
  Run("!EMIOnHit", {"Field", "Ship", "Chaser"});
  EXPECT_EQ(chaser->GetMoveType(), Missile::Dumb);
  EXPECT_STREQ(chaser->GetTarget(), "");
}

TEST_F(CountermeasureTest, CloudsDownMotorsAndDropMissiles) {
  MakeMissile("Cloud");
  Missile* chaser = MakeMissile("Chaser");
  chaser->SetSwarmSpeed(1000);
  Run("!CloudOnHit", {"Cloud", "Ship", "Target"});
  EXPECT_FLOAT_EQ(target->MotorDCnt, 5) << "the missile's own report";
  Run("!CloudOnHit", {"Cloud", "Ship", "Chaser"});
  EXPECT_EQ(chaser->GetMoveType(), Missile::Linear) << "missiles only with the flag";
  cPy_Function f;
  f.SetFunc("!CloudOnHit");
  for (const char* n : {"Cloud", "Ship", "Chaser"}) f.AddParamString(n);
  // The fourth argument is the flag that lets a cloud act on missiles; without it the chaser above
  // stayed Linear.
  f.AddParamInt(1);
  f.Execute();
  EXPECT_EQ(chaser->GetMoveType(), Missile::Fall);
  EXPECT_FLOAT_EQ(chaser->GetSwarmSpeed(), 200);
}

} // namespace
