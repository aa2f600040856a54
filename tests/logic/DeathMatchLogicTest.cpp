/*
 * Checks the orders that the ships of the DeathMatch group receive, by placing bots, stepping the
 * group logic and reading back the recorded orders. Targets are drawn at random, so the idle cases
 * repeat under many seeds instead of trusting one draw.
 */
#include "logic/ShipGroupFixture.h"

#include "game/global/Random.h"

namespace {

using DeathMatchTest = ShipGroupTest;

TEST_F(DeathMatchTest, ABotHitBelowHalfItsLifeTurnsOnItsAttacker) {
  Car* bot = Bot("Bot", "DeathMatch");
  Car* shooter = Ship("Shooter", Vector3{2000, 0, 0});
  bot->MaxLife = 101;
  // Half of 101 is 50 in whole numbers, so the call with 50 gives no order and the one with 49
  // does.
  Hit(bot, shooter, 50, "DeathMatch");
  EXPECT_TRUE(GivenOrders().empty()) << "half of 101 is 50";
  Hit(bot, shooter, 49, "DeathMatch");
  ASSERT_EQ(OrdersTo(bot).size(), 1u);
  EXPECT_EQ(OrdersTo(bot)[0].state, FIGHTING);
  EXPECT_EQ(OrdersTo(bot)[0].target, "Shooter");
}

TEST_F(DeathMatchTest, ALoneBotDrawingItselfGetsNoOrder) {
  Bot("Alone", "DeathMatch");
  for (unsigned seed = 0; seed < 8; ++seed) {
    SeedRandom(seed);
    Tick();
  }
  EXPECT_TRUE(GivenOrders().empty()) << "itself, or the player who has no ship";
}

TEST_F(DeathMatchTest, IdleBotsPickOthersAndThePlayerButNeverThemselves) {
  Car* player = PlayerInShip(Vector3{0, 0, 9000});
  Car* a = Bot("A", "DeathMatch");
  Bot("B", "DeathMatch", Vector3{3000, 0, 0});
  Bot("C", "DeathMatch", Vector3{6000, 0, 0});
  std::set<std::string> targetsOfA;
  for (unsigned seed = 0; seed < 40; ++seed) {
    SeedRandom(seed);
    // Frozen bots count as idle. Without this reset they would keep the fight ordered under an
    // earlier seed and draw no new target.
    for (const char* name : {"A", "B", "C"}) Put(world->FindEntity(name), FREEZE);
    GivenOrders().clear();
    Tick();
    for (const GivenOrder& o : GivenOrders()) {
      EXPECT_NE(o.ship, o.target);
      EXPECT_EQ(o.state, FIGHTING);
      if (o.ship == "A") targetsOfA.insert(o.target);
    }
  }
  EXPECT_EQ(targetsOfA, (std::set<std::string>{"B", "C", "Player"}));
  // Busy bots keep their orders until the player leaves the ship they chase.
  Put(a, FIGHTING, player);
  GivenOrders().clear();
  Tick();
  EXPECT_TRUE(OrdersTo(a).empty());
  world->SetPlayer(MakeWalker("OnFoot"));
  // A draw may end without an order, so the bot gets up to ten ticks.
  for (int tick = 0; tick < 10 && OrdersTo(a).empty(); ++tick) Tick();
  EXPECT_FALSE(OrdersTo(a).empty()) << "a bot after the empty ship picks again";
}

} // namespace
