// Ships as traffic: the track type of each ship class, the legs along a
// track with the ship's own offset, and the placement near the camera of
// ships that drifted away from it.
#include "ai/TrafficFixture.h"

#include <cmath>

namespace {

float DistanceFromZLine(const Vector3& p, float x, float y) { return std::hypot(p.x - x, p.y - y); }

TEST_F(TrafficAITest, EachShipClassTakesOnlyItsTrackTypes) {
  struct Case {
    int weight;
    std::vector<const char*> types;
    int expected; // 5: none usable
  };
  const Case cases[] = {
      {VehicleTraffic::kHeavy, {"light"}, 5},
      {VehicleTraffic::kHeavy, {"light", "heavy_light"}, 3},
      {VehicleTraffic::kMedium, {"heavy", "medium_light"}, 4},
      {VehicleTraffic::kLight, {"light"}, 1},
      {VehicleTraffic::kLight, {"medium"}, 5},
  };
  int n = 0;
  for (const Case& c : cases) {
    tracks.dummies.clear();
    tracks.Add("DM_MapTop", Vector3{0, 9000, 0});
    for (size_t i = 0; i < c.types.size(); ++i) AddTrack(int(i), c.types[i], Vector3{float(i) * 5000, 0, 0}, 3);
    OutdoorTraffic();
    TrafficAgent* agent = Agent(("Ship" + std::to_string(n++)).c_str(), c.weight);
    agent->ChooseTrafficTrackType();
    EXPECT_EQ(agent->GetTrafficTrackType(), c.expected) << c.weight << " " << c.types[0];
    agents.clear();
    DropGlobal(NodesTraffic);
  }
}

TEST_F(TrafficAITest, AHeavyShipOnALevelOfLightTracksFreezes) {
  AddTrack(0, "light", Vector3{0, 0, 10000}, 3);
  OutdoorTraffic();
  TrafficAgent* agent = Agent("Hauler", VehicleTraffic::kHeavy);
  EXPECT_FALSE(agent->ForceState(TRAFFIC));
  EXPECT_EQ(agent->GetTrafficTrackType(), 5);
  EXPECT_TRUE(log.Contains("ERROR PARAM. TRAFFIC => FREEZE - Entidad: Hauler"));
  EXPECT_EQ(agent->GetCurrentState(), FREEZE);
}

TEST_F(TrafficAITest, ALightShipOnAMixedTrackKeepsItsDistanceFromTheLine) {
  AddTrack(0, "medium_light", Vector3{0, 0, 10000}, 5, 2000);
  OutdoorTraffic();
  TrafficAgent* agent = Agent("Drone", VehicleTraffic::kLight);
  ASSERT_TRUE(agent->ForceState(TRAFFIC));
  ASSERT_EQ(agent->GetTrafficTrackType(), 4);
  ASSERT_EQ(agent->GetInternalState(), FINISHING_LINE_DIRECT) << "placed ahead of the camera";
  EXPECT_TRUE(agent->GetShip()->IsActive());
  EXPECT_EQ(NodesTraffic ? TheNodesTraffic()->GetTrackInfo(0)->ships : -1, 1);
  const float m = 2000 - agent->GetShip()->GetRadius();
  Vector3 first = agent->GetControl()->GetObjective();
  EXPECT_NEAR(DistanceFromZLine(first, 0, 0), m, 1.0f);
  const float rotate = gvVelTrafficLightRotAI.value;
  EXPECT_NEAR(agent->GetTurnGain(), 2 * rotate * 0.0001199904f, 1e-5f);
  // Every following point keeps the same side offset.
  for (int leg = 0; leg < 2; ++leg) {
    const int before = agent->GetTrafficPoint();
    agent->OnEvent(ObjectiveReached);
    if (agent->GetTrafficPoint() == before) break; // the end of the track
    const Vector3 next = agent->GetControl()->GetObjective();
    EXPECT_NEAR(DistanceFromZLine(next, 0, 0), m, 1.0f) << leg;
    EXPECT_NEAR(next.x, first.x, 1.0f);
    EXPECT_NEAR(next.y, first.y, 1.0f);
  }
}

TEST_F(TrafficAITest, TheTrafficSpeedSetsTheTurnRates) {
  TrafficAgent* agent = Agent("Drone", VehicleTraffic::kLight);
  agent->SetTrafficSpeed(2778);
  EXPECT_NEAR(agent->GetTurnGain(), 0.6667f, 1e-4f);
  EXPECT_NEAR(agent->GetTurnStep(), 0.01667f, 1e-5f);
}

TEST_F(TrafficAITest, FarOrUnseenShipsArePlacedAgain) {
  // The camera at the origin looks along +z.
  struct Case {
    Vector3 at;
    bool sectorInView;
    bool repos;
  };
  const Case cases[] = {
      {{0, 0, 100001}, true, true},   // seen, beyond the in-view maximum
      {{0, 0, 99000}, true, false},   // seen, nearer
      {{0, 0, -75001}, true, true},   // behind, beyond the out-of-view maximum
      {{0, 0, -50000}, false, true},  // behind, between, sector hidden
      {{0, 0, -50000}, true, false},  // behind, between, sector in view
      {{0, 0, -30000}, false, false}, // behind, nearer than the minimum
  };
  TrafficAgent* agent = Agent("Drone", VehicleTraffic::kLight);
  for (const Case& c : cases) {
    agent->GetShip()->SetPos(c.at);
    agent->inView = c.sectorInView;
    EXPECT_EQ(agent->NeedsReposition(), c.repos) << c.at.z << " " << c.sectorInView;
  }
}

TEST_F(TrafficAITest, AShipThatLeftTheCameraFarBehindIsPutOnATrackAhead) {
  // Points up to 95000 ahead: a place between the in-view distances.
  AddTrack(0, "light", Vector3{0, 0, 5000}, 10);
  cNodesTraffic* traffic = OutdoorTraffic();
  TrafficAgent* agent = Agent("Drone", VehicleTraffic::kLight);
  ASSERT_TRUE(agent->ForceState(TRAFFIC));
  ASSERT_EQ(agent->GetInternalState(), FINISHING_LINE_DIRECT);
  agent->GetShip()->SetPos(Vector3{0, 0, -110000}); // beyond every distance
  agent->inView = false;
  agent->CheckReposStateTraffic();
  EXPECT_EQ(agent->GetInternalState(), FINISHING_LINE_DIRECT);
  EXPECT_GT(agent->GetShip()->GetPosition().z, 75000.0f) << "ahead of the camera again";
  EXPECT_EQ(traffic->GetTrackInfo(0)->ships, 1) << "counted once";
  // A ship that goes gives its place on the track back.
  agents.clear();
  EXPECT_EQ(traffic->GetTrackInfo(0)->ships, 0);
}

} // namespace

