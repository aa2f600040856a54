// The sample level's path graphs against the sample map's collision: the
// flyers' graph kept in the data is what a build makes of the map, its links
// are clear for a ship, and a search over it finds its way round the glass
// pane; the walkers' graph joins the rooms through the doorway on links a
// sample walker can go.
#include "ai/GraphPoints.h"
#include "game/ai/Paths/AStar.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/ai/Paths/NodesWorld2D.h"
#include "game/engine3d/DebugUtils.h"
#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/world/Mundo.h"
#include "game/engine3d/world/WorldDummy.h"
#include "game/filesys/Packs.h"
#include "game/world/WorldGVars.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr char kLevel[] = "Levels/Menu";

// The sample map as the level has it; player 0's camera is wherever the
// test puts it.
class SampleGraphTest : public ::testing::Test {
protected:
  struct CameraAt : GraphMap {
    Vector3 at{0, 0, 0};
    bool CameraPosition(Vector3& position) override {
      position = at;
      return true;
    }
  };

  void SetUp() override {
    const std::string levels = std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/Levels";
    std::filesystem::copy(levels, dir.File("Levels"), std::filesystem::copy_options::recursive);
    OpenPackFile("Data", "", 0);
    gMundo = new CMundo;
    gMundo->LoadFloor("Levels/Menu/Map/Map3D.m3d", Vector3{1, 1, 1});
    savedOutdoor = gvIsMapOutDoor.value;
    gvIsMapOutDoor = 0;
  }
  void TearDown() override {
    GraphMap::Use(nullptr);
    gvIsMapOutDoor = savedOutdoor;
    delete gMundo;
    gMundo = nullptr;
    DeleteSectors();
    ClosePacks();
  }
  std::string AIFile(const char* name) { return ReadWholeFile(dir.File(std::string(kLevel) + "/AI/" + name)); }
  // A build around a camera in a room's middle, as the data's generator
  // makes it.
  void BuildAround(CNodesWorld& g, float x) {
    camera.at = V(x, 150, 500);
    GraphMap::Use(&camera);
    g.IniNodesWorld(10, kLevel, V(96, 13, 48));
    GraphMap::Use(nullptr);
  }

  ScopedTempDir dir;
  LogCapture log;
  CameraAt camera;
  int savedOutdoor = 1;
};

TEST_F(SampleGraphTest, TheKeptGraphIsWhatABuildMakesOfTheMap) {
  const std::string roomA = AIFile("PathAI.pth"), roomB = AIFile("PathAI1.pth");
  ASSERT_FALSE(roomA.empty());
  ASSERT_FALSE(roomB.empty());
  CNodesWorld g;
  BuildAround(g, 1500);
  EXPECT_EQ(AIFile("PathAI.pth"), roomB) << "the sample map changed: run tools/datagen/make_sample_graph.sh";
  BuildAround(g, 500);
  EXPECT_EQ(AIFile("PathAI.pth"), roomA) << "the sample map changed: run tools/datagen/make_sample_graph.sh";
  ASSERT_TRUE(g.IsCreated());
  EXPECT_EQ(g.Points().partStarts.size(), 2u);
}

TEST_F(SampleGraphTest, EveryLinkIsClearForAShipAndASearchGoesRoundTheGlassPane) {
  CNodesWorld g;
  g.IniNodesWorld(-1, kLevel, V(0, 0, 0));
  ASSERT_TRUE(g.IsCreated());
  const PathGraphPoints& points = g.Points();
  for (const PointOfVisibility& p : points.points)
    for (int j = 0; j < p.numLinks; ++j) {
      const Vector3& q = points.points[size_t(points.LinksOf(p)[j])].position;
      EXPECT_FALSE(WorldSphereCollisionTest(&p.position, &q, gvRadiusShipGraph.value - 1, nullptr, nullptr));
    }

  // Across the glass pane of the second room (x = 1500, z = 700 .. 900).
  cAStar search(&g);
  std::list<Vector3> path;
  bool found = false, ok = false;
  int pass = -1;
  search.FindPath(path, V(1300, 150, 850), V(1700, 150, 850), 50, 50, 0, found, ok, pass);
  // The goal is not seen from the start: the route goes by a point of the
  // graph that sees it past the pane's end.
  EXPECT_TRUE(found);
  ASSERT_EQ(path.size(), 2u);
  EXPECT_TRUE(Vector3::Equal(path.front(), V(1300, 150, 850)));
  EXPECT_LT(path.back().z, 700);
  EXPECT_GT(search.ClosedCount(), 0);

  // The HUD's view of the search: its points, start and goal.
  static int lines;
  lines = 0;
  SetDebugLineSink([](const Vector3&, const Vector3&, D3DCOLOR) { ++lines; });
  const int saved = gvShowAStarAI.value;
  gvShowAStarAI = 3;
  search.DrawInfo();
  gvShowAStarAI = saved;
  SetDebugLineSink(nullptr);
  EXPECT_GT(lines, 0);
}

TEST_F(SampleGraphTest, TheWalkersGraphJoinsTheRoomsOnLinksASampleWalkerCanGo) {
  CNodesWorld2D g;
  g.IniNodesWorld(-1, kLevel, V(0, 0, 0));
  ASSERT_TRUE(g.IsCreated());
  // The sample walkers' body radius (35) with room to spare, their height.
  const float radius = 40, height = 95;
  const PathGraphPoints& points = g.Points();
  // Points reached from the first one along the links.
  std::vector<bool> reached(points.points.size(), false);
  std::vector<size_t> open{0};
  reached[0] = true;
  bool acrossTheDoorway = false;
  while (!open.empty()) {
    const PointOfVisibility& p = points.points[open.back()];
    open.pop_back();
    for (int j = 0; j < p.numLinks; ++j) {
      const size_t k = size_t(points.LinksOf(p)[j]);
      const Vector3& q = points.points[k].position;
      EXPECT_TRUE(g.CanGo(p.position, q, radius, height, nullptr))
          << p.position.x << " " << p.position.z << " -> " << q.x << " " << q.z;
      const PointOfVisibility& back = points.points[k];
      const int32_t* links = points.LinksOf(back);
      EXPECT_NE(std::find(links, links + back.numLinks, int32_t(&p - points.points.data())), links + back.numLinks)
          << "one-way link from " << p.position.x << " " << p.position.z;
      acrossTheDoorway = acrossTheDoorway || (p.position.x < 1000) != (q.x < 1000);
      if (!reached[k]) open.push_back(k);
      reached[k] = true;
    }
  }
  EXPECT_TRUE(acrossTheDoorway);
  EXPECT_EQ(std::count(reached.begin(), reached.end(), false), 0) << "every point is reached";
}

TEST_F(SampleGraphTest, AWholeMapBuildFindsTheRoomsOpenToTheSkyAndKeepsTheGraph) {
  const std::string kept = AIFile("PathAI.pth");
  gMundo->AddDummy(WorldDummy::FromValues("DM_NodeIniAI", V(500, 150, 500), V(0, 0, 0)));
  CNodesWorld g;
  g.IniNodesWorld(0, kLevel, V(100, 100, 100));
  EXPECT_TRUE(log.Contains("ERROR AI: ESCENARIO ABIERTO!.\n"));
  EXPECT_EQ(AIFile("PathAI.pth"), kept);
  EXPECT_TRUE(g.IsCreated());
}

} // namespace
