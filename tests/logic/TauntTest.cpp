/*
 * Checks which ships may taunt, which taunt type is chosen and how the waits between taunts work.
 * The fixture points gvOnTaunt at RecordTaunt, so a launched taunt can be read back from Taunts()
 * as name, race and type. Some tests call the choosing functions directly, others go through
 * LaunchShipTaunt or Logic().Update. Time moves only when a test sets the world clock or passes a
 * tick length, so waits run out at known moments.
 */
#include "logic/ShipGroupFixture.h"

#include "engine3d/M3DFixture.h"
#include "game/global/Random.h"
#include "game/global/SaveVars.h"

#include <memory>
#include <set>

namespace {

class TauntTest : public ShipGroupTest {
protected:
  void SetUp() override {
    ShipGroupTest::SetUp();
    gvOnTaunt.value.SetNative(RecordTaunt);
  }
  void TearDown() override {
    // The base goes first, so the model folder still exists while the base tears down.
    ShipGroupTest::TearDown();
    models_.reset();
  }
  // A bot with a sample ship model and its pilot "Betty" (race "tty").
  Car* Piloted(const char* name, const char* group = nullptr, const char* model = "S") {
    // Made on first use and shared by later ships of the same test; tests that need no model go
    // without it.
    if (!models_) models_ = std::make_unique<SampleModelsFolder>();
    Car* ship = Bot(name, group, Vector3{0, 0, 4000});
    ship->SetModel(model, 1, 1, 1, 1);
    EXPECT_TRUE(ship->SetPilot(0, "Betty", 1, 1, 1)) << log.All();
    return ship;
  }

  std::unique_ptr<SampleModelsFolder> models_;
};

TEST_F(TauntTest, WhoMaySpeak) {
  Car* friendShip = Bot("Pal", "Friends");
  EXPECT_TRUE(LaunchTaunt("", "Police", 1));
  ASSERT_EQ(Taunts().size(), 1u);
  EXPECT_EQ(Taunts()[0], (TauntCall{"", "Police", 1}));
  EXPECT_FALSE(LaunchTaunt(friendShip->GetName(), "Police", 1)) << "friends never taunt";
  EXPECT_FALSE(LaunchTaunt("Nobody", "Police", 5));
  EXPECT_TRUE(LaunchTaunt("Nobody", "Police", 8)) << "a name that is no ship passes the optional type";
  EXPECT_EQ(Taunts().back(), (TauntCall{"Nobody", "Police", 8}));
  gvOnTaunt.value.SetFunc("");
  EXPECT_FALSE(LaunchTaunt("", "Police", 1));
}

TEST_F(TauntTest, TheTypeAtThePlayerFollowsWhatTheAttackerDoes) {
  EXPECT_EQ(TauntTypeAtPlayer(FINISHING_LINE_LIFE, true, true), 9);
  EXPECT_EQ(TauntTypeAtPlayer(FINISHING_LINE_AMMO, false, false), 5);
  EXPECT_EQ(TauntTypeAtPlayer(STOPPED, false, false), 6);
  // Comparing whole sets checks both ways: no other type may come up, and 40 seeds must be enough
  // to draw each expected one.
  std::set<int> police;
  std::set<int> blockedPolice;
  for (unsigned seed = 0; seed < 40; ++seed) {
    SeedRandom(seed);
    police.insert(TauntTypeAtPlayer(STOPPED, true, true));
    blockedPolice.insert(TauntTypeAtPlayer(STOPPED, false, true));
  }
  EXPECT_EQ(police, (std::set<int>{4, 5, 6, 7}));
  EXPECT_EQ(blockedPolice, (std::set<int>{3, 8}));
  // With the last flag false the type follows a turn kept between calls: 2, 3, 4, then 2 again.
  // The calls above must not have advanced it.
  std::vector<int> cycle;
  for (int i = 0; i < 4; ++i) cycle.push_back(TauntTypeAtPlayer(STOPPED, true, false));
  EXPECT_EQ(cycle, (std::vector<int>{2, 3, 4, 2}));
}

TEST_F(TauntTest, TheBossGivesEachModelTypesInTurnAndWaitsBetween) {
  Car* ship = Bot("Robot", nullptr);
  float now = 100;
  std::vector<int> types;
  for (int i = 0; i < 4; ++i) {
    // Each round moves the clock by two waits. In round 0 the call after the first step only
    // starts the wait and the call after the second gets type 3; later rounds skip the first call.
    now += gvTimeBetweeenTaunts2.value;
    world->Clock().SetTime(now);
    if (i == 0) {
      EXPECT_EQ(BossTauntType(ship), -1) << "the first attempt starts the wait";
    }
    world->Clock().SetTime(now += gvTimeBetweeenTaunts2.value);
    types.push_back(BossTauntType(ship));
    EXPECT_EQ(BossTauntType(ship), -1) << "too soon";
  }
  EXPECT_EQ(types, (std::vector<int>{3, 4, 6, 3}));
}

TEST_F(TauntTest, TwoBossTauntsInARowFromOnePrefixAreRefused) {
  Car* a = Piloted("A", nullptr, "SPoli");
  Car* b = Piloted("B", nullptr, "SPoli");
  Car* other = Piloted("C");
  ASSERT_EQ(std::string(ShipEngineModelName(a)).substr(0, 3), "SPo");
  world->Clock().SetTime(1000);
  BossTauntType(a);
  world->Clock().SetTime(2000);
  EXPECT_EQ(BossTauntType(a), 3);
  // The refusal of b must not restart the wait, because the other ship gets its type at this same
  // clock time.
  world->Clock().SetTime(3000);
  EXPECT_EQ(BossTauntType(b), -1) << "\"SPo\" spoke last";
  EXPECT_EQ(BossTauntType(other), 3) << "another model has its own turn";
  world->Clock().SetTime(4000);
  EXPECT_EQ(BossTauntType(b), -1) << "a model of no known prefix leaves the last one as it was";
}

TEST_F(TauntTest, ABossRobotSpeaksItsTurnInsteadOfItsType) {
  SaveVarSet("RobotsControlledByBoss", "1");
  Car* ship = Piloted("Robot");
  world->Clock().SetTime(1000);
  BossTauntType(ship); // the wait starts
  world->Clock().SetTime(2000);
  // The 7 passed in is dropped for the first type of the boss's turn, 3.
  EXPECT_TRUE(LaunchShipTaunt(ship, 7));
  ASSERT_EQ(Taunts().size(), 1u);
  EXPECT_EQ(Taunts()[0], (TauntCall{"Robot", "tty", 3}));
}

TEST_F(TauntTest, GeneralTauntsOnlyOutdoorsFromShipsAttackingThePlayer) {
  Car* player = PlayerInShip();
  Car* enemy = Piloted("Thug", "Enemies");
  Put(enemy, FIGHTING, player);
  // Enough ticks to outlast the wait: if it were 10, 21 ticks would make 10.5. The wait also runs
  // indoors, so a single outdoor tick is then enough for the taunt.
  const int ticks = static_cast<int>(gvTimeBetweeenTaunts.value / 0.5f) + 1;
  gvIsMapOutDoor.value = 0;
  for (int tick = 0; tick < ticks; ++tick) Logic().Update(0.5f);
  EXPECT_TRUE(Taunts().empty());
  gvIsMapOutDoor.value = 1;
  Logic().Update(0.5f);
  ASSERT_EQ(Taunts().size(), 1u);
  EXPECT_EQ(Taunts()[0], (TauntCall{"Thug", "tty", 6}));
}

} // namespace
