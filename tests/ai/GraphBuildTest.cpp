// Building the 3D path graph from a map's collision: a map of solid boxes
// stands in for the level's.
#include "ai/BoxWorldMap.h"
#include "ai/GraphFixture.h"
#include "ai/GraphPoints.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Builds path graphs from maps of solid boxes and checks the result in memory, in the saved files
// and after loading back. Each test furnishes a map with rooms, walls and named dummies, then
// calls Build, which passes a node radius and a spacing to IniNodesWorld. Radius 0 covers the
// whole map from the start dummy, and a positive radius works around the camera. ExpectSoundGraph
// then walks the finished links using the same map for its collision tests. Refused builds are run
// against a graph already on disk, which has to survive them.
constexpr float kIndoorShip = 131;

class GraphBuildTest : public GraphTest {
protected:
  void SetUp() override {
    GraphTest::SetUp();
    previous = GraphMap::Use(&world);
  }
  void TearDown() override {
    GraphMap::Use(previous);
    GraphTest::TearDown();
  }

  // Two halves of a room 2000 x 500 x 2000 parted by a wall that leaves a
  // way round at its far end, and the map's start in the first half.
  static void ClosedRoom(BoxWorldMap& map, bool open = false) {
    map.AddRoom(V(0, 0, 0), V(2000, 500, 2000), 50, open);
    // The wall covers z 0 to 1400 of a room 2000 deep, leaving a passage 600 wide from z 1400 to
    // 2000. The start dummy at x 500 is on the low side, so points beyond x 1020 can be reached
    // only through that passage.
    map.solids.push_back({V(980, 0, 0), V(1020, 500, 1400)});
    map.dummies.emplace("DM_NodeIniAI", V(500, 250, 500));
  }
  void Build(CNodesWorld& g, int numNodesRadius, float spacing) {
    g.IniNodesWorld(numNodesRadius, "Level", V(spacing, spacing, spacing));
  }
  std::string FileBytes(const char* name) { return ReadWholeFile(dir.Path() + "/Level/AI/" + name); }

  BoxWorldMap world;
  GraphMap* previous = nullptr;
};

// Every link has its way back and is clear for the ship; every point is
// reached from the first.
void ExpectSoundGraph(const CNodesWorld& g, BoxWorldMap& map, float ship) {
  // Walks breadth first from point 0, so the graph must hold at least one point.
  const PathGraphPoints& points = g.Points();
  std::vector<bool> reached(points.points.size(), false);
  std::vector<int> queue{0};
  reached[0] = true;
  // Goes by index because the body appends to the queue, which may reallocate it and invalidate
  // iterators.
  for (size_t i = 0; i < queue.size(); ++i) {
    const PointOfVisibility& p = points.points[size_t(queue[i])];
    for (int j = 0; j < p.numLinks; ++j) {
      const int q = points.LinksOf(p)[j];
      const PointOfVisibility& back = points.points[size_t(q)];
      // Looks for the current point among the neighbour's own links; reaching the end of that list
      // means the way back is missing.
      EXPECT_NE(std::find(points.LinksOf(back), points.LinksOf(back) + back.numLinks, queue[i]),
                points.LinksOf(back) + back.numLinks);
      EXPECT_FALSE(map.SphereHits(p.position, back.position, ship));
      // Marked when queued rather than when visited, so a point enters the queue once even if
      // several neighbours lead to it. That lets the queue's final size stand for the number of
      // points reached.
      if (!reached[size_t(q)]) reached[size_t(q)] = true, queue.push_back(q);
    }
  }
  EXPECT_EQ(queue.size(), points.points.size());
}

