/*
 * Pins down the rules that ship groups share: when a tick is due, how a member is drawn, how an
 * AI's behaviour is replaced and restored, what the orders carry and how the names in a call are
 * read. Tests that need a world use the fixture's obedient AI, which records an order in
 * GivenOrders() and takes on its state at once. The others are plain TESTs on values alone.
 */
#include "logic/ShipGroupFixture.h"

#include "game/ai/Vehicle/AIVehicleControl.h"
#include "game/ai/Vehicle/AIVehicleShootControl.h"
#include "game/filesys/FileMem.h"
#include "game/global/Random.h"
#include "game/logic/Ships/ShipGroupLogic.h"
#include "game/logic/Ships/ShipGroupParams.h"

#include <cstring>

namespace {

// The search resumes one character after each hit, so overlapping matches count too: "aaa" holds
// "aa" twice.
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ShipGroupTickTest, RunsOncePastThePeriodAndDropsTheExcess) {
  struct Case {
    float start, dt;
    bool ticks;
    float after;
  };
  // The sum must go strictly past the period: 0.49 + 0.02 ticks and drops the 0.01 left over,
  // while 0.48 + 0.02 only reaches 0.5 and waits. A step of 3.0 spans six periods but still gives
  // one tick.
  const Case cases[] = {{0.49f, 0.02f, true, 0}, {0.48f, 0.02f, false, 0.5f}, {0, 3.0f, true, 0}, {0, 0.1f, false, 0.1f}};
  for (const Case& c : cases) {
    ShipGroupTick tick(0.5f);
    tick.accumulated = c.start;
    EXPECT_EQ(tick.Advance(c.dt), c.ticks) << c.start << " + " << c.dt;
    EXPECT_FLOAT_EQ(tick.accumulated, c.after) << c.start << " + " << c.dt;
  }
}

TEST(ShipGroupDrawTest, RandomIndexIsTheNearestToTheScaledDraw) {
  struct Case {
    int count;
    float draw;
    int index;
  };
  // The draw is scaled by count - 1 and rounded: for 3 members 0.74 gives 1.48 and so 1, 0.76
  // gives 1.52 and so 2. A draw of 1 stays on the last index, and the half in 10 members, 4.5,
  // goes up to 5.
  for (const Case& c : {Case{3, 0.74f, 1}, Case{3, 0.76f, 2}, Case{3, 0, 0}, Case{3, 1, 2}, Case{10, 0.5f, 5}})
    EXPECT_EQ(RandomListIndex(c.count, c.draw), c.index) << c.count << " " << c.draw;
}

using CommonRules = ShipGroupTest;

TEST_F(CommonRules, RandomMemberIsAShipOrNone) {
  NamedEntityList* group = world->GetEntityList("DeathMatch");
  EXPECT_EQ(RandomListMember(nullptr), nullptr);
  EXPECT_EQ(RandomListMember(group), nullptr);
  MakeWalker("Walker")->SetEntityList("DeathMatch");
  EXPECT_EQ(RandomListMember(group), nullptr) << "a lone walking member";
}

TEST_F(CommonRules, CombatBehaviourFightsHardAndRestoreGivesTheCreatedOneBack) {
  cAIVehicle* ai = AI(Bot("Bot", nullptr));
  // Copied by value, because the getters point at the live settings that CombatBehaviour is about
  // to change.
  const VehicleBehaviour created = *ai->GetVehicleBehaviour();
  const VehicleControlBehaviour createdControl = *ai->GetControlBehaviour();
  const VehicleShootBehaviour createdShoot = *ai->GetShootBehaviour();
  bool shortest = false, longest = false;
  // Fixed seeds keep the run repeatable, and 200 of them are enough to hit both ends of the strafe
  // range, which the two flags record.
  for (unsigned seed = 0; seed < 200; ++seed) {
    SeedRandom(seed);
    CombatBehaviour(ai);
    const int strafe = ai->GetControlBehaviour()->MAX_TIME_STRAFE;
    ASSERT_GE(strafe, 3);
    ASSERT_LE(strafe, 10);
    shortest |= strafe == 3;
    longest |= strafe == 10;
    ASSERT_GE(ai->GetVehicleBehaviour()->FACTOR_DAMAGE_GET_AWAY, 0.4f);
    ASSERT_LE(ai->GetVehicleBehaviour()->FACTOR_DAMAGE_GET_AWAY, 1.0f);
    ASSERT_GE(ai->GetControlBehaviour()->MAX_VEL_STRAFE, 0.5f);
    ASSERT_LE(ai->GetControlBehaviour()->MAX_VEL_STRAFE, 1.0f);
  }
  EXPECT_TRUE(shortest && longest) << "strafe times 3 to 10";
  EXPECT_EQ(ai->GetControlBehaviour()->CONTROL_AIM, 10);
  EXPECT_EQ(ai->GetShootBehaviour()->CADENCE_SHOOT, 0);
  EXPECT_FLOAT_EQ(ai->GetShootBehaviour()->ANG_ATTACK, 3.14f);
  EXPECT_TRUE(ai->GetShip()->Cannon().enabled) << "the control took the new aim";
  // A null AI has to be tolerated; returning is all that is asked of this call.
  CombatBehaviour(nullptr);
  RestoreBehaviour(ai);
  // Comparing whole structures covers a field added later without a change here.
  EXPECT_EQ(std::memcmp(ai->GetVehicleBehaviour(), &created, sizeof created), 0);
  EXPECT_EQ(std::memcmp(ai->GetControlBehaviour(), &createdControl, sizeof createdControl), 0);
  EXPECT_EQ(std::memcmp(ai->GetShootBehaviour(), &createdShoot, sizeof createdShoot), 0);
}

