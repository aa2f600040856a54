/*
 * Drives the ships of the CTFEnemies and CTFFriends groups tick by tick and checks which orders
 * they are given. A test places ships and sets the global settings, may force a state with Put or
 * report damage with Hit, then calls Tick and reads the orders back. Orders pile up until a test
 * clears them, so a count taken after several ticks covers them together. The leader, the last
 * flag and the hit timer are kept between ticks.
 */
#include "logic/ShipGroupFixture.h"

#include "game/entities/Game/Item.h"

#include <string>

namespace {

class CTFTest : public ShipGroupTest {
protected:
  // Makes the ship the enemies' leader through its attribute.
  static void MakeLeader(Car* ship, int value = 1) { ASSERT_TRUE(ship->GetSetInt("LLogicIsLeader", &value, true)); }
  // Reads the attribute back. The start value of -1 is neither answer, so a read that writes
  // nothing fails a check for 0 as well as one for 1.
  static int IsLeader(Car* ship) {
    int value = -1;
    ship->GetSetInt("LLogicIsLeader", &value, false);
    return value;
  }
  cCTFEnemiesLogic& Enemies() { return Logic().CTFEnemies(); }
  item* Flag(const char* name, const Vector3& p) {
    auto* flag = static_cast<item*>(world->CreateEntity(name, p.x, p.y, p.z, "item"));
    flag->Radius = 700;
    return flag;
  }
};

// With ten enemies the quota is 10 x 0.7 = 7, so seven are sent at the player. The second tick
// gives no order: those seven still fill the quota, and the other three have no CTFFriends ship to
// fight.
TEST_F(CTFTest, WhileThePlayersTeamWinsTheEnemiesSendTheirShareAtHim) {
  Car* player = PlayerInShip(Vector3{9000, 0, 0});
  for (int i = 0; i < 10; ++i) Bot(("Enemy" + std::to_string(i)).c_str(), "CTFEnemies", Vector3{float(i) * 500, 0, 0});
  gvPlayerCTFTeamIsWinning.value = 1;
  Tick();
  int atPlayer = 0;
  for (const GivenOrder& o : GivenOrders()) atPlayer += o.state == FIGHTING && o.target == player->GetName();
  EXPECT_EQ(atPlayer, 7) << "a quota of 10 x 0.7";
  EXPECT_EQ(Enemies().AttackingPlayer(), 7);
  GivenOrders().clear();
  Tick();
  EXPECT_TRUE(GivenOrders().empty()) << "the fighters are counted, the others have no friend to fight";
  EXPECT_EQ(Enemies().AttackingPlayer(), 7);
}

TEST_F(CTFTest, AShipFrozenOnATargetItCannotReachIsSentAgainstAnother) {
  Car* player = PlayerInShip(Vector3{9000, 0, 0});
  Car* enemy = Bot("Enemy", "CTFEnemies");
  Car* buddy = Bot("Buddy", "CTFFriends", Vector3{2000, 0, 0});
  // Each ship is frozen on the target it cannot reach. The enemy has Buddy as a second choice and
  // gets an order; the friend has no second choice and gets none.
  Put(enemy, FREEZE_OBJ_NOT_ACCESS, player);
  Put(buddy, FREEZE_OBJ_NOT_ACCESS, enemy);
  Tick();
  ASSERT_EQ(OrdersTo(enemy).size(), 1u);
  EXPECT_EQ(OrdersTo(enemy)[0].state, FIGHTING);
  EXPECT_EQ(OrdersTo(enemy)[0].target, "Buddy") << "never the player it could not reach";
  EXPECT_TRUE(OrdersTo(buddy).empty()) << "its only enemy is the one it cannot reach";
}

TEST_F(CTFTest, AShipHitBelowThreeQuartersTurnsOnItsAttacker) {
  Car* enemy = Bot("Enemy", "CTFEnemies");
  Car* shooter = Ship("Shooter", Vector3{2000, 0, 0});
  // Puts the limit at 75, three quarters of 100, so that the two hits below fall on either side of
  // it.
  enemy->MaxLife = 100;
  Hit(enemy, shooter, 75, "CTFEnemies");
  EXPECT_TRUE(GivenOrders().empty()) << "75 is not below 75";
  Hit(enemy, shooter, 74, "CTFEnemies");
  ASSERT_EQ(OrdersTo(enemy).size(), 1u);
  EXPECT_EQ(OrdersTo(enemy)[0].state, FIGHTING);
  EXPECT_EQ(OrdersTo(enemy)[0].target, "Shooter");
  Hit(enemy, nullptr, 10, "CTFEnemies");
  EXPECT_EQ(OrdersTo(enemy).size(), 1u) << "no attacker, no turn";
}

TEST_F(CTFTest, AFriendHitByThePlayerKeepsItsTarget) {
  Car* player = PlayerInShip();
  Car* buddy = Bot("Buddy", "CTFFriends");
  Car* enemy = Ship("Enemy", Vector3{4000, 0, 0});
  Put(buddy, FIGHTING, enemy);
  // Both hits use 10 of 100, far below the limit of 75, so only the attacker makes the difference
  // between them.
  buddy->MaxLife = 100;
  Hit(buddy, player, 10, "CTFFriends");
  EXPECT_TRUE(GivenOrders().empty());
  Hit(buddy, Ship("Other", Vector3{0, 0, 3000}), 10, "CTFFriends");
  ASSERT_EQ(OrdersTo(buddy).size(), 1u);
  EXPECT_EQ(OrdersTo(buddy)[0].target, "Other");
}

TEST_F(CTFTest, TheLeaderRacesToItsFlagUntilThePlayerHitsIt) {
  Car* player = PlayerInShip(Vector3{5000, 0, 0});
  Car* leader = Bot("Leader", "CTFEnemies");
  Bot("Wing", "CTFEnemies", Vector3{0, 0, 900});
  MakeLeader(leader);
  EXPECT_EQ(IsLeader(leader), 1);
  Flag("BlueFlag", Vector3{0, 0, 8000});
  gvLeaderFlag.value.Assign("BlueFlag");
  Tick();
  ASSERT_EQ(OrdersTo(leader).size(), 1u);
  EXPECT_EQ(OrdersTo(leader)[0].state, RACE);
  EXPECT_FLOAT_EQ(OrdersTo(leader)[0].request.point.z, 8000);
  EXPECT_FLOAT_EQ(OrdersTo(leader)[0].request.radius, 700) << "the flag's pick-up radius";
  leader->MaxLife = 100;
  Hit(leader, player, 50, "CTFEnemies");
  EXPECT_FLOAT_EQ(Enemies().PlayerHitLeaderTimer(), 10);
  GivenOrders().clear();
  Tick();
  ASSERT_EQ(OrdersTo(leader).size(), 1u);
  EXPECT_EQ(OrdersTo(leader)[0].state, FIGHTING) << "the flag waits while the timer runs";
  EXPECT_EQ(OrdersTo(leader)[0].target, "Player");
  // With the tick above this makes five, or 2.5 s of the timer's 10, so it still runs; the fight
  // order already given is not repeated.
  for (int tick = 0; tick < 4; ++tick) Tick();
  EXPECT_EQ(OrdersTo(leader).size(), 1u);
  // A player on foot ends the chase early: the timer drops to 0 long before its time is up.
  world->SetPlayer(MakeWalker("OnFoot", Vector3{5000, 0, 0}));
  GivenOrders().clear();
  Tick();
  ASSERT_EQ(OrdersTo(leader).size(), 1u);
  EXPECT_EQ(OrdersTo(leader)[0].state, IN_ROUTE) << "the player left his ship";
  EXPECT_EQ(Enemies().PlayerHitLeaderTimer(), 0);
}

TEST_F(CTFTest, TheHitTimerRunsOutAfterTenSeconds) {
  Car* player = PlayerInShip(Vector3{5000, 0, 0});
  Car* leader = Bot("Leader", "CTFEnemies");
  MakeLeader(leader);
  Hit(leader, player, 0, "CTFEnemies");
  // Twenty ticks of half a second use up the 10 s: after 19 some time is left, and the twentieth
  // brings the timer to exactly 0.
  for (int tick = 0; tick < 19; ++tick) Tick();
  EXPECT_GT(Enemies().PlayerHitLeaderTimer(), 0);
  Tick();
  EXPECT_EQ(Enemies().PlayerHitLeaderTimer(), 0);
}

TEST_F(CTFTest, ADeletedFlagStopsTheRace) {
  Car* leader = Bot("Leader", "CTFEnemies");
  MakeLeader(leader);
  item* flag = Flag("RedFlag", Vector3{0, 0, 8000});
  gvLeaderFlag.value.Assign("RedFlag");
  Tick();
  ASSERT_EQ(OrdersTo(leader).back().state, RACE);
  leader->SetActive(false); // the world's update leaves its AI alone
  flag->Delete();
  // The flag can no longer be found by name after this update. The leader is switched on again
  // only then, so its next tick has no flag to race to.
  world->Update(0.01f);
  ASSERT_EQ(world->FindEntity("RedFlag"), nullptr);
  leader->SetActive(true);
  GivenOrders().clear();
  Tick();
  ASSERT_EQ(OrdersTo(leader).size(), 1u);
  EXPECT_EQ(OrdersTo(leader)[0].state, IN_ROUTE);
  EXPECT_FALSE(OrdersTo(leader)[0].request.repos);
  EXPECT_EQ(cCTFEnemiesLogic::LastLeaderFlag(), "");
}

TEST_F(CTFTest, TheLastFlagKeepsItsWholeName) {
  // Cut short, the long name would name the other flag and keep the race.
  Car* leader = Bot("Leader", "CTFEnemies");
  MakeLeader(leader);
  const std::string shortName(Entity::kMaxNameLength, 'F');
  Flag(shortName.c_str(), Vector3{0, 0, -8000});
  const std::string longName = shortName + std::string(200, 'F');
  gvLeaderFlag.value.Assign(longName.c_str());
  // A leader that is fighting is left alone when its flag is missing; put into RACE further down,
  // it is sent to IN_ROUTE for the same reason.
  Put(leader, FIGHTING, Ship("Target", Vector3{0, 0, 3000}));
  Tick();
  EXPECT_EQ(cCTFEnemiesLogic::LastLeaderFlag(), longName);
  EXPECT_TRUE(OrdersTo(leader).empty()) << "no flag of that name";
  Put(leader, RACE);
  Tick();
  ASSERT_EQ(OrdersTo(leader).size(), 1u);
  EXPECT_EQ(OrdersTo(leader)[0].state, IN_ROUTE);
}

TEST_F(CTFTest, TheLeadIsTakenOnlyFromTheLeader) {
  Car* leader = Bot("Leader", "CTFEnemies");
  Car* wing = Bot("Wing", "CTFEnemies");
  MakeLeader(leader);
  // Clearing the attribute on a ship that does not lead must leave the leader's name in place;
  // clearing it on the leader empties the name.
  MakeLeader(wing, 0);
  EXPECT_EQ(Enemies().LeaderName(), "Leader");
  EXPECT_EQ(IsLeader(wing), 0);
  MakeLeader(leader, 0);
  EXPECT_EQ(Enemies().LeaderName(), "");
  EXPECT_EQ(IsLeader(leader), 0);
}

// Four friends end up fighting the leader in two ways: two fill the quota and are counted, the
// other two pick among the enemies and find only the leader. Hence four orders but a count of 2.
TEST_F(CTFTest, FriendsGoForTheLeaderWhileTheirTeamIsNotWinning) {
  Car* leader = Bot("Leader", "CTFEnemies");
  MakeLeader(leader);
  Put(leader, FIGHTING, Ship("Elsewhere", Vector3{0, 9000, 0}));
  for (int i = 0; i < 4; ++i) Bot(("Buddy" + std::to_string(i)).c_str(), "CTFFriends");
  Tick();
  int atLeader = 0;
  for (const GivenOrder& o : GivenOrders()) atLeader += o.state == FIGHTING && o.target == "Leader";
  EXPECT_EQ(atLeader, 4) << "2 of the quota, then the leader is the only enemy to pick";
  EXPECT_EQ(Logic().CTFFriends().AttackingLeader(), 2) << "random picks are not counted";
}

} // namespace