TEST_F(GraphBuildTest, AClosedMapIsBuiltSavedAndLoadedBack) {
  ClosedRoom(world);
  CNodesWorld g;
  Build(g, 0, 100);
  ASSERT_TRUE(g.IsCreated());
  ASSERT_NE(g.GetGrid(), nullptr);
  EXPECT_TRUE(log.Contains("NODES 3D AI LEVEL LOADED.\n"));
  EXPECT_TRUE(log.Contains("NUM. POINTS OF VISIBILITY EXTRA MAP: 0\n"));
  ASSERT_GT(g.GetNumPointVis(), 2);
  ExpectSoundGraph(g, world, kIndoorShip);
  bool first = false, second = false;
  // Points on both sides of the wall show that the flood found the passage.
  for (const PointOfVisibility& p : g.Points().points) {
    first = first || p.position.x < 980;
    second = second || p.position.x > 1020;
  }
  EXPECT_TRUE(first && second);

  // The information file: the spacing and the generation box, the map's box
  // grown by a node and the margin.
  const std::string info = FileBytes("InfPathAI.pth");
  // Nine floats of four bytes: three for the spacing, then the low and the high corner of the box.
  ASSERT_EQ(info.size(), 36u);
  float values[9];
  std::memcpy(values, info.data(), 36);
  EXPECT_EQ(values[0], 100.0f);
  // The low x is 0 - 50 - 100 - 1 = -151, from the room's edge, the 50 given to AddRoom, one node
  // and the margin. The high y is likewise 500 + 50 + 100 + 1 = 651.
  EXPECT_FLOAT_EQ(values[3], -151.0f);
  EXPECT_FLOAT_EQ(values[7], 651.0f);

  CNodesWorld loaded;
  Load(loaded);
  EXPECT_EQ(loaded.GetNumPointVis(), g.GetNumPointVis());
}

TEST_F(GraphBuildTest, ARefusedOrFailedBuildKeepsTheFilesThereWere) {
  // Each case starts from the closed room and spoils one thing, named by its label, and logged is
  // the text that tells this refusal from the others.
  struct Case {
    const char* name;
    std::function<void(BoxWorldMap&)> map;
    int numNodesRadius;
    float spacing;
    const char* logged;
  } cases[] = {
      {"open map", [](BoxWorldMap& m) { ClosedRoom(m, true); }, 0, 100, "ERROR AI: ESCENARIO ABIERTO!.\n"},
      {"no start dummy",
       [](BoxWorldMap& m) {
         ClosedRoom(m);
         m.dummies.clear();
       },
       0, 100, "ERROR AI: Dummy DM_NodeInitAI no encontrado.\n"},
      {"spacing too small", [](BoxWorldMap& m) { ClosedRoom(m); }, 0, 10, "the graph is not built"},
      {"spacing not a number", [](BoxWorldMap& m) { ClosedRoom(m); }, 0, NAN, "the graph is not built"},
      {"start outside the map",
       [](BoxWorldMap& m) {
         ClosedRoom(m);
         m.dummies.find("DM_NodeIniAI")->second = V(5000, 250, 500);
       },
       0, 100, "lies outside the map box"},
      {"start in the floor",
       [](BoxWorldMap& m) {
         ClosedRoom(m);
         // At y 40 the start is nearer to the floor at y 0 than the indoor ship size of 131.
         m.dummies.find("DM_NodeIniAI")->second = V(500, 40, 500);
       },
       0, 100, "Nodo Inicial Incorrecto"},
      {"extra point in a wall",
       [](BoxWorldMap& m) {
         ClosedRoom(m);
         // x 1000 lies inside the parting wall, which spans 980 to 1020 at this z.
         m.dummies.emplace("DM_PointGraph3DAI01", V(1000, 250, 500));
       },
       0, 100, "Punto Extra Grafo 3D Erroneo: 1000.000000 250.000000 500.000000\n"},
      {"too many nodes",
       [](BoxWorldMap& m) {
         ClosedRoom(m);
         // The camera is supplied so that the refusal comes from the node count and not from a
         // missing camera.
         m.hasCamera = true;
         m.camera = V(500, 250, 500);
       },
       1000000, 100, "more than 2147483647"},
      {"no camera", [](BoxWorldMap& m) { ClosedRoom(m); }, 3, 100, "player 0 has no camera"},
  };
  // A valid three-point graph is saved first; its bytes and its point count are what each refused
  // build must leave in place.
  WriteGraph("PathAI.pth", Chain());
  const std::string old = FileBytes("PathAI.pth");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxWorldMap map;
    c.map(map);
    GraphMap::Use(&map);
    // Emptied for each case, so a message logged by an earlier one cannot satisfy the check.
    log.Lines().clear();
    CNodesWorld g;
    Build(g, c.numNodesRadius, c.spacing);
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_EQ(FileBytes("PathAI.pth"), old);
    EXPECT_EQ(g.GetNumPointVis(), 3);
  }
  // Empty contents stand for a file that was not written: no refused build got as far as saving
  // its information file.
  EXPECT_EQ(FileBytes("InfPathAI.pth"), "");
}