TEST_F(CommonRules, OrdersCarryTheirFixedArguments) {
  cAIVehicle* ai = AI(Bot("Bot", nullptr));
  Car* target = Ship("Target", Vector3{3000, 0, 0});
  OrderInRoute(ai, false);
  OrderFollow(ai, target);
  OrderGoTo(ai, Vector3{1, 2, 3}, 1800, false);
  // Asserted before the list is indexed, since a missing order would make the reads below run past
  // its end.
  ASSERT_EQ(GivenOrders().size(), 3u);
  const VehicleRequest& route = GivenOrders()[0].request;
  EXPECT_EQ(GivenOrders()[0].state, IN_ROUTE);
  EXPECT_FALSE(route.repos);
  EXPECT_FLOAT_EQ(route.gain, 5.0f);
  EXPECT_FLOAT_EQ(route.step, 2.0f);
  const GivenOrder& follow = GivenOrders()[1];
  EXPECT_EQ(follow.state, CHASE);
  EXPECT_EQ(follow.target, "Target");
  EXPECT_FLOAT_EQ(follow.request.chaseNear, 5000);
  EXPECT_FLOAT_EQ(follow.request.chaseFar, 15000);
  const VehicleRequest& go = GivenOrders()[2].request;
  EXPECT_TRUE(go.boost);
  EXPECT_FLOAT_EQ(go.radius, 1800);
  EXPECT_FLOAT_EQ(go.gain, 20);
  EXPECT_FALSE(go.stopAtObjective);
  EXPECT_FALSE(OrderFreeze(nullptr)) << "no AI, no order";
}

TEST_F(CommonRules, AShipAfterThePlayersEmptyShipFollowsHimOnFoot) {
  Car* emptyShip = PlayerInShip(Vector3{3000, 0, 0});
  Car* bot = Bot("Bot", nullptr);
  // Put changes the AI's state without recording an order, so the list is still empty for the
  // check that follows.
  Put(bot, FIGHTING, emptyShip);
  ApplyWalkingPlayerRule(AI(bot));
  EXPECT_TRUE(GivenOrders().empty()) << "the player still flies";
  WalkChar* player = MakeWalker("Walker", Vector3{2000, 0, 0});
  // The bot still fights the empty ship; only the player has changed, from that ship to a walker,
  // and this alone brings the chase order.
  world->SetPlayer(player);
  ApplyWalkingPlayerRule(AI(bot));
  ASSERT_EQ(GivenOrders().size(), 1u);
  EXPECT_EQ(GivenOrders()[0].state, CHASE);
  EXPECT_EQ(GivenOrders()[0].target, "Walker");
}

TEST_F(CommonRules, MembersThatAreNoAIShipsAreLoggedOnceAndLeftOut) {
  MakeWalker("Walker")->SetEntityList("DeathMatch");
  MakeShip("NoAI")->SetEntityList("DeathMatch");
  Car* bot = Bot("Bot", "DeathMatch");
  PlayerInShip(Vector3{5000, 0, 0});
  // A message repeated in each tick would be counted 20 times below, so the expected 1 proves it
  // is given once.
  for (int tick = 0; tick < 20; ++tick) Tick();
  EXPECT_EQ(Occurrences(log.All(), "'Walker' in the ship group 'DeathMatch' is not a ship"), 1);
  EXPECT_EQ(Occurrences(log.All(), "'NoAI' in the ship group 'DeathMatch' is a ship without AI"), 1);
  EXPECT_FALSE(OrdersTo(bot).empty()) << "the tick goes on past them";
}

// A damage or death stream: names given as (length, bytes) pairs.
std::vector<unsigned char> Stream(std::initializer_list<std::pair<int, std::string>> names) {
  // The length goes in as its four raw bytes and is not checked against the text, so a pair can
  // lie: {9, "Cut"} announces nine bytes and supplies three.
  std::vector<unsigned char> bytes;
  for (const auto& [length, text] : names) {
    const unsigned char* l = reinterpret_cast<const unsigned char*>(&length);
    bytes.insert(bytes.end(), l, l + 4);
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  return bytes;
}

TEST(ShipGroupParamsTest, NamesAreReadBoundedAndShortStreamsRefused) {
  LogCapture log;
  // These sit on either side of the limit: 127 characters are read whole, 128 are refused.
  const std::string longest(127, 'a'), tooLong(128, 'b');
  struct Case {
    std::vector<unsigned char> bytes;
    bool read;
    std::string first, second;
  };
  // A refused stream must leave both names empty, even when the first was complete, as with "Ship"
  // alone. A length of 0 is a valid empty name, -1 is refused, and the two bytes of the last case
  // are too few even for a length.
  std::vector<Case> cases = {
      {Stream({{4, "Ship"}, {7, "Shooter"}}), true, "Ship", "Shooter"},
      {Stream({{127, longest}, {0, ""}}), true, longest, ""},
      {Stream({{128, tooLong}, {1, "x"}}), false, "", ""},
      {Stream({{4, "Ship"}}), false, "", ""},
      {Stream({{4, "Ship"}, {9, "Cut"}}), false, "", ""},
      {Stream({{-1, ""}, {1, "x"}}), false, "", ""},
      {{1, 0}, false, "", ""},
  };
  for (Case& c : cases) {
    cFileMem file(c.bytes.data(), int(c.bytes.size()), false);
    file.Open("", FILE_MODE_READ);
    ShipGroupNames names;
    EXPECT_EQ(ReadShipGroupNames(&file, "Test", names), c.read) << c.first;
    EXPECT_EQ(names.first, c.first);
    EXPECT_EQ(names.second, c.second);
  }
  EXPECT_TRUE(log.Contains("Test: the ship names of the call are missing or too long"));
}

} // namespace
