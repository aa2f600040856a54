// The walkers' graph: its files, its build over a map of solid boxes, and
// the queries of walkers.
#include "ai/BoxWorldMap.h"
#include "ai/GraphFixture.h"
#include "ai/GraphPoints.h"
#include "game/ai/AI.h"
#include "game/ai/Paths/NodesWorld2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// An indoor level's distances, a map of boxes and a level folder.
class Graph2DTest : public GraphTest {
protected:
  // Every global that a test here may change is saved before it is overwritten: the map in use,
  // the three distances and the two display switches. AnalizeGraph itself sets gvShowNodes2DAI, so
  // a test can change a switch without assigning it.
  void SetUp() override {
    GraphTest::SetUp();
    previous = GraphMap::Use(&map);
    saved[0] = DistPointVis, saved[1] = DistLinkPointVis, saved[2] = DistPathPointVis;
    DistPointVis = 1500, DistLinkPointVis = 1500, DistPathPointVis = 1650;
    savedShowAI = gvShowAI.value;
    savedShowNodes = gvShowNodes2DAI.value;
  }
  // The map is handed over by address, so the previous one goes back into use here, before this
  // fixture and its map member are destroyed.
  void TearDown() override {
    DistPointVis = saved[0], DistLinkPointVis = saved[1], DistPathPointVis = saved[2];
    gvShowAI = savedShowAI;
    gvShowNodes2DAI = savedShowNodes;
    GraphMap::Use(previous);
    GraphTest::TearDown();
  }
  // Takes raw bytes so that a test can store a file the encoder would not produce, such as a
  // truncated one. A failed ASSERT_TRUE leaves only this helper; the calling test runs on.
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(WriteFileReplacing((dir.Path() + "/Level/AI/" + name).c_str(), bytes));
  }
  // No walkers' graph file left.
  void ClearAI() {
    std::remove((dir.Path() + "/Level/AI/Path2DAI.pth").c_str());
    // Parts are the unnumbered file plus suffixes 1 to 20, the highest number a test here writes.
    // Removing a file that does not exist just fails, and that result is ignored.
    for (int i = 1; i <= 20; ++i)
      std::remove((dir.Path() + "/Level/AI/Path2DAI" + std::to_string(i) + ".pth").c_str());
  }
  // A first argument of -1 reads the level's files, while 0 in Build makes the graph from the map
  // with the given spacing.
  void Load2D(CNodesWorld2D& g) { g.IniNodesWorld(-1, "Level", V(0, 0, 0)); }
  void Build(CNodesWorld2D& g, const Vector3& spacing) { g.IniNodesWorld(0, "Level", spacing); }
  // A room 600 x 500 x 600 (walls 50 thick); with spacing (100, 400, 100)
  // its walkable nodes are 3 x 1 x 3 around the start.
  void SmallRoom() {
    map.AddRoom(V(0, 0, 0), V(600, 500, 600), 50, false);
    map.dummies.emplace("DM_NodeIniAI", V(300, 149, 300));
  }
  // Two rooms parted by a wall whose door (z 100 .. 500) lets one body pass.
  void TwoRoomsAndADoor() {
    map.AddRoom(V(0, 0, 0), V(1500, 500, 600), 50, false);
    // The two blocks fill z 0 to 100 and 500 to 600 of the parting wall, which leaves an opening
    // 400 wide. The only start dummy stands in the left room, at x 300.
    map.solids.push_back({V(700, 0, 0), V(800, 500, 100)});
    map.solids.push_back({V(700, 0, 500), V(800, 500, 600)});
    map.dummies.emplace("DM_NodeIniAI", V(300, 149, 300));
  }

  BoxWorldMap map;
  GraphMap* previous = nullptr;
  float saved[3] = {0, 0, 0};
  int savedShowAI = 0, savedShowNodes = 0;
};