TEST_F(GraphBuildTest, OutdoorsTheFloodMayLeaveThroughTheSky) {
  // The base fixture saved this global in SetUp and restores it in TearDown.
  gvIsMapOutDoor = 1;
  world.AddRoom(V(0, 0, 0), V(20000, 5000, 20000), 500, true);
  world.dummies.emplace("DM_NodeIniAI", V(5000, 2000, 5000));
  world.dummies.emplace("DM_Atmosphere", V(0, 4000, 0));
  world.dummies.emplace("DM_MapTop", V(0, 4000, 0));
  CNodesWorld g;
  Build(g, 0, 1000);
  ASSERT_TRUE(g.IsCreated());
  EXPECT_FALSE(log.Contains("ESCENARIO ABIERTO"));
  ExpectSoundGraph(g, world, 751);
}

TEST_F(GraphBuildTest, AnExtraPointLinksOnlyToPointsItReaches) {
  ClosedRoom(world);
  // The pocket begins 3000 beyond the main room and is closed on its own, so the extra point at
  // its centre has nothing it can link to.
  world.AddRoom(V(5000, 0, 0), V(5600, 500, 600), 50, false);
  world.dummies.emplace("DM_PointGraph3DAI01", V(1500, 250, 1700));
  world.dummies.emplace("DM_PointGraph3DAI02", V(5300, 250, 300)); // alone in a closed pocket
  CNodesWorld g;
  Build(g, 0, 100);
  ASSERT_TRUE(g.IsCreated());
  EXPECT_TRUE(log.Contains("NUM. POINTS OF VISIBILITY EXTRA MAP: 2\n"));
  int room = -1, pocket = -1;
  for (int i = 0; i < g.GetNumPointVis(); ++i) {
    // Points are found by position, so the test does not depend on where the build places extra
    // points in its numbering.
    if (Vector3::Equal(g.GetPointVis(i)->position, V(1500, 250, 1700))) room = i;
    if (Vector3::Equal(g.GetPointVis(i)->position, V(5300, 250, 300))) pocket = i;
  }
  ASSERT_GE(room, 0);
  ASSERT_GE(pocket, 0);
  EXPECT_GT(g.GetPointVis(room)->numLinks, 0);
  EXPECT_EQ(g.GetPointVis(pocket)->numLinks, 0);
}

TEST_F(GraphBuildTest, ABuildAroundTheCameraNeedsNoClosedMap) {
  // The same open room is refused when the radius is 0.
  ClosedRoom(world, true);
  world.hasCamera = true;
  world.camera = V(500, 250, 500);
  CNodesWorld g;
  Build(g, 3, 100);
  ASSERT_TRUE(g.IsCreated());
  for (const PointOfVisibility& p : g.Points().points) {
    // Three nodes of 100 plus half a node make 350, so 351 leaves a margin of 1 for rounding.
    EXPECT_LT(std::fabs(p.position.x - 500), 351);
    EXPECT_LT(std::fabs(p.position.y - 250), 351);
  }
  Vector3 nearest;
  EXPECT_TRUE(g.GetNearestPointVis(world.camera, nearest));
}

} // namespace
