#include "logic/LogicFixture.h"

#include "game/world/NamedEntityList.h"

namespace {

using ManagerTest = LogicTest;

std::vector<std::string>& Updated() {
  static std::vector<std::string> names;
  return names;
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

TEST_F(ManagerTest, GroupsAreBoundAndUpdatedInTheirOrder) {
  for (const char* group : {"OutCop", "Enemies", "Sentinel", "Gear", "GenChars", "Traffic", "Mosquitos", "GateKeeper",
                            "DeathMatch", "CTFFriends", "CTFEnemies", "DominationEnemies", "DominationFriends"})
    EXPECT_NE(world->GetEntityList(group), nullptr) << group;
  Updated().clear();
  cGroupLogicStandIn::observer = [](const char* name) { Updated().push_back(name); };
  Logic().Update(0.01f);
  const std::vector<std::string> order = {"cExtPoliceLogic",
                                          "cEnemiesLogic",
                                          "cFriendsLogic",
                                          "Mosquitos",
                                          "MadHunters",
                                          "cIntPoliceLogic",
                                          "cNurseGroup",
                                          "cTrafficLogic",
                                          "cGateKeeperGroup"};
  EXPECT_EQ(Updated(), order);
}

TEST_F(ManagerTest, WarningsAreTriedEachHalfSecondUntilOneIsGiven) {
  // Two failed tries at the first two ticks, then one given: afterwards the
  // warning waits its full interval.
  for (int tick = 0; tick < 2; ++tick) Logic().Update(0.5f);
  EXPECT_EQ(TauntRequestLog().warningTries, 2);
  TauntRequestLog().warningAnswer = true;
  Logic().Update(0.5f);
  EXPECT_EQ(TauntRequestLog().warningTries, 3);
  for (int tick = 0; tick < 10; ++tick) Logic().Update(0.5f);
  EXPECT_EQ(TauntRequestLog().warningTries, 3);
  const int ticksToInterval = static_cast<int>(gvTimeBetweeenWarnings.value / 0.5f);
  for (int tick = 10; tick < ticksToInterval; ++tick) Logic().Update(0.5f);
  EXPECT_EQ(TauntRequestLog().warningTries, 4);
}

TEST_F(ManagerTest, GeneralTauntsOnlyOutdoors) {
  const int ticks = static_cast<int>(gvTimeBetweeenTaunts.value / 0.5f) + 1;
  gvIsMapOutDoor.value = 0;
  for (int tick = 0; tick < ticks; ++tick) Logic().Update(0.5f);
  EXPECT_EQ(TauntRequestLog().generalTaunts, 0);
  gvIsMapOutDoor.value = 1;
  Logic().Update(0.5f);
  EXPECT_EQ(TauntRequestLog().generalTaunts, 1);
}

} // namespace
