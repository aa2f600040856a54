/*
 * Checks how traffic tracks are built from named dummies and then queried. Each test fills a fake
 * map, and IniNodesTraffic reads it into a table of tracks, on request inserting points into long
 * segments. Neighbour, nearby-point and look-ahead queries then work on that table, with the
 * number of ships on a track deciding whether it is offered. The last test writes the collision
 * report, which reads the tracks without inserted points.
 */
#include "ai/NamedDummyMap.h"
#include "game/ai/Vehicle/NodesTraffic.h"
#include "game/world/WorldGVars.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

class TrafficTest : public ::testing::Test {
protected:
  // The map must be installed before a test reads tracks. It and the outdoor flag are global
  // state, so TearDown puts both back for later tests.
  void SetUp() override {
    savedOutdoor = gvIsMapOutDoor.value;
    gvIsMapOutDoor = 0; // indoors: no DM_MapTop needed
    TrafficDummySource::Use(&map);
  }
  void TearDown() override {
    TrafficDummySource::Use(nullptr);
    gvIsMapOutDoor = savedOutdoor;
  }
  LogCapture log;
  FakeTrackMap map;
  cNodesTraffic traffic;
  int savedOutdoor = 0;
};

TEST_F(TrafficTest, TracksAreReadSubdividedAndNumberedFromTheDummies) {
  TrafficDummyInfo fast = FakeTrackMap::Props("light", "normal", true);
  fast.hasVel = true;
  fast.vel = 100;
  map.Add("DM_Track0_0", {0, 0, 0}, fast);
  map.Add("DM_Track0_1", {40000, 0, 0});
  map.Add("DM_Track3_0", {0, 0, 5000});
  map.Add("DM_Track3_1", {1000, 0, 5000});
  map.Add("DM_Track3_3", {2000, 0, 5000}); // no _2: ignored
  map.Add("DM_Track7_0", {0, 0, 9000}, FakeTrackMap::Props("Heavy"));
  map.Add("DM_Track7_1", {100, 0, 9000});

  EXPECT_TRUE(traffic.IniNodesTraffic(true));
  ASSERT_EQ(traffic.GetNumTracks(), 3);
  const int numbers[] = {0, 3, 7};
  // Table indices are packed while the dummies' own numbers are kept: index 1 is track 3 and index
  // 2 is track 7.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(traffic.GetTrackInfo(i)->trackNumber, numbers[i]) << i;

  const TrafficTrack& first = *traffic.GetTrackInfo(0);
  // 40000 / 15000 gives two whole steps, so two points are inserted and the segment splits into
  // three of 13333.3 each.
  ASSERT_EQ(first.numPoints, 4) << "two points inserted at 40000 / 15000";
  EXPECT_NEAR(first.points[1].x, 13333.3f, 0.1f);
  EXPECT_NEAR(first.points[2].x, 26666.7f, 0.1f);
  // The value fits 100 km/h turned into units per second at 100 units to the metre: 100 / 3.6 x
  // 100 = 2777.8.
  EXPECT_NEAR(first.speed, 2778.0f, 0.5f);
  EXPECT_EQ(first.type, TrafficTrack::kLight);
  EXPECT_EQ(first.density, TrafficTrack::kNormal);
  EXPECT_TRUE(first.loop);

  EXPECT_EQ(traffic.GetNumPoints(1), 2) << "the numbering stops at the first missing dummy";
  EXPECT_EQ(traffic.GetTrackInfo(2)->type, TrafficTrack::kHeavy) << "an unknown type is defaulted";
  EXPECT_TRUE(log.Contains("type \"Heavy\" unknown")) << "types compare exactly";
  EXPECT_EQ(traffic.GetNumTracksOfType(TrafficTrack::kHeavy), 2);
  // Four points on the subdivided track and two on each of the others; DM_Track3_3 adds none
  // because DM_Track3_2 is missing.
  EXPECT_EQ(traffic.GetTotalPoints(), 8);

  // Loading again replaces the earlier tracks, and false leaves out the inserted points.
  EXPECT_TRUE(traffic.IniNodesTraffic(false));
  EXPECT_EQ(traffic.GetNumPoints(0), 2) << "the report's tracks hold the dummies alone";
}

