#include "logic/ListeningLogic.h"
#include "logic/LogicFixture.h"

#include "game/logic/Chars/GenCharGroup.h"
#include "game/world/NamedEntityList.h"

#include <string>
#include <vector>

namespace {

using ManagerTest = LogicTest;

// A character logic that notes the characters it steps.
class NotingLogic : public ListeningLogic {
public:
  using ListeningLogic::ListeningLogic;
  static std::vector<std::string> stepped;
  void Update(float) override { stepped.push_back(GetParent()->GetName()); }
};
std::vector<std::string> NotingLogic::stepped;

// The generic characters' step walks the groups the world has now: a level
// cleared and bound again, or a group made after a step found none.
TEST_F(ManagerTest, GenericStepWalksTheGroupsOfTheMoment) {
  const auto join = [this](const char* group, const char* name) {
    NamedEntityList* list = world->GetEntityList(group);
    ASSERT_NE(list, nullptr) << group;
    list->SetLocalLogicCreator([](Entity* e) -> cLogic* { return new NotingLogic(static_cast<WalkChar*>(e)); });
    ASSERT_TRUE(MakeWalker(name)->SetEntityList(group));
  };
  const auto step = [this] {
    NotingLogic::stepped.clear();
    Logic().GenChars().Update(cGenCharGroup::kStep * 1.5f);
    return NotingLogic::stepped;
  };
  join("GenChars", "A");
  EXPECT_EQ(step(), std::vector<std::string>{"A"});
  world->Clear();
  EXPECT_TRUE(step().empty()) << "the level's groups went";
  world->BindGroupLogics();
  join("GenChars", "B");
  join("Bishop", "C");
  EXPECT_EQ(step(), (std::vector<std::string>{"B", "C"})) << "the groups made again";
}

TEST_F(ManagerTest, HighestPoliceDemandSetsTheAlarmGrow) {
  struct Case {
    int indoor, generic, outdoor, grow;
  };
  const Case cases[] = {{0, -1, -1, 0}, {-1, -1, -1, -1}, {-1, 1, 0, 1}, {-1, -1, 1, 1}, {1, 0, -1, 1}};
  for (const Case& c : cases) {
    Logic().IntPolice().alarmDemand = c.indoor;
    Logic().GenChars().alarmDemand = c.generic;
    Logic().ExtPolice().alarmDemand = c.outdoor;
    Logic().Update(0.01f);
    EXPECT_EQ(Alarm().GetGrow(), c.grow) << c.indoor << " " << c.generic << " " << c.outdoor;
  }
}

TEST_F(ManagerTest, EveryGroupLogicBindsItsGroups) {
  for (const char* group : {"OutCop", "Enemies", "Sentinel", "Gear", "GenChars", "Traffic", "Mosquitos", "GateKeeper", "Nurse",
                            "Friends", "MadHunters", "EnemiesTraffic", "FightingTraffic", "ChasingTraffic",
                            "DeathMatch", "CTFFriends", "CTFEnemies", "DominationEnemies", "DominationFriends"})
    EXPECT_NE(world->GetEntityList(group), nullptr) << group;
}

TEST_F(ManagerTest, WarningsAreTriedEachHalfSecondUntilOneIsGiven) {
  // No warning while the only cab near the player is off the radar; once one
  // is given the next waits its full interval.
  gvOnTaunt.value.SetNative(RecordTaunt);
  world->SetPlayer(MakeWalker("Walker"));
  Car* cab = MakeShip("Cab", Vector3{1000, 0, 0});
  world->CreateEntityList("PhoneCabs");
  cab->SetEntityList("PhoneCabs");
  Alarm().SetLevel(1);
  Taunts().clear(); // the police taunt of a full alarm
  for (int tick = 0; tick < 2; ++tick) Logic().Update(0.5f);
  EXPECT_TRUE(Taunts().empty());
  cab->RadarShow = 1;
  Logic().Update(0.5f);
  ASSERT_EQ(Taunts().size(), 1u);
  EXPECT_EQ(Taunts()[0], (TauntCall{"", "DeepThroat", 1}));
  for (int tick = 0; tick < 10; ++tick) Logic().Update(0.5f);
  EXPECT_EQ(Taunts().size(), 1u);
  const int ticksToInterval = static_cast<int>(gvTimeBetweeenWarnings.value / 0.5f);
  for (int tick = 10; tick < ticksToInterval; ++tick) Logic().Update(0.5f);
  EXPECT_EQ(Taunts().size(), 2u);
}

} // namespace
