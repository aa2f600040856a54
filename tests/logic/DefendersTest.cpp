/*
 * Exercises the Mosquitos and MadHunters groups: how many of them must go for the player, how
 * targets are shared with neighbouring ships, and what happens to a ship that strays, dies or has
 * no lair. Lairs are written through the script variable LLogicLairPos, then a tick lets the logic
 * decide, and the tests read the orders, the deletion queue and the saved statistics. The settings
 * are global, so the fixture puts them back after a test.
 */
#include "logic/ShipGroupFixture.h"

#include "game/global/SaveVars.h"
#include "game/logic/Ships/OlvexyardLogic.h"
#include "support/Numbered.h"

#include <cmath>

namespace {

class DefendersTest : public ShipGroupTest {
protected:
  void TearDown() override {
    SaveVarDelPrefix("Stats.");
    // The tests write NaN, negative and huge numbers here, which would otherwise carry over into
    // later tests of the same process.
    for (GVarFloat* v : {&gvMinPercMosquitosAttackingIntruder, &gvMaxMosquitosDist}) v->value = v->def;
    ShipGroupTest::TearDown();
  }
  // A defender of the group with its lair where the script says.
  Car* Defender(const char* name, const char* group, const Vector3& at, const Vector3& lair) {
    Car* ship = Bot(name, group, at);
    double x = lair.x, y = lair.y, z = lair.z;
    // The last argument chooses the direction: true stores the vector, false reads it back.
    EXPECT_TRUE(ship->GetSetVector("LLogicLairPos", &x, &y, &z, true));
    return ship;
  }
};

TEST_F(DefendersTest, QuotasFollowTheSettings) {
  EXPECT_EQ(Logic().Mosquitos().Quota(), 3);
  EXPECT_EQ(Logic().MadHunters().Quota(), 1);
  // A share that is not a number, is negative or is far too large must still give a quota that is
  // not negative.
  for (float bad : {std::nanf(""), -1.0f, 1e30f}) {
    gvMinPercMosquitosAttackingIntruder.value = bad;
    const int quota = Logic().Mosquitos().Quota();
    EXPECT_GE(quota, 0) << bad;
  }
}

TEST_F(DefendersTest, IdleMosquitosShareOutBetweenIntruderAndNeighbours) {
  Car* player = PlayerInShip(Vector3{0, 0, 2000});
  for (int i = 0; i < 5; ++i) {
    const std::string name = Numbered("M", i);
    Defender(name.c_str(), "Mosquitos", Vector3{float(i) * 500, 0, 0}, Vector3{0, 0, 0});
  }
  // With the player there are sixteen possible targets, and the intruder count stops at
  // kMaxIntruders.
  for (int i = 0; i < 15; ++i) {
    Car* near = Bot(("Near" + std::to_string(i)).c_str(), nullptr);
    near->SetCMask(1);
    near->SetPos(Vector3{0, 0, float(-500 * i)}); // filed in the collision grid
  }
  Tick();
  int onPlayer = 0;
  for (const GivenOrder& o : GivenOrders()) {
    EXPECT_EQ(o.state, FIGHTING);
    onPlayer += o.target == player->GetName();
  }
  EXPECT_EQ(GivenOrders().size(), 5u);
  // Three is the quota that the default settings give, so of five Mosquitos at least three must
  // choose the player and the others may take neighbours.
  EXPECT_GE(onPlayer, 3);
  EXPECT_EQ(cOlvexyardLogic::IntruderCount(), cOlvexyardLogic::kMaxIntruders);
}

TEST_F(DefendersTest, AStrayFliesHomeAndVanishesThere) {
  PlayerInShip();
  Car* stray = Defender("Stray", "Mosquitos", Vector3{35000, 0, 0}, Vector3{0, 0, 0});
  Car* homeless = Bot("Homeless", "Mosquitos");
  Tick();
  EXPECT_TRUE(homeless->IsQueuedForDeletion());
  ASSERT_EQ(OrdersTo(stray).size(), 1u);
  const GivenOrder o = OrdersTo(stray)[0];
  EXPECT_EQ(o.state, GO_TO);
  EXPECT_FLOAT_EQ(o.request.radius, 3000);
  cAIVehicle* ai = AI(stray);
  ASSERT_NE(ai->GetGoToHook(), nullptr);
  // Nothing flies in this test. Calling the hook by hand stands for the arrival, which must queue
  // the ship for deletion and drop its lair.
  EXPECT_TRUE(ai->GetGoToHook()(ai));
  EXPECT_TRUE(stray->IsQueuedForDeletion());
  EXPECT_EQ(Logic().Mosquitos().FindLair("Stray"), nullptr);
}

TEST_F(DefendersTest, ADeadMadHunterPays) {
  Car* hunter = Defender("Hunter", "MadHunters", Vector3{0, 0, 0}, Vector3{0, 0, 0});
  world->Money().money = 0;
  cPy_Function& death = world->GetEntityList("MadHunters")->OnDeath;
  // The death callback takes the name of the dead ship first and then that of its killer, here
  // left empty.
  death.AddParamString("Hunter");
  death.AddParamString("");
  death.Execute(false);
  EXPECT_EQ(world->Money().money, 300);
  EXPECT_STREQ(SaveVarGet("Stats.MadHunter"), "1");
  double x = 1, y = 1, z = 1;
  EXPECT_TRUE(hunter->GetSetVector("LLogicLairPos", &x, &y, &z, false));
  EXPECT_EQ(x + y + z, 0) << "its lair is forgotten";
}

TEST_F(DefendersTest, BadLairsAndReachesAnswerAsTheRulesSay) {
  PlayerInShip();
  // With no minimum share for the player, the order against him below comes from finding no
  // neighbour and not from the quota.
  gvMinPercMosquitosAttackingIntruder.value = 0;
  const double nan = std::nan("");
  Car* lost = Bot("Lost", "Mosquitos");
  double x = nan, y = 0, z = 0;
  // The refused NaN leaves the ship without a lair, so the next tick queues it for deletion.
  EXPECT_FALSE(lost->GetSetVector("LLogicLairPos", &x, &y, &z, true)) << "no vector";
  Car* m = Defender("M", "Mosquitos", Vector3{0, 0, 0}, Vector3{0, 0, 0});
  gvMaxMosquitosDist.value = std::nanf("");
  Tick();
  EXPECT_TRUE(lost->IsQueuedForDeletion()) << "a ship without lair";
  ASSERT_EQ(OrdersTo(m).size(), 1u);
  EXPECT_EQ(OrdersTo(m)[0].target, "Player") << "a NaN reach finds no neighbour";
  EXPECT_EQ(cOlvexyardLogic::IntruderCount(), 0);
  gvMaxMosquitosDist.value = -1;
  // Makes the ship idle again so that it can take a new order.
  Put(m, FREEZE);
  Tick();
  // The order of the earlier tick is still in the list, so the newest one is at the back. M sits
  // on its lair at distance 0, which is still beyond a reach of -1.
  EXPECT_EQ(OrdersTo(m).back().state, GO_TO) << "a negative reach sends every defender home";
}

} // namespace