TEST_F(TrafficTest, BadTracksAreLoggedAndSkipped) {
  TrafficDummyInfo none;
  map.Add("DM_Track0_0", {0, 0, 0}, none);
  map.Add("DM_Track0_1", {100, 0, 0});
  map.Add("DM_Track1_0", {0, 0, 0});
  map.Add("DM_Track1_1", {0, 50000, 0}); // above the box: outside the grid
  map.Add("DM_Track2_0", {0, 0, 0}, FakeTrackMap::Props("heavy", "sparse"));
  // The result is false even though two tracks remain usable.
  EXPECT_FALSE(traffic.IniNodesTraffic(false));
  // The literal is split because a hex escape takes in every hex digit after it, and the f of the
  // next part would be one.
  EXPECT_TRUE(log.Contains("Properties Dummy Tr\xe1" "fico No Encontrado: DM_Track0_0"));
  ASSERT_EQ(traffic.GetNumTracks(), 2);
  EXPECT_TRUE(log.Contains("points outside the map's box"));
  // Index 1 is DM_Track2, the last one read, whose unknown density falls back to high.
  EXPECT_EQ(traffic.GetTrackInfo(1)->density, TrafficTrack::kHigh);
  EXPECT_TRUE(log.Contains("density \"sparse\" unknown"));
  EXPECT_EQ(traffic.GetTrackInfo(5), nullptr) << "an index outside the table is refused";

  // Outdoors the load also looks for DM_MapTop, which this map does not have.
  gvIsMapOutDoor = 1;
  traffic.IniNodesTraffic(false);
  EXPECT_TRUE(log.Contains("Dummy DM_MapTop no encontrado"));
}

TEST_F(TrafficTest, NeighboursSkipNearPointsAndStopAfterOneLap) {
  map.Add("DM_Track0_0", {0, 0, 0}, FakeTrackMap::Props("heavy", "high", false));
  map.Add("DM_Track0_1", {50, 50, 50});
  map.Add("DM_Track0_2", {5000, 0, 0});
  map.Add("DM_Track1_0", {0, 0, 0}, FakeTrackMap::Props("heavy", "high", true));
  map.Add("DM_Track1_1", {10, 0, 0});
  map.Add("DM_Track1_2", {20, 0, 0});
  traffic.IniNodesTraffic(false);
  Vector3 p;
  int t = -1, i = -1;
  ASSERT_TRUE(traffic.GetNextPoint(p, 0, 0, t, i));
  EXPECT_EQ(i, 2) << "a point within 100 on every axis is skipped";
  EXPECT_FALSE(traffic.GetNextPoint(p, 0, 2, t, i)) << "an open track ends";
  EXPECT_FALSE(traffic.GetPrevPoint(p, 0, 0, t, i));
  // All three points lie within 20 of each other, so each is skipped as too near. On a closed
  // track the search would circle forever if it did not stop after one lap.
  EXPECT_FALSE(traffic.GetNextPoint(p, 1, 0, t, i)) << "a closed track of one spot has no neighbour";
  EXPECT_FALSE(traffic.GetPrevPoint(p, 1, 2, t, i));
  // Starts with values no point has, so the 0 below shows that the call wrote the position.
  Vector3 out{1, 2, 3};
  traffic.GetRandomPointNear(1, 0, 20000, out, t, i);
  EXPECT_EQ(out.x, 0.0f) << "without a neighbour the point itself";
}

