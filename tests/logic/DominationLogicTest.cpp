/*
 * Tests both sides of the domination game, where bots claim zones, shoot from them and give them
 * up, while a leader follows a point set by the script. Zones are known by their index and carry a
 * state: an enemy claim turns 2 into 4, a friend's claim turns 1 into 3, and a dead enemy's zone
 * goes back to 2. The tests set zones and bots, tick the logic and compare the zone states, the
 * claims and the orders. Orders pile up over ticks unless a test clears them.
 */
#include "logic/ShipGroupFixture.h"

#include "ai/BoxWorldMap.h"
#include "game/ai/Vehicle/AIVehicleControl.h"
#include "game/ai/Vehicle/AIVehicleShootControl.h"

#include <string>

namespace {

// The script callback of a dead bot: its two names.
std::vector<std::string>& DeathNames() {
  // Built at the first call, so it exists whenever the callback runs. It outlives a single test,
  // which is why SetUp empties it.
  static std::vector<std::string> names;
  return names;
}

void RecordDeathNames(cAbstractFile* params) {
  for (int i = 0; i < 2; ++i) {
    // The buffer is zeroed for each name, so nothing of the first name can show up in the second.
    char name[128] = {};
    params->ReadString(name, sizeof(name));
    DeathNames().push_back(name);
  }
}
// Registers the function under this name, and the script variable reaches it as
// "!TestDominationDeath".
NativeCallback recordDeathNames("TestDominationDeath", RecordDeathNames);

class DominationTest : public ShipGroupTest {
protected:
  void SetUp() override {
    ShipGroupTest::SetUp();
    DeathNames().clear();
  }
  // Registers zone entities with life at the positions, then sets their
  // states.
  void Zones(std::initializer_list<std::pair<Vector3, int>> zones) {
    for (const auto& [p, state] : zones) {
      // The count before the insertion is the index of the new zone, so "Zone0" has index 0 and a
      // target name tells which zone was meant.
      const std::string name = "Zone" + std::to_string(DominationZoneCount());
      AddDominationZone(world->CreateEntity(name.c_str(), p.x, p.y, p.z, "WithLife"));
      // The count has grown by one here, so the zone just added is at the count less one.
      SetDominationZoneState(DominationZoneCount() - 1, state);
    }
  }
  cDominationEnemiesLogic& Enemies() { return Logic().DominationEnemies(); }
  cDominationFriendsLogic& Friends() { return Logic().DominationFriends(); }
};

TEST_F(DominationTest, IdleEnemiesClaimTheOpenZonesInOrderAndTheRestEscortTheLeader) {
  // Zone 0 is in state 0, which enemies don't claim. That leaves zones 1 and 2 for three free
  // bots, and the last of them must escort the leader.
  Zones({{Vector3{0, 0, 20000}, 0}, {Vector3{20000, 0, 0}, 2}, {Vector3{-20000, 0, 0}, 2}});
  Car* leader = Bot("Leader", "DominationEnemies");
  gvLeaderName.value.Assign("Leader");
  Put(leader, GO_TO);
  Car* first = Bot("First", "DominationEnemies");
  Car* second = Bot("Second", "DominationEnemies");
  Car* third = Bot("Third", "DominationEnemies");
  // The ring lists the newest member first: walk order is Third, Second,
  // First, Leader.
  Tick();
  EXPECT_EQ(Enemies().AssignedZone("Third"), 1);
  EXPECT_EQ(Enemies().AssignedZone("Second"), 2);
  EXPECT_EQ(Enemies().AssignedZone("First"), -1);
  EXPECT_EQ(DominationZoneState(1), 4);
  EXPECT_EQ(DominationZoneState(2), 4);
  ASSERT_EQ(OrdersTo(third).size(), 1u);
  EXPECT_EQ(OrdersTo(third)[0].state, CHASE);
  EXPECT_EQ(OrdersTo(third)[0].target, "Zone1");
  EXPECT_FLOAT_EQ(OrdersTo(third)[0].request.chaseNear, 1500);
  EXPECT_FLOAT_EQ(OrdersTo(third)[0].request.chaseFar, 5000);
  EXPECT_EQ(VehicleAI(third)->GetControlBehaviour()->CONTROL_AIM, 6);
  EXPECT_EQ(VehicleAI(third)->GetShootBehaviour()->CADENCE_SHOOT, 2);
  ASSERT_EQ(OrdersTo(first).size(), 1u);
  EXPECT_EQ(OrdersTo(first)[0].state, CHASE) << "follows the leader";
  EXPECT_EQ(OrdersTo(first)[0].target, "Leader");
  EXPECT_FLOAT_EQ(OrdersTo(first)[0].request.chaseFar, 15000);
  EXPECT_EQ(OrdersTo(second).size(), 1u);
}

TEST_F(DominationTest, AZoneTheScriptReopensIsDroppedAndClaimedByTheOtherSide) {
  Zones({{Vector3{0, 0, 30000}, 2}});
  Car* enemy = Bot("Enemy", "DominationEnemies");
  Car* buddy = Bot("Buddy", "DominationFriends", Vector3{0, 0, -30000});
  // Keeps Buddy fighting during the first tick, so that Enemy is the one to claim the zone.
  Put(buddy, FIGHTING, Ship("Busy", Vector3{0, 0, -31000}));
  Tick();
  ASSERT_EQ(Enemies().AssignedZone("Enemy"), 0);
  // State 1 opens the zone to the friends. In one tick Enemy must let go and freeze, and the idle
  // Buddy must take the zone, which moves it on to state 3.
  SetDominationZoneState(0, 1);
  Put(buddy, FREEZE);
  GivenOrders().clear();
  Tick();
  ASSERT_FALSE(OrdersTo(enemy).empty());
  EXPECT_EQ(OrdersTo(enemy)[0].state, FREEZE);
  EXPECT_EQ(Enemies().AssignedZone("Enemy"), -1);
  EXPECT_EQ(Friends().AssignedZone("Buddy"), 0);
  EXPECT_EQ(DominationZoneState(0), 3);
}

TEST_F(DominationTest, ADeadHolderHandsItsZoneBackAndTheScriptHears) {
  Zones({{Vector3{0, 0, 30000}, 0}, {Vector3{30000, 0, 0}, 2}});
  Car* enemy = Bot("Enemy", "DominationEnemies");
  Tick();
  ASSERT_EQ(DominationZoneState(1), 4);
  gvOnDominEnemyDeath.value.SetFunc("!TestDominationDeath");
  cPy_Function& onDeath = world->GetEntityList("DominationEnemies")->OnDeath;
  onDeath.AddParamString("Enemy");
  onDeath.AddParamString("Killer");
  // Runs the group's death callback directly. Enemy itself stays in the world, since the test is
  // about the zone and the names passed on to the script.
  onDeath.Execute(false);
  EXPECT_EQ(DominationZoneState(1), 2);
  EXPECT_EQ(DeathNames(), (std::vector<std::string>{"Enemy", "Killer"}));
  // A short stream does nothing.
  DeathNames().clear();
  onDeath.AddParamString("Enemy");
  onDeath.Execute(false);
  EXPECT_TRUE(DeathNames().empty());
  // Next is the newest member and is therefore walked before Enemy, so the reopened zone falls to
  // it.
  Bot("Next", "DominationEnemies");
  (void)enemy;
  Tick();
  EXPECT_EQ(Enemies().AssignedZone("Next"), 1);
}

TEST_F(DominationTest, ABotAtItsZoneShootsFromThereAtAnOpponentInSightAndReturnsBehindAWall) {
  BoxWorldMap map;
  // Puts the previous map back however the test ends, also when an ASSERT returns early. It is
  // declared after the map and so destroyed before it, and the global pointer never outlives the
  // map.
  struct MapInUse {
    GraphMap* previous;
    ~MapInUse() { GraphMap::Use(previous); }
  } inUse{GraphMap::Use(&map)};
  Zones({{Vector3{0, 0, 0}, 2}});
  Car* enemy = Bot("Enemy", "DominationEnemies", Vector3{0, 0, 2000});
  Tick(); // claims the zone, already within reach of it
  ASSERT_EQ(Enemies().AssignedZone("Enemy"), 0);
  Bot("Far", "DominationFriends", Vector3{50000, 0, 0});
  // Far is given a fight of its own so that it isn't idle and looking for a zone.
  Put(world->FindEntity("Far"), FIGHTING, Ship("Busy", Vector3{50000, 0, 1000}));
  // Clears the list first, so the result holds just the orders of this one tick.
  auto stepOrders = [&] {
    GivenOrders().clear();
    Tick();
    return OrdersTo(enemy);
  };
  std::vector<GivenOrder> orders = stepOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].state, FIGHTING_FREEZE);
  EXPECT_EQ(orders[0].target, "Far");
  EXPECT_TRUE(stepOrders().empty()) << "holds position while it shoots";
  // The wall stands between the two bots' starting places. The line from (0, 0, 2000) to (50000,
  // 0, 0) meets its near side at x 20000 with z 1200, inside the range of -1000 to 3000.
  map.solids.push_back({Vector3{20000, -1000, -1000}, Vector3{21000, 1000, 3000}});
  orders = stepOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].state, CHASE) << "behind a wall it returns to its zone";
  EXPECT_EQ(orders[0].target, "Zone0");
  map.solids.clear();
  // From a frozen state both decisions fall into the same tick, so their order in the list
  // matters: first the aim at the opponent, then the chase back to the zone.
  Put(enemy, FREEZE);
  orders = stepOrders();
  ASSERT_EQ(orders.size(), 2u) << "a frozen bot aims, then leaves chasing its zone";
  EXPECT_EQ(orders[0].state, FIGHTING_FREEZE);
  EXPECT_EQ(orders[1].state, CHASE);
}

