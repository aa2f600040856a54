/*
 * Exercises a CNodesWorld loaded from small path files that each test writes first. The load reads
 * numbered parts, builds the grid and logs a report, and the point, route and cone searches then
 * run over the result. Those searches need a loaded graph to find anything, while the passage and
 * corner tests at the end depend only on an installed line test. The cell grid is also checked
 * alone, on its edges.
 */
#include "ai/GraphPoints.h"
#include "ai/GraphFixture.h"

#include <cmath>

namespace {

using NodesWorldTest = GraphTest;

TEST_F(NodesWorldTest, LoadsTheLevelGraphWithItsGridAndReport) {
  WriteGraph("PathAI.pth", Chain());
  CNodesWorld g;
  Load(g);
  ASSERT_TRUE(g.IsCreated());
  ASSERT_EQ(g.GetNumPointVis(), 3);
  ASSERT_NE(g.GetGrid(), nullptr);
  EXPECT_TRUE(log.Contains("NUM. LINKS BETWEEN POINTS VIS. LOADING GRAPH 3D: 2\n"));
  // The sizes follow from the chain: three nodes of 20 bytes give 60, and four one-way links of 4
  // bytes give 16.
  EXPECT_TRUE(log.Contains("MEMORY USED BY GRAPH 3D: NODES: 60 LINKS: 16 bytes\n"));
  EXPECT_TRUE(log.Contains("TOTAL MEMORY USED BY GRAPH 3D: 76 bytes\n"));
  EXPECT_TRUE(log.Contains("NODES 3D AI LEVEL LOADED.\n\n"));
}

// Numbering must be unbroken: PathAI2.pth is absent, so PathAI3.pth is never reached and the total
// is 3 + 1 = 4 points. Point 3 is the first of part 1, and index 4 lies past the end.
TEST_F(NodesWorldTest, PartsAreReadUpToTheFirstMissingNumber) {
  WriteGraph("PathAI.pth", Chain());
  WriteGraph("PathAI1.pth", {{V(5000, 0, 0), {}}});
  WriteGraph("PathAI3.pth", {{V(9000, 0, 0), {}}});
  CNodesWorld g;
  Load(g);
  ASSERT_EQ(g.GetNumPointVis(), 4);
  EXPECT_EQ(g.Points().partStarts.size(), 2u);
  EXPECT_EQ(g.GetPartPointVis(2), 0);
  EXPECT_EQ(g.GetPartPointVis(3), 1);
  EXPECT_EQ(g.GetPartPointVis(4), -1);
  const int mixed[] = {0, 3}, same[] = {0, 1, 2};
  EXPECT_EQ(g.GetCommonPart(mixed, 2), -1);
  EXPECT_EQ(g.GetCommonPart(same, 3), 0);
}

TEST_F(NodesWorldTest, AMissingOrDamagedFileLeavesTheLevelWithoutAGraph) {
  CNodesWorld g;
  Load(g);
  EXPECT_FALSE(g.IsCreated());
  EXPECT_TRUE(log.Contains("NODES 3D AI LEVEL NOT LOADED.\n\n"));
  EXPECT_EQ(g.GetSpacing().x, 130.0f);

  WriteGraph("PathAI.pth", Chain());
  // One bad part discards everything: part 0 is good by itself, yet no point of it remains after
  // this load.
  WriteGraph("PathAI1.pth", {{V(1, 1, 1), {V(0, 0, 0)}}}); // links into part 0
  Load(g);
  EXPECT_FALSE(g.IsCreated());
  EXPECT_EQ(g.GetNumPointVis(), 0);
  EXPECT_TRUE(log.Contains("a link names no point of its part"));

  // The count starts at -1 so that the 0 below proves the search wrote it, even without a graph.
  int found[7], count = -1;
  g.GetPointsVis(V(0, 0, 0), found, 7, count, 0, 0, 1000, true, 2);
  EXPECT_EQ(count, 0);
  Vector3 out;
  EXPECT_FALSE(g.GetNearestPointVis(V(0, 0, 0), out));
  EXPECT_FALSE(g.RandomPointOnLinks(0, 100, out));
}

TEST_F(NodesWorldTest, PointSearchesKeepStrictlyInsideTheirWindow) {
  // Points at 500 and 1000 along x from the origin, and one at 300 along z.
  WriteGraph("PathAI.pth", {{V(500, 0, 0), {}}, {V(1000, 0, 0), {}}, {V(0, 0, 300), {}}});
  CNodesWorld g;
  Load(g);
  ASSERT_TRUE(g.IsCreated());
  struct Case {
    float distMin, distMax;
    bool flag;
    int expected;
  } cases[] = {
      {0, 2000, false, 3}, {300, 2000, false, 2}, {0, 500, false, 1}, {500, 1000, false, 0},
      {400, 999, false, 1}, {1000, 1001, false, 0}, {0, 100, false, 0}, {600, 600, false, 0},
  };
  // Both ends of the window are excluded: 500 to 1000 misses the points at exactly those
  // distances, while 400 to 999 takes the one at 500.
  for (const Case& c : cases) {
    int found[7], count = -1;
    g.GetPointsVis(V(0, 0, 0), found, 7, count, 0, c.distMin, c.distMax, c.flag, 3);
    EXPECT_EQ(count, c.expected) << c.distMin << ".." << c.distMax << " flag " << c.flag;
  }
  int found[7], count = -1;
  g.GetPointsVis(V(0, 0, 0), found, 7, count, 0, 0, 100, true, 3);
  EXPECT_GT(count, 0) << "with flag 1 the search grows past distMax until it finds points";
  g.GetPointsVis(V(0, 0, 0), found, 7, count, 0, 700, 600, false, 3);
  EXPECT_EQ(count, 0) << "an inverted window finds nothing";
  g.GetPointsVis(V(NAN, 0, 0), found, 7, count, 0, 0, 600, false, 3);
  EXPECT_EQ(count, 0) << "a position that is not a number finds nothing";
  // Widening is on here, yet the search must still end with nothing, because the start has no
  // cell.
  g.GetPointsVis(V(1e9f, 0, 0), found, 7, count, 0, 0, 600, true, 3);
  EXPECT_EQ(count, 0) << "a position outside the grid finds nothing";
}

TEST_F(NodesWorldTest, AWanderingRouteTurnsBackAtADeadEnd) {
  WriteGraph("PathAI.pth", Chain());
  CNodesWorld g;
  Load(g);
  ASSERT_TRUE(g.IsCreated());
  std::list<Vector3> path;
  int current = -1;
  ASSERT_TRUE(g.GetPath(path, 4, V(-1, 0, 0), V(10, 0, 0), false, current, 50, false));
  const std::vector<Vector3> got(path.begin(), path.end());
  // The last point of the chain links only to the middle one, so the route has to step back
  // through (1000, 0, 0) to fill its four places.
  const std::vector<Vector3> expected = {V(1000, 0, 0), V(1000, 0, 1000), V(1000, 0, 0), V(0, 0, 0)};
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(Vector3::Equal(got[i], expected[i])) << i;
  // The index returned is that of (1000, 0, 0), although the route ends at (0, 0, 0).
  EXPECT_EQ(current, 1);

  ASSERT_TRUE(g.GetPath(path, 1, V(-1, 0, 0), V(10, 0, 0), false, current, 50, false));
  EXPECT_EQ(path.size(), 1u);
  // A refused length also empties the list, so the one-point route from the call before must not
  // survive.
  EXPECT_FALSE(g.GetPath(path, 21, V(-1, 0, 0), V(10, 0, 0), false, current, 50, false));
  EXPECT_TRUE(path.empty());
}

// The offset to (1000, 0, 1000) is (1100, 0, 1000), which is atan(1.1) = 0.83 rad from +z and
// about 1487 long. The other two points lie at a right angle to it.
TEST_F(NodesWorldTest, AConeSearchTakesOnlyPointsWithinItsAngle) {
  WriteGraph("PathAI.pth", Chain());
  CNodesWorld g;
  Load(g);
  Vector3 out;
  // From (-100, 0, 0) only C lies within 0.9 rad of +z.
  ASSERT_TRUE(g.GetPointVisInCone(out, V(-100, 0, 0), 0, 2000, 0, V(0, 0, 1), 0.9f));
  EXPECT_TRUE(Vector3::Equal(out, V(1000, 0, 1000)));
  EXPECT_FALSE(g.GetPointVisInCone(out, V(-100, 0, 0), 0, 2000, 0, V(0, -1, 0), 0.9f));
}

TEST(GridElementsTest, APositionOnTheMaximumFaceFilesInTheLastCell) {
  // The maximum corner comes first, then the minimum. Cells are 100 wide, so 300 / 100 would give
  // index 3, one too many, and the face is filed under 2 instead.
  cGridElements<int> grid(Vector3{300, 300, 300}, Vector3{0, 0, 0}, 3, 3, 3);
  ASSERT_TRUE(grid.Insert(Vector3{300, 300, 300}, 7));
  int c[3];
  ASSERT_TRUE(grid.GetCoords(Vector3{300, 300, 300}, c));
  EXPECT_EQ(c[0], 2);
  ASSERT_NE(grid.GetCellAt(2, 2, 2), nullptr);
  EXPECT_EQ(grid.GetCellAt(2, 2, 2), grid.GetCell(Vector3{300, 300, 300}));
  EXPECT_EQ(grid.GetCellAt(0, 0, 0), nullptr);
  EXPECT_FALSE(grid.Insert(Vector3{300.5f, 0, 0}, 8));
  EXPECT_FALSE(grid.Insert(Vector3{NAN, 0, 0}, 8));
  EXPECT_FALSE((cGridElements<int>(Vector3{0, 0, 0}, Vector3{1, 0, 0}, 1, 1, 1).IsValid()));
}

// Kept outside the test because the callback captures nothing; it must be zeroed before each
// measured call.
int g_lineTests = 0;
// False means the way is clear, so the checks under test run on to their full number of lines.
bool CountingLineTest(const Vector3&, const Vector3&) {
  ++g_lineTests;
  return false;
}

TEST_F(NodesWorldTest, PassageAndCornerTestsMakeTheirLineTests) {
  CNodesWorld g;
  CNodesWorld::SetLineTest(CountingLineTest);
  for (int mode : {0, 1}) {
    g_lineTests = 0;
    EXPECT_TRUE(g.CanGo(V(0, 0, 0), V(1000, 0, 0), 100, 100, nullptr, mode));
    EXPECT_EQ(g_lineTests, mode == 1 ? 8 : 9);
  }
  g_lineTests = 0;
  // Equal ends give no direction from which to derive the sides of the passage.
  EXPECT_TRUE(g.CanGo(V(5, 5, 5), V(5, 5, 5), 100, 100, nullptr, 0)) << "equal ends fall back to a fixed side";
  EXPECT_EQ(g_lineTests, 9);
  g_lineTests = 0;
  EXPECT_TRUE(g.CanTurnCorner(V(0, 0, 0), V(1000, 0, 0), V(1000, 0, 1000), 100, 100, 0, nullptr));
  EXPECT_EQ(g_lineTests, 3);
  CNodesWorld::SetLineTest([](const Vector3&, const Vector3&) { return true; });
  EXPECT_FALSE(g.CanGo(V(0, 0, 0), V(1000, 0, 0), 100, 100, nullptr, 0));
  EXPECT_FALSE(g.CanTurnCorner(V(0, 0, 0), V(1000, 0, 0), V(1000, 0, 1000), 100, 100, 1, nullptr));
}

} // namespace