TEST_F(TrafficTest, FullTracksOfLowerDensityAreNoLongerOffered) {
  map.Add("DM_Track0_0", {0, 0, 0}, FakeTrackMap::Props("heavy", "normal", true));
  map.Add("DM_Track0_1", {20000, 0, 0});
  map.Add("DM_Track1_0", {0, 0, 1000}, FakeTrackMap::Props("heavy", "high", true));
  map.Add("DM_Track1_1", {20000, 0, 1000});
  traffic.IniNodesTraffic(true);
  // Counts how many of the points found near the start belong to one track, since a search returns
  // points of both.
  auto offered = [&](int track) {
    TrackPointRef found[50];
    int count = 0;
    traffic.FindTrackPoints(Vector3{100, 0, 0}, TrafficTrack::kHeavy, found, 50, count, 0, 0, 100000, false, false);
    int n = 0;
    for (int k = 0; k < count; ++k) n += found[k].track == track;
    return n;
  };
  EXPECT_EQ(offered(0), traffic.GetNumPoints(0));
  for (int s = 0; s < 15; ++s) {
    traffic.IncShipsOnTrack(0);
    traffic.IncShipsOnTrack(1);
  }
  EXPECT_EQ(offered(0), 0) << "15 ships close a normal track";
  EXPECT_EQ(offered(1), traffic.GetNumPoints(1)) << "a high-density track is always offered";
  // One ship fewer, 14 instead of 15, is enough to open the track again.
  traffic.DecShipsOnTrack(0);
  EXPECT_GT(offered(0), 0);

  Vector3 ahead;
  int t = -1, next = -1;
  // Every track point has x of 0 or more, so from x = -5000 they lie towards +x and none towards
  // -x.
  ASSERT_TRUE(traffic.GetRandomPointAhead(ahead, TrafficTrack::kHeavy, Vector3{-5000, 0, 0}, 0, 100000, 0,
                                          Vector3{1, 0, 0}, 0.5f, t, next));
  EXPECT_GT(ahead.x, -5000.0f);
  EXPECT_FALSE(traffic.GetRandomPointAhead(ahead, TrafficTrack::kHeavy, Vector3{-5000, 0, 0}, 0, 100000, 0,
                                           Vector3{-1, 0, 0}, 0.5f, t, next))
      << "nothing lies behind";
}

// A report that could not be opened reads as an empty string, so the text comparisons fail instead
// of the read.
std::string ReadReport(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(TrafficTest, TheReportListsSegmentsThatHitTheScenery) {
  ScopedTempDir dir;
  const std::string level = dir.Path() + "/Level";
  // With no tracks at all the report is still written and ends in the verdict for correct traffic.
  // The test makes no Level or AI folder itself.
  EXPECT_TRUE(traffic.AnalizeTraffic(level.c_str()));
  EXPECT_EQ(ReadReport(level + "/AI/AnalisisTraffic.txt"),
            "SEGMENTOS TRAFICO COLISIONANDO CON ESCENARIO\n\n\n\nTRAFICO CORRECTO\n");

  map.Add("DM_Track4_0", {0, 0, 0});
  map.Add("DM_Track4_1", {130000, 0, 0});
  map.contact = true;
  // The report divides positions by 100: 123456 is printed as 1234.560 and -50 as -0.500.
  map.contactAt = Vector3{123456, 0, -50};
  traffic.AnalizeTraffic(level.c_str());
  const std::string report = ReadReport(level + "/AI/AnalisisTraffic.txt");
  EXPECT_NE(report.find("TRACK: 4 NODO: 0 - TRACK: 4 NODO: 1 -> Point: 1234.560 0.000 -0.500\n"), std::string::npos)
      << report;
  // One error, because the 130000 long segment is tested whole; with inserted points it would be
  // several segments, each reporting the contact.
  EXPECT_NE(report.find("TRAFICO ERRONEO\nNUM. PUNTOS TRAFICO ERRONEOS: 1\n"), std::string::npos) << report;
  EXPECT_GT(traffic.GetNumPoints(0), 2) << "the working tracks are subdivided again afterwards";
}

} // namespace