TEST_F(DominationTest, ADeletedZoneFreezesItsHolder) {
  Zones({{Vector3{0, 0, 30000}, 2}});
  Car* enemy = Bot("Enemy", "DominationEnemies");
  Tick();
  ASSERT_EQ(Enemies().AssignedZone("Enemy"), 0);
  enemy->SetActive(false);
  world->FindEntity("Zone0")->Delete();
  // Delete alone isn't enough: the update follows it before the zone's entity is expected to be
  // gone. Enemy is inactive meanwhile and active again for the tick that must notice the loss.
  world->Update(0.01f);
  enemy->SetActive(true);
  // The zone keeps its index, and its entity reads as null.
  EXPECT_EQ(DominationZoneEntity(0), nullptr);
  GivenOrders().clear();
  Tick();
  ASSERT_FALSE(OrdersTo(enemy).empty());
  EXPECT_EQ(OrdersTo(enemy)[0].state, FREEZE);
  EXPECT_EQ(Enemies().AssignedZone("Enemy"), -1);
}

TEST_F(DominationTest, TheLeaderFollowsTheBaton) {
  Zones({{Vector3{10, 0, 0}, 2}, {Vector3{0, 0, 20}, 0}, {Vector3{-20, 0, 0}, 1}});
  // Zone 0 is nearest at distance 10, but state 2 doesn't count as open. Zones 1 and 2 are both 20
  // away, and the tie goes to the one in state 1.
  EXPECT_EQ(cDominationEnemiesLogic::NearestOpenZone(Vector3{0, 0, 0}), 2) << "state 0 only when strictly nearer";
  Car* player = PlayerInShip(Vector3{0, 0, 50000});
  Car* leader = Bot("Leader", "DominationEnemies");
  gvLeaderName.value.Assign("Leader");
  SetDominationBaton(Vector3{5000, 0, 0}, 0);
  Tick();
  ASSERT_EQ(OrdersTo(leader).size(), 1u);
  EXPECT_EQ(OrdersTo(leader)[0].state, GO_TO);
  EXPECT_FLOAT_EQ(OrdersTo(leader)[0].request.radius, 1800);
  SetDominationBaton(Vector3{9000, 0, 0}, 0);
  Tick();
  EXPECT_EQ(OrdersTo(leader).size(), 1u) << "not re-sent while going";
  SetDominationBaton(Vector3{9000, 0, 0}, 1);
  // A leader already in GO_TO gets no second order, as shown just above, so it is put into another
  // state before the new baton mode is tried.
  Put(leader, IN_ROUTE);
  Tick();
  ASSERT_EQ(OrdersTo(leader).size(), 2u);
  // Mode 1 sends the leader to the nearest open zone instead of the baton, here zone 2 at x -20.
  EXPECT_FLOAT_EQ(OrdersTo(leader)[1].request.point.x, -20);
  EXPECT_FLOAT_EQ(OrdersTo(leader)[1].request.radius, 3000);
  EXPECT_EQ(Enemies().TargetZone(), 2);
  SetDominationBaton(Vector3{9000, 0, 0}, 2);
  Tick();
  ASSERT_EQ(OrdersTo(leader).size(), 3u);
  // Mode 2 makes the player the target, and the order comes without the leader being put into
  // another state first.
  EXPECT_EQ(OrdersTo(leader)[2].target, player->GetName());
}

} // namespace