TEST_F(Graph2DTest, LoadReportsItsSizeAndAMissingGraphFallsBackTo155) {
  WriteGraph("Path2DAI.pth", Chain());
  CNodesWorld2D g;
  Load2D(g);
  ASSERT_TRUE(g.IsCreated());
  EXPECT_EQ(g.GetNumPointVis(), 3);
  EXPECT_TRUE(log.Contains("NUM. LINKS BETWEEN POINTS VIS. LOADING GRAPH 2D: 2\n"));
  // Three points take 60 bytes, 20 each, and two links take 16, 8 each; together they give the 76
  // of the next line.
  EXPECT_TRUE(log.Contains("MEMORY USED BY GRAPH 2D: NODES: 60 LINKS: 16 bytes\n"));
  EXPECT_TRUE(log.Contains("TOTAL MEMORY USED BY GRAPH 2D: 76 bytes\n"));
  EXPECT_TRUE(log.Contains("NODES 2D AI LEVEL LOADED.\n\n"));

  // The log is not cleared between the two loads. That does no harm, since the LOADED and NOT
  // LOADED messages do not contain each other.
  std::remove((dir.Path() + "/Level/AI/Path2DAI.pth").c_str());
  CNodesWorld2D none;
  Load2D(none);
  EXPECT_FALSE(none.IsCreated());
  EXPECT_TRUE(log.Contains("NODES 2D AI LEVEL NOT LOADED.\n\n"));
  // Load2D passes a zero spacing, so the 155 comes from the fallback and not from the caller.
  EXPECT_EQ(none.GetSpacing().x, 155);
  EXPECT_EQ(none.GetSpacing().z, 155);
}