namespace {

TEST_F(TrafficAITest, ATrackTurningBackOnItselfStopsALightShip) {
  // Each inner point lies back on the way to the one before: no cut across
  // the track there.
  TrafficDummyInfo info = FakeTrackMap::Props("heavy_light", "high", false);
  info.hasRadius = true;
  info.radius = 2000;
  tracks.Add("DM_Track0_0", Vector3{0, 0, 20000}, info);
  tracks.Add("DM_Track0_1", Vector3{0, 0, 30000}, info);
  tracks.Add("DM_Track0_2", Vector3{0, 0, 25000}, info);
  tracks.Add("DM_Track0_3", Vector3{0, 0, 35000}, info);
  OutdoorTraffic();
  TrafficAgent* agent = Agent("Drone", VehicleTraffic::kLight);
  ASSERT_TRUE(agent->ForceState(TRAFFIC));
  ASSERT_EQ(agent->GetInternalState(), FINISHING_LINE_DIRECT);
  for (int leg = 0; leg < 3 && agent->GetInternalState() == FINISHING_LINE_DIRECT; ++leg)
    agent->OnEvent(ObjectiveReached);
  EXPECT_TRUE(log.Contains("TRACK_ERRONEO"));
  EXPECT_EQ(agent->GetInternalState(), STOPPED);
  EXPECT_FALSE(agent->GetShip()->IsActive());
}

} // namespace
