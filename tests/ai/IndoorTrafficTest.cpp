// Indoor traffic: the track points filed by sector, the sectors that come
// into view each frame, the ships moved into them and the ships that leave
// the view.
#include "ai/TrafficFixture.h"

namespace {

// Drives indoor traffic frame by frame with hand-set sectors and checks which ships are placed,
// counted and stopped. A test files track dummies first, then calls IndoorTraffic to get the
// traffic built on them, and only afterwards changes the visible or camera sectors and runs
// PerFrameInDoor. That call compares the sectors seen now with those of the frame before, and
// waiting ships are moved onto tracks in the sectors that are new. Placed ships add to their
// track's count, and the agent's own CheckReposTrafficInDoor takes them off again once they are
// out of sight.
class IndoorTrafficTest : public TrafficAITest {
protected:
  // A track along +x through the strip sectors 0, 1, 2, ...
  void AddTrackAlongX(int t, const char* type, int points, float z = 0) {
    const TrafficDummyInfo info = FakeTrackMap::Props(type, "high", false);
    for (int i = 0; i < points; ++i)
      tracks.Add("DM_Track" + std::to_string(t) + "_" + std::to_string(i), Vector3{5000.0f + 10000.0f * float(i), 0, z},
                 info);
  }
  TrafficAgent* Waiting(const char* name, int weight) {
    // Starts far to the negative side of every track used here, so a later x of 0 or more proves
    // that the ship was moved.
    TrafficAgent* agent = Agent(name, weight, Vector3{-50000, 0, 0});
    EXPECT_TRUE(agent->ForceState(TRAFFIC));
    EXPECT_EQ(agent->GetCurrentState(), TRAFFIC_INDOOR);
    EXPECT_EQ(agent->GetInternalState(), STOPPED);
    return agent;
  }
};

TEST_F(IndoorTrafficTest, ASectorIsNewOnlyInItsFirstVisibleFrame) {
  AddTrack(0, "light", Vector3{5000, 0, 0}, 3);
  cNodesTrafficInDoor* traffic = IndoorTraffic();
  ASSERT_EQ(traffic->SectorsOfType(TrafficTrack::kLight).size(), 1u);
  // The sector counts as new in frame 0, not in frame 1 where it merely stays visible, and again
  // in frame 3, since one unseen frame in between is enough to forget it.
  const std::set<int> frames[] = {{0}, {0}, {}, {0}};
  const int expected[] = {1, 0, 0, 1};
  for (int i = 0; i < 4; ++i) {
    sectors.visible = frames[i];
    traffic->PerFrameInDoor();
    EXPECT_EQ(traffic->NewlyVisibleCount(TrafficTrack::kLight), expected[i]) << i;
  }
  // A ship waiting while nothing newly comes into view stays where it is.
  TrafficAgent* agent = Waiting("Drone", VehicleTraffic::kLight);
  // Sector 0 is still visible from the loop's last frame, so this frame brings nothing new even
  // though a ship is now waiting.
  traffic->PerFrameInDoor();
  EXPECT_EQ(agent->GetInternalState(), STOPPED);
}

TEST_F(IndoorTrafficTest, ALightShipTakesAHeavyLightSectorTheHeavyPassFound) {
  AddTrackAlongX(0, "heavy_light", 3);
  cNodesTrafficInDoor* traffic = IndoorTraffic();
  TrafficAgent* agent = Waiting("Drone", VehicleTraffic::kLight);
  EXPECT_EQ(traffic->RegisteredCount(VehicleTraffic::kLight), 1);
  // Only the middle of the three sectors comes into view.
  sectors.visible = {1};
  traffic->PerFrameInDoor();
  EXPECT_EQ(agent->GetInternalState(), FINISHING_LINE_DIRECT);
  EXPECT_EQ(agent->GetTrafficTrackType(), TrafficTrack::kHeavyLight);
  EXPECT_EQ(agent->GetWaitingHold(), 2);
  EXPECT_GE(agent->GetShip()->GetPosition().x, 0.0f);
  // The count on the track rises with the placement; it is what must fall again when the ship
  // stops.
  EXPECT_EQ(traffic->GetTrackInfo(0)->ships, 1);
}

TEST_F(IndoorTrafficTest, AHeavyShipIsPlacedOnlyOnItsOwnTrackTypes) {
  // The three tracks share sectors 0 and 1 and differ in type and z, so only the type can rule out
  // the light and medium_light ones.
  AddTrackAlongX(0, "light", 2, 0);
  AddTrackAlongX(1, "heavy", 2, 5000);
  AddTrackAlongX(2, "medium_light", 2, 9000);
  cNodesTrafficInDoor* traffic = IndoorTraffic();
  sectors.visible = {0, 1};
  traffic->PerFrameInDoor();
  TrafficAgent* agent = Agent("Hauler", VehicleTraffic::kHeavy);
  // Asked twenty times, since a choice that varies between calls could hit the right track once by
  // luck.
  for (int i = 0; i < 20; ++i) {
    int type = -1, track, point;
    Vector3 at;
    // Track and point start without a value, so the assertion must hold before they are read.
    ASSERT_TRUE(traffic->PickReposPoint(agent, type, at, track, point));
    EXPECT_EQ(type, TrafficTrack::kHeavy);
    EXPECT_EQ(track, 1);
  }
}

TEST_F(IndoorTrafficTest, TheLastHiddenPointIsTheOneBeforeTheCamerasSectors) {
  AddTrackAlongX(0, "light", 4);
  cNodesTrafficInDoor* traffic = IndoorTraffic();
  struct Case {
    std::set<int> camera;
    int expected;
  };
  // With the camera in sector 2, points 0 and 1 are hidden and 1 is the last before it; in sector
  // 3 it is point 2. When every sector or none is the camera's, there is no such point and the
  // answer is 0.
  const Case cases[] = {{{2}, 1}, {{0, 1, 2, 3}, 0}, {{}, 0}, {{3}, 2}};
  for (const Case& c : cases) {
    sectors.camera = c.camera;
    EXPECT_EQ(traffic->LastHiddenPoint(0), c.expected);
  }
}

TEST_F(IndoorTrafficTest, AnUnseenShipStopsOneSecondLater) {
  AddTrackAlongX(0, "light", 3);
  cNodesTrafficInDoor* traffic = IndoorTraffic();
  TrafficAgent* agent = Waiting("Drone", VehicleTraffic::kLight);
  sectors.visible = {0};
  traffic->PerFrameInDoor();
  ASSERT_EQ(agent->GetInternalState(), FINISHING_LINE_DIRECT);
  // Out of view and its track in no visible sector.
  sectors.visible = {};
  // This frame has to run after the sectors are emptied, so that the traffic knows the track is
  // out of sight before the agent checks itself.
  traffic->PerFrameInDoor();
  agent->inView = false;
  agent->CheckReposTrafficInDoor();
  EXPECT_EQ(agent->GetWaitingHold(), 0);
  // The delay is counted from the first unseen check: 0.6 is short of a second, and 0.6 + 0.5 =
  // 1.1 is past it.
  agent->Wait(0.6f);
  agent->CheckReposTrafficInDoor();
  EXPECT_EQ(agent->GetInternalState(), FINISHING_LINE_DIRECT);
  agent->Wait(0.5f);
  agent->CheckReposTrafficInDoor();
  EXPECT_EQ(agent->GetInternalState(), STOPPED);
  EXPECT_FALSE(agent->GetShip()->IsActive());
  EXPECT_EQ(traffic->GetTrackInfo(0)->ships, 0);
}

TEST_F(IndoorTrafficTest, RegistriesStopAtTheirLimitAndShipsLeaveThemWhenTheyGo) {
  AddTrackAlongX(0, "heavy", 2);
  cNodesTrafficInDoor* traffic = IndoorTraffic();
  // Runs to the limit inclusive, so one ship more than the registry holds asks to enter; it is
  // refused with a log line and the count stays at the limit.
  for (int i = 0; i <= cNodesTrafficInDoor::kMaxHeavyShips; ++i)
    Agent(("Hauler" + std::to_string(i)).c_str(), VehicleTraffic::kHeavy)->ForceState(TRAFFIC);
  EXPECT_EQ(traffic->RegisteredCount(VehicleTraffic::kHeavy), cNodesTrafficInDoor::kMaxHeavyShips);
  EXPECT_TRUE(log.Contains("indoor traffic registry of class 2 full"));
  // The ten oldest agents were all registered, the refused one being the last made, so destroying
  // them must lower the count by exactly ten.
  agents.erase(agents.begin(), agents.begin() + 10);
  EXPECT_EQ(traffic->RegisteredCount(VehicleTraffic::kHeavy), cNodesTrafficInDoor::kMaxHeavyShips - 10);
}

TEST_F(IndoorTrafficTest, APointInNoSectorIsLoggedAndLeftOut) {
  const TrafficDummyInfo info = FakeTrackMap::Props("light", "high", false);
  // x -5000 lies before the first strip, so this point is left out while its neighbour at 5000 is
  // still filed under sector 0.
  tracks.Add("DM_Track0_0", Vector3{-5000, 0, 0}, info);
  tracks.Add("DM_Track0_1", Vector3{5000, 0, 0}, info);
  cNodesTrafficInDoor* traffic = IndoorTraffic();
  EXPECT_TRUE(log.Contains("sector >= 0"));
  ASSERT_EQ(traffic->SectorsOfType(TrafficTrack::kLight).size(), 1u);
  EXPECT_EQ(traffic->SectorsOfType(TrafficTrack::kLight)[0].points.size(), 1u);
}

} // namespace
