/*
 * Covers the Enemies and Friends groups. Enemies wait for the player to fly and then divide
 * themselves between him and his friends, while friends escort him, take on fighters or patrol.
 * Each test fills the groups, passes time to the logic and reads the recorded orders. The tests
 * step Friends with 1.51 seconds or more, while 0.51 is enough for Enemies.
 */
#include "logic/ShipGroupFixture.h"

#include "game/global/Random.h"

namespace {

using EnemiesFriendsTest = ShipGroupTest;

// Goes by the first letter, so enemy ships in these tests need names starting with E and other
// ships must avoid it.
std::vector<GivenOrder> OrdersToEnemies() {
  std::vector<GivenOrder> found;
  for (const GivenOrder& o : GivenOrders())
    if (o.ship[0] == 'E') found.push_back(o);
  return found;
}

TEST_F(EnemiesFriendsTest, EnemiesSleepUntilThePlayerFlies) {
  world->SetPlayer(MakeWalker("Walker"));
  Bot("E1", "Enemies");
  for (int tick = 0; tick < 3; ++tick) Tick();
  EXPECT_TRUE(GivenOrders().empty());
  PlayerInShip();
  Tick();
  ASSERT_EQ(OrdersToEnemies().size(), 1u);
  EXPECT_EQ(OrdersToEnemies()[0].target, "Player");
}

TEST_F(EnemiesFriendsTest, IdleEnemiesSplitBetweenThePlayerAndTheFriends) {
  struct Case {
    int ignoreFriends;
    int onPlayer;
  };
  // With friends in play, three enemies split into one on the player and two on the friends. With
  // friends ignored, all three go for the player.
  for (const Case& c : {Case{0, 1}, Case{1, 3}}) {
    SCOPED_TRACE(c.ignoreFriends);
    PlayerInShip();
    Bot("F1", "Friends", Vector3{5000, 0, 0});
    Bot("F2", "Friends", Vector3{-5000, 0, 0});
    Car* first = nullptr;
    for (const char* name : {"E1", "E2", "E3"}) first = Bot(name, "Enemies", Vector3{0, 0, 8000});
    ASSERT_TRUE(first->SetEntityList("Enemies"));
    // After the loop this is E3, the last one made. The flag is set through a single ship but
    // holds for the whole group, as the count of three on the player shows.
    EXPECT_TRUE(first->GetSetInt("LLogicIgnoreFriends", const_cast<int*>(&c.ignoreFriends), true));
    GivenOrders().clear();
    Logic().Update(0.51f);
    int onPlayer = 0;
    for (const GivenOrder& o : OrdersToEnemies()) {
      EXPECT_EQ(o.state, FIGHTING);
      onPlayer += o.target == "Player";
      if (o.target != "Player") {
        EXPECT_TRUE(o.target == "F1" || o.target == "F2") << o.target;
      }
    }
    EXPECT_EQ(OrdersToEnemies().size(), 3u);
    EXPECT_EQ(onPlayer, c.onPlayer);
    for (const char* name : {"E1", "E2", "E3", "F1", "F2", "Player"}) world->FindEntity(name)->Delete();
    // Carries out the deletions, so that the second case can use the same names again. The flag
    // belongs to the group and not to the ships, so it is reset separately.
    world->Update(0.0f);
    Logic().Enemies().SetIgnoreFriends(false);
  }
}

TEST_F(EnemiesFriendsTest, NothingHappensInTheInactiveInputSet) {
  PlayerInShip();
  Bot("E1", "Enemies");
  Bot("F1", "Friends");
  SetCurrentActionSet(SET_INACTIVE);
  Logic().Update(1.6f);
  Logic().Update(1.6f);
  EXPECT_TRUE(OrdersToEnemies().empty());
  // The inactive set silences the enemies but not the friends. F1 gets one order over both
  // updates, because it is no longer idle at the second.
  EXPECT_EQ(OrdersTo(world->FindEntity("F1")).size(), 1u) << "a friend without escort patrols";
  EXPECT_EQ(GivenOrders()[0].state, IN_ROUTE);
}

TEST_F(EnemiesFriendsTest, AWalkerAmongTheEnemiesIsLoggedOnceAndLeftOut) {
  PlayerInShip();
  WalkChar* walker = MakeWalker("Stray");
  walker->SetEntityList("Enemies");
  Bot("E1", "Enemies");
  Tick();
  Tick();
  EXPECT_EQ(OrdersToEnemies().size(), 1u);
  const std::string all = log.All();
  const size_t at = all.find("'Stray' in the ship group 'Enemies' is not a ship");
  ASSERT_NE(at, std::string::npos);
  // The first match starts at the quote, so searching one character further on skips it and finds
  // just a repeated message.
  EXPECT_EQ(all.find("'Stray'", at + 1), std::string::npos) << "logged once";
}

TEST_F(EnemiesFriendsTest, AFrozenFriendEscortsThePlayersShip) {
  Car* player = PlayerInShip();
  Car* f = Bot("F1", "Friends");
  Logic().Update(1.51f);
  ASSERT_EQ(OrdersTo(f).size(), 1u);
  const GivenOrder o = OrdersTo(f)[0];
  EXPECT_EQ(o.state, CHASE);
  EXPECT_EQ(o.target, player->GetName());
  EXPECT_FLOAT_EQ(o.request.chaseNear, 5000);
  EXPECT_FLOAT_EQ(o.request.chaseFar, 15000);
  EXPECT_EQ(f->GetTeam(), 2);
}

TEST_F(EnemiesFriendsTest, FreeFriendsTakeTheFightersInWorldOrder) {
  Car* victim = Bot("Victim", nullptr, Vector3{0, 0, 20000});
  for (const char* name : {"H1", "H2"}) {
    Car* h = Bot(name, nullptr, Vector3{0, 0, 15000});
    h->Arrow().TgType = 0;
    Put(h, FIGHTING, victim);
  }
  std::vector<std::string> friends;
  for (const char* name : {"F1", "F2"}) {
    // A friend on patrol counts as free to take a fighter.
    Put(Bot(name, "Friends"), IN_ROUTE);
  }
  // Reads both walk orders from the world instead of assuming the order of creation. The logic
  // must then pair the first friend with the first fighter and the second with the second.
  for (Entity* e = world->GetEntityList("Friends")->GetFirst(); e; e = e->GetNextInList()) friends.push_back(e->GetName());
  std::vector<std::string> fighters;
  for (Entity* e = world->GetFirstEntity(); e; e = e->GetNextInSlot())
    if (e->GetName()[0] == 'H') fighters.push_back(e->GetName());
  Logic().Update(1.51f);
  ASSERT_EQ(GivenOrders().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(GivenOrders()[i].ship, friends[i]);
    EXPECT_EQ(GivenOrders()[i].target, fighters[i]);
  }
}

} // namespace
