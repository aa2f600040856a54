/*
 * Checks how traffic ships turn hostile, calm down, are asked for when too few and are removed
 * when too many. Tests fill the entity lists "Traffic" and "FightingTraffic", run the group logic
 * by ticks, then read the outcome from the lists, the recorded orders or the recorded script call.
 * A ship's state is largely the list it is in, with "EnemiesTraffic" holding the hostile ones.
 */
#include "logic/ShipGroupFixture.h"

#include "game/global/SaveVars.h"
#include "game/logic/Ships/TrafficLogic.h"
#include "support/Numbered.h"

namespace {

class TrafficTest : public ShipGroupTest {
protected:
  void SetUp() override {
    ShipGroupTest::SetUp();
    // Present but "0" is the default for these tests; an absent variable is a different case, in
    // which all traffic turns hostile.
    SaveVarSet("RobotsControlledByBoss", "0");
  }
  void TearDown() override {
    // These variables are global and would carry over into later tests.
    gvOnNeedMoreTraffic.value.SetFunc("");
    gvTrafficNumber.value = 0;
    ShipGroupTest::TearDown();
  }
  void Fill(const char* group, int count, const char* prefix) {
    for (int i = 0; i < count; ++i) Bot(Numbered(prefix, i).c_str(), group, Vector3{float(i) * 1000, 0, 0});
  }
};

TEST_F(TrafficTest, CalmingPeriodsShortenWithMoreHostileShips) {
  // The values fit a line that loses 1.8 per added ship, 10 - 4 * 1.8 = 2.8 for five, and reach 1
  // at six, where they stay.
  const std::pair<int, float> cases[] = {{1, 10}, {5, 2.8f}, {6, 1}, {9, 1}};
  for (auto [hostile, period] : cases) EXPECT_FLOAT_EQ(cTrafficLogic::CalmingPeriod(hostile), period) << hostile;
}

TEST_F(TrafficTest, MissingShipsAreAskedFor) {
  Car* player = PlayerInShip(Vector3{0, 0, 50000});
  Fill("Traffic", 8, "T");
  Fill("FightingTraffic", 2, "F");
  Car* angry = Bot("Angry", "Traffic");
  angry->MaxLife = 100;
  Hit(angry, player, 90, "Traffic");
  // 8 in traffic, 2 fighting and the angry one make 11, so one is missing from 12. The angry ship
  // must still count after turning hostile, or two would be asked for.
  gvTrafficNumber.value = 12;
  gvOnNeedMoreTraffic.value.SetNative(RecordInt);
  Tick();
  EXPECT_EQ(Recorded().ints, std::vector<int>{1});
}

TEST_F(TrafficTest, OnlyADamageBeyondTheToleranceTurnsAShipHostile) {
  Car* player = PlayerInShip();
  Car* ship = Bot("Cab", "Traffic");
  ship->MaxLife = 100;
  ship->Arrow().TgType = 3;
  // The number acts as the life left, not the damage: 95 of 100 is tolerated, while 90 turns the
  // ship hostile.
  Hit(ship, player, 95, "Traffic");
  EXPECT_STREQ(ship->GetEntityListName(), "Traffic");
  Hit(ship, player, 90, "Traffic");
  EXPECT_STREQ(ship->GetEntityListName(), "EnemiesTraffic");
  EXPECT_EQ(ship->GetTeam(), 0);
  // Matches CalmingPeriod(1), as this is the only hostile ship.
  EXPECT_FLOAT_EQ(Logic().Traffic().EnemyTimer(), 10);
  ASSERT_FALSE(OrdersTo(ship).empty());
  EXPECT_EQ(OrdersTo(ship).back().state, FIGHTING);
}

TEST_F(TrafficTest, AFighterFrozenFiveTicksGoesBackToTraffic) {
  PlayerInShip(Vector3{0, 0, 90000});
  Car* fighter = Bot("Fighter", "FightingTraffic");
  // Nothing moves the fighter between updates, so each one counts towards the five.
  for (int tick = 1; tick <= 4; ++tick) {
    Logic().Update(0.5001f);
    EXPECT_STREQ(fighter->GetEntityListName(), "FightingTraffic") << tick;
  }
  Logic().Update(0.5001f);
  EXPECT_STREQ(fighter->GetEntityListName(), "Traffic");
}

TEST_F(TrafficTest, WithoutTheBossVariableAllTrafficTurnsHostile) {
  SaveVarDelPrefix("RobotsControlledByBoss");
  PlayerInShip();
  Fill("Traffic", 2, "T");
  Tick();
  EXPECT_EQ(Logic().Traffic().BossFlag(), -1);
  for (const char* name : {"T0", "T1"}) {
    // The first order is checked, not the last, since the ship that calms down in the same tick
    // may have been given another.
    const std::vector<GivenOrder> orders = OrdersTo(world->FindEntity(name));
    ASSERT_FALSE(orders.empty()) << name;
    EXPECT_EQ(orders[0].state, FIGHTING);
    EXPECT_EQ(orders[0].target, "Player");
  }
  // One calms down at once (its timer is out) and is taken again next tick,
  // when the calming period holds the two.
  EXPECT_EQ(world->GetEntityList("EnemiesTraffic")->Count(), 1);
  Tick();
  EXPECT_EQ(world->GetEntityList("Traffic")->Count(), 0);
  EXPECT_EQ(world->GetEntityList("EnemiesTraffic")->Count(), 2);
}

TEST_F(TrafficTest, SurplusTrafficNobodySeesIsRemovedOneATick) {
  world->SetPlayer(MakeWalker("Walker"));
  Fill("Traffic", 3, "T");
  gvTrafficNumber.value = 1;
  Tick();
  // A removed ship is only queued and stays in the list for now, so it can be counted here. Two
  // are surplus, but one tick takes just one.
  int queued = 0;
  for (Entity* e = world->GetEntityList("Traffic")->GetFirst(); e; e = e->GetNextInList())
    queued += e->IsQueuedForDeletion();
  EXPECT_EQ(queued, 1);
}

} // namespace
