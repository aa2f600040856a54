#include "logic/LogicFixture.h"

namespace {

class RegenerationTest : public LogicTest {
protected:
  cRegeneration& Regen() { return Logic().Regeneration(); }
  // Steps the regeneration alone `count` times by half a second.
  void Step(int count, cRegeneration* regen = nullptr) {
    for (int i = 0; i < count; ++i) (regen ? *regen : Regen()).Update(0.5f);
  }
};

TEST_F(RegenerationTest, WalkerWaitsAfterTheLastChangeThenGainsAPointPerPeriod) {
  struct Case {
    int skill;
    int waitSteps; // half-second steps from the hurt to the first point
    int periodSteps;
  };
  const Case cases[] = {{1, 20, 2}, {0, 10, 1}};
  for (const Case& c : cases) {
    gvGameSkill.value = c.skill;
    WalkChar* walker = MakeWalker(c.skill ? "Walker" : "EasyWalker");
    world->SetPlayer(walker);
    cRegeneration regen;
    walker->Life = 40;
    Step(1, &regen); // the first look sees the change: the wait starts
    Step(c.waitSteps - 1, &regen);
    EXPECT_EQ(walker->Life, 40) << c.skill;
    Step(1, &regen);
    EXPECT_EQ(walker->Life, 41) << c.skill;
    Step(c.periodSteps, &regen);
    EXPECT_EQ(walker->Life, 42) << c.skill;
    Step(200, &regen);
    EXPECT_EQ(walker->Life, 100) << c.skill;
    world->SetPlayer(nullptr);
  }
}

TEST_F(RegenerationTest, ShipStopsAtItsMinLifeAndNothingRegeneratesInHardOrSplitMode) {
  Car* ship = MakeShip("Ship");
  world->SetPlayer(ship);
  ship->Life = 90;
  Step(100);
  EXPECT_EQ(ship->Life, ship->MinLife);

  for (GVarInt* mode : {&gvGameSkill, &gvSplitScreen}) {
    mode->value = mode == &gvGameSkill ? 2 : 1;
    ship->Life = 50;
    Step(100);
    EXPECT_EQ(ship->Life, 50) << mode->name;
    mode->value = mode->def;
  }
  world->SetPlayer(nullptr);
}

TEST_F(RegenerationTest, ScriptedShipCallsBackWhenItsLifeCrossesTheThreshold) {
  gvLifeReachedCallback.value.SetNative(RecordTextInt);
  Car* ship = MakeShip("Scripted");
  ship->Life = 35;
  Regen().SetShipToRegenerate(ship, 1, 2);
  ship->Life = 25;
  Regen().Update(0.1f);
  EXPECT_EQ(Recorded().ints, std::vector<int>{-1});
  for (int i = 0; i < 60; ++i) Regen().Update(0.1f);
  EXPECT_EQ(Recorded().ints, (std::vector<int>{-1, 1}));
  EXPECT_EQ(Recorded().texts, (std::vector<std::string>{"Scripted", "Scripted"}));
  EXPECT_GE(ship->Life, 30);

  // A threshold at full life and a huge step still end, at full life.
  gvLifeToLaunchCallback.value = ship->MaxLife;
  Regen().Update(1000);
  EXPECT_EQ(ship->Life, ship->MaxLife);

  // No life, no regeneration.
  Regen().SetShipToRegenerate(nullptr, 1, 1);
  WalkChar* dead = MakeWalker("Dead");
  dead->Life = 0;
  Regen().SetShipToRegenerate(dead, 1, 1);
}

} // namespace