TEST_F(Graph2DTest, BadPartsLeaveNoGraph) {
  struct Case {
    const char* what;
    std::function<void()> write;
  };
  const std::vector<uint8_t> chain = EncodePathGraphFile(Chain());
  // Links are written as the position of their target. In the unresolved case the only point is at
  // the origin, so a link to (7, 7, 7) matches nothing. The 21 parts are the unnumbered file and 1
  // to 20, each holding a chain that loads when it is alone.
  const Case cases[] = {
      {"truncated", [&] { WriteBytes("Path2DAI.pth", {chain.begin(), chain.end() - 3}); }},
      {"unresolved link", [&] { WriteGraph("Path2DAI.pth", {{V(0, 0, 0), {V(7, 7, 7)}}}); }},
      {"21 parts",
       [&] {
         WriteGraph("Path2DAI.pth", Chain());
         for (int i = 1; i <= 20; ++i) WriteGraph("Path2DAI" + std::to_string(i) + ".pth", Chain());
       }},
      {"not a number", [&] { WriteGraph("Path2DAI.pth", {{V(NAN, 0, 0), {}}}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the numbered files of the 21 parts case would still be there for the case after
    // it.
    ClearAI();
    c.write();
    // Each case expects the same error prefix, so a line left from the case before would satisfy
    // the check.
    log.Lines().clear();
    CNodesWorld2D g;
    Load2D(g);
    EXPECT_FALSE(g.IsCreated());
    EXPECT_EQ(g.GetNumPointVis(), 0);
    EXPECT_TRUE(log.Contains("ERROR: LoadPathAI - "));
  }
}

TEST_F(Graph2DTest, PartsLoadUpToTheFirstMissingOne) {
  WriteGraph("Path2DAI.pth", Chain());
  WriteGraph("Path2DAI1.pth", {{V(0, 0, 5000), {}}});
  WriteGraph("Path2DAI3.pth", {{V(0, 0, 9000), {}}});
  CNodesWorld2D g;
  Load2D(g);
  // Three points of the chain and one of part 1 make four. Part 2 is missing, so part 3 is not
  // read although its file exists.
  EXPECT_EQ(g.GetNumPointVis(), 4);
  // The chain holds points 0 to 2, so index 3 is the first point of part 1.
  EXPECT_EQ(g.GetPartPointVis(3), 1);
}

TEST_F(Graph2DTest, BuildsAreRefusedWithTheOldFilesKept) {
  SmallRoom();
  WriteGraph("Path2DAI.pth", Chain());
  const std::string before = ReadWholeFile(dir.Path() + "/Level/AI/Path2DAI.pth");
  struct Case {
    const char* what;
    Vector3 spacing;
    std::function<void()> prepare;
    const char* logged;
  };
  // The cases share one map. The loop clears the dummies before each prepare step but not the
  // floor box, so the case that enlarges the box has to stay last. Its box of 2,000,000 x 20,000 x
  // 2,000,000 at spacing 11 gives about 6 x 10^13 nodes, against some 4.3 x 10^9 that fit in 32
  // bits.
  const Case cases[] = {
      {"spacing 10", V(10, 50, 50), [] {}, "outside 10 .. 10000"},
      {"no start dummy", V(100, 400, 100), [&] { map.dummies.clear(); }, "Dummy DM_NodeInitAI no encontrado"},
      {"start outside", V(100, 400, 100), [&] { map.dummies.emplace("DM_NodeIniAI", V(9000, 0, 0)); },
       "lies outside the map box"},
      {"start in the wall", V(100, 400, 100), [&] { map.dummies.emplace("DM_NodeIniAI", V(20, 149, 300)); },
       "Nodo Inicial Incorrecto"},
      {"extra point in the wall", V(100, 400, 100),
       [&] {
         map.dummies.emplace("DM_NodeIniAI", V(300, 149, 300));
         map.dummies.emplace("DM_PointGraph2DAI_1", V(10, 149, 10));
       },
       "Punto Extra Grafo 2D Erroneo"},
      {"nodes past 32 bits", V(11, 11, 11),
       [&] {
         map.dummies.emplace("DM_NodeIniAI", V(300, 149, 300));
         map.floorMin = V(-1e6f, -1e4f, -1e6f);
         map.floorMax = V(1e6f, 1e4f, 1e6f);
       },
       "more than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    map.dummies.clear();
    c.prepare();
    log.Lines().clear();
    CNodesWorld2D g;
    Build(g, c.spacing);
    EXPECT_TRUE(log.Contains(c.logged));
    // Comparing the whole content shows that a refused build has not touched the file, not merely
    // that some file is still there.
    EXPECT_EQ(ReadWholeFile(dir.Path() + "/Level/AI/Path2DAI.pth"), before);
    EXPECT_EQ(g.GetNumPointVis(), 3); // the kept files are read back
  }
  // 11 on one axis and 9999 on another pass the spacing check.
  map.floorMin = V(-50, -50, -50);
  map.floorMax = V(650, 550, 650);
  log.Lines().clear();
  CNodesWorld2D g;
  // Only the absence of the spacing message is checked, so this says nothing about whether such a
  // build succeeds.
  Build(g, V(11, 50, 9999));
  EXPECT_FALSE(log.Contains("outside 10 .. 10000"));
}

TEST_F(Graph2DTest, ARoomOfNineNodesIsOnePointStanding25AboveTheFloor) {
  SmallRoom();
  CNodesWorld2D g;
  Build(g, V(100, 400, 100));
  ASSERT_TRUE(g.IsCreated());
  // This has to be an ASSERT, because the lines below dereference point 0.
  ASSERT_EQ(g.GetNumPointVis(), 1);
  EXPECT_EQ(g.GetPointVis(0)->numLinks, 0);
  EXPECT_TRUE(log.Contains("NUM. LINKS BETWEEN POINTS VIS. 2D: 0\n"));
  EXPECT_NEAR(g.GetPointVis(0)->position.y, 25, 0.01);
  EXPECT_NEAR(g.GetPointVis(0)->position.x, 299, 0.01);
  EXPECT_TRUE(log.Contains("Num. Nodes Trans.: 9\n"));
  EXPECT_GT(ReadWholeFile(dir.Path() + "/Level/AI/InfPath2DAI.pth").size(), 0u);
}

TEST_F(Graph2DTest, TwoRoomsJoinedByADoorGetPointsLinkedBothWays) {
  TwoRoomsAndADoor();
  CNodesWorld2D g;
  Build(g, V(100, 400, 100));
  ASSERT_TRUE(g.IsCreated());
  ASSERT_GE(g.GetNumPointVis(), 2);
  bool left = false, right = false;
  for (int i = 0; i < g.GetNumPointVis(); ++i) {
    const PointOfVisibility& p = *g.GetPointVis(i);
    // A point without links would mean that part of the graph cannot be left, even if both rooms
    // had points.
    EXPECT_GT(p.numLinks, 0);
    (p.position.x < 700 ? left : right) = true;
  }
  EXPECT_TRUE(left && right);
  g.AnalizeGraph();
  // Zero could also mean that nothing was counted, so the verdict AnalizeGraph logs is checked as
  // well.
  EXPECT_EQ(g.OneWayLinkEntries(), 0);
  EXPECT_EQ(g.UnconnectedPoints(), 0);
  EXPECT_TRUE(log.Contains("\nGRAFO CON LINKS CONMUTATIVOS\n"));
}

TEST_F(Graph2DTest, PointSearchesKeepToTheirDistancesUnlessNearestIsAsked) {
  map.AddRoom(V(0, 0, 0), V(4000, 500, 4000), 50, false);
  WriteGraph("Path2DAI.pth", {{V(1200, 25, 0), {}}});
  CNodesWorld2D g;
  Load2D(g);
  ASSERT_TRUE(g.IsCreated());
  int found[4], count;
  // The point is 1200 away and the limit is 1000, so the plain search finds nothing. Asking for
  // the nearest lifts the limit, but not when the minimum of 1500 exceeds the maximum.
  g.GetPointsVis(V(0, 25, 0), found, 4, count, 0, 0, 1000, false, 3);
  EXPECT_EQ(count, 0);
  g.GetPointsVis(V(0, 25, 0), found, 4, count, 0, 0, 1000, true, 3);
  EXPECT_EQ(count, 1);
  g.GetPointsVis(V(0, 25, 0), found, 4, count, 0, 1500, 1000, true, 3); // distMin above distMax
  EXPECT_EQ(count, 0);
}

TEST_F(Graph2DTest, TheNearestPointInSightBeatsANearerOneBehindAWall) {
  map.AddRoom(V(0, 0, 0), V(4000, 500, 4000), 50, false);
  map.solids.push_back({V(1950, 0, 2040), V(2050, 500, 2060)}); // a pane between the walker and the nearer point
  // From the walker at z 2000 the first point is 100 away but behind the pane, and the second is
  // 300 away in the open.
  WriteGraph("Path2DAI.pth", {{V(2000, 25, 2100), {}}, {V(2000, 25, 1700), {}}});
  CNodesWorld2D g;
  Load2D(g);
  Vector3 out;
  ASSERT_TRUE(g.GetNearestPointVis(V(2000, 25, 2000), out));
  EXPECT_EQ(out.z, 1700);
  // A second pane now hides the farther point too. With neither in sight plain distance decides,
  // and the answer changes to z 2100.
  map.solids.push_back({V(1950, 0, 1890), V(2050, 500, 1910)});
  ASSERT_TRUE(g.GetNearestPointVis(V(2000, 25, 2000), out));
  EXPECT_EQ(out.z, 2100);
}

TEST_F(Graph2DTest, CorridorTestsSeeWallsAndSteps) {
  map.AddRoom(V(0, 0, 0), V(4000, 500, 4000), 50, false);
  map.solids.push_back({V(1900, 0, 0), V(2100, 500, 1800)}); // a wall with a way past it beyond z 1800
  // No graph is loaded or built here; the corridor tests are answered from the map alone.
  CNodesWorld2D g;
  EXPECT_TRUE(g.CanGo(V(500, 128, 500), V(1500, 128, 500), 150, 128, nullptr));
  EXPECT_FALSE(g.CanGo(V(500, 128, 500), V(3000, 128, 500), 150, 128, nullptr));
  EXPECT_FALSE(g.CanGo(V(500, 128, 1700), V(3000, 128, 1700), 150, 128, nullptr)); // the body brushes the wall
  // This line passes 500 beyond the wall's end at z 1800, well over the body radius of 150.
  EXPECT_TRUE(g.CanGo(V(500, 128, 2300), V(3000, 128, 2300), 150, 128, nullptr));
  // Straight above: the low line alone decides.
  EXPECT_TRUE(g.CanGo(V(500, 128, 500), V(500, 300, 500), 150, 128, nullptr));
  // Nowhere to stand below: no floor.
  EXPECT_FALSE(g.CanGo(V(500, 128, 500), V(9000, 128, 500), 150, 128, nullptr));
  Vector3 out;
  // With both ends equal this tests a single standing place. At x 1000 the wall face at 1900 is
  // 900 away; at x 1800 it is only 100 away, and the place is refused.
  EXPECT_TRUE(g.CanWalkBetween(V(1000, 149, 1000), V(1000, 149, 1000), 0));
  EXPECT_FALSE(g.CanWalkBetween(V(1800, 149, 1000), V(1800, 149, 1000), 0));
  EXPECT_TRUE(g.IsPosWalkable(1000, 149, 1000, out));
  // The height passed in was 149; the point handed back is set to the low height of the legs.
  EXPECT_NEAR(out.y, CNodesWorld2D::kLegs.lowHeight, 0.01);
}

TEST_F(Graph2DTest, AnalysisCountsOneWayLinksAndLonePoints) {
  map.AddRoom(V(0, 0, 0), V(4000, 500, 4000), 50, false);
  WriteGraph("Path2DAI.pth", {{V(500, 25, 500), {V(1500, 25, 500)}}, {V(1500, 25, 500), {}}, {V(3000, 25, 3000), {}}});
  CNodesWorld2D g;
  Load2D(g);
  g.AnalizeGraph();
  EXPECT_TRUE(log.Contains("NUM. LINKS NO CONMUTATIVOS: 1\n"));
  // The first point has a link out, while the second is only linked to and the third stands alone.
  // The count of 2 therefore covers points with no link of their own.
  EXPECT_TRUE(log.Contains("NUM. NODOS NO CONECTADOS: 2\n"));
  EXPECT_TRUE(log.Contains("\nGRAFO NO COLISIONA CON GEOMETRIA\n"));
  EXPECT_EQ(gvShowNodes2DAI.value, 9);
}

TEST_F(Graph2DTest, WanderingPathsRunFromTheWalkerAndRefuseDepthPast20) {
  map.AddRoom(V(0, 0, 0), V(4000, 500, 4000), 50, false);
  WriteGraph("Path2DAI.pth", {{V(500, 25, 500), {V(1500, 25, 500)}},
                              {V(1500, 25, 500), {V(500, 25, 500), V(2500, 25, 500)}},
                              {V(2500, 25, 500), {V(1500, 25, 500)}}});
  CNodesWorld2D g;
  Load2D(g);
  std::list<Vector3> path;
  int last = -1;
  // Along +x from between the first two points; the dead end turns back.
  ASSERT_TRUE(g.GetPath2D(path, 3, V(1, 0, 0), V(1000, 128, 500), false, last, 150, 128, true));
  const std::vector<Vector3> route(path.begin(), path.end());
  ASSERT_EQ(route.size(), 3u);
  EXPECT_EQ(route[0].x, 1500);
  EXPECT_EQ(route[1].x, 2500);
  EXPECT_EQ(route[2].x, 1500);
  // The last index handed back names the point where the route ends, here the middle one after the
  // turn.
  EXPECT_EQ(g.GetPointVis(last)->position.x, 1500);
  EXPECT_FALSE(g.GetPath2D(path, 21, V(1, 0, 0), V(400, 128, 500), false, last, 150, 128, true));
  // The list still held the three points of the first route, so a refused request must empty it.
  EXPECT_TRUE(path.empty());
}

} // namespace
