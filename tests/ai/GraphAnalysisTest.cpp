// The analysis of the flyers' graph and of its map, and the graph's debug
// view.
#include "ai/BoxWorldMap.h"
#include "ai/GraphFixture.h"
#include "game/engine3d/DebugUtils.h"
#include "support/TempDir.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Runs the graph check, the map analysis and the debug drawing of CNodesWorld against a room made
// in memory, and judges them by return values, captured log, written report and lines drawn. The
// fixture installs its own map through GraphMap::Use, which the world under test then queries, and
// puts the previous one back afterwards. TriangleMap fixes what line tests answer, so the number
// of findings depends on how the analysis filters them and not on geometry. The tests set
// gvShowNodesAI back to 0 because it is global and outlives each of them.
Vector3 V(float x, float y, float z) { return Vector3{x, y, z}; }

// A room whose line tests meet, from any node, either one triangle seen
// from behind or nothing at all.
class TriangleMap : public BoxWorldMap {
public:
  enum Kind { kSameBackFace, kNothing };
  Kind kind = kSameBackFace;
  // With kSameBackFace the answer has the same three corners whatever the ray, so every hit names
  // one triangle; with kNothing it returns before touching hit or t.
  bool LineHitTriangle(const Vector3& from, const Vector3& to, Vector3& hit, MapTriangle& t) override {
    if (kind == kNothing) return false;
    hit = to;
    t.corner[0] = V(100, 200, 300);
    t.corner[1] = V(400, 500, 600);
    t.corner[2] = V(700, 800, 900);
    Vector3 d;
    d.Sub(to, from);
    t.normal.Normalize(d); // facing along the ray: its back is met
    t.flagged = false;
    return true;
  }
  int FloorSector(const Vector3&) override { return 0; }
};

class GraphAnalysisTest : public GraphTest {
protected:
  void SetUp() override {
    GraphTest::SetUp();
    // Use hands back the map that was installed, which TearDown needs in order to restore it.
    previous = GraphMap::Use(&world);
    world.AddRoom(V(0, 0, 0), V(2000, 500, 2000), 50, false);
    world.dummies.emplace("DM_NodeIniAI", V(500, 250, 500));
  }
  void TearDown() override {
    GraphMap::Use(previous);
    GraphTest::TearDown();
  }
  // Gives an empty string when the report cannot be opened, so a missing report fails the text
  // checks instead of stopping the test.
  std::string Report() {
    std::ifstream in(dir.Path() + "/Level/AI/AnalisisMap.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  TriangleMap world;
  GraphMap* previous = nullptr;
};

TEST_F(GraphAnalysisTest, OneWayAndCollidingLinksAreCounted) {
  // A -> B one way; B <-> C through a wall.
  world.solids.push_back({V(1380, 0, 0), V(1420, 500, 2000)});
  WriteGraph("PathAI.pth", {{V(200, 250, 200), {V(1000, 250, 200)}},
                            {V(1000, 250, 200), {V(1800, 250, 200)}},
                            {V(1800, 250, 200), {V(1000, 250, 200)}}});
  CNodesWorld g;
  Load(g);
  EXPECT_FALSE(g.AnalizeGraph());
  EXPECT_TRUE(log.Contains("NUM. LINKS NO CONMUTATIVOS: 1\n"));
  EXPECT_TRUE(log.Contains("NUM. PUNTOS GRAFO COLISION ESC.: 2\n"));
  EXPECT_TRUE(log.Contains("GRAFO CON NODOS CONECTADOS\n"));
  EXPECT_EQ(gvShowNodesAI.value, 9);
  gvShowNodesAI = 0;
}

TEST_F(GraphAnalysisTest, ABackFacingTriangleMetFromManyNodesIsWrittenOnce) {
  CNodesWorld g;
  g.IniNodesWorld(-2, "Level", V(0, 0, 0));
  EXPECT_TRUE(g.RunAnalizeMap(V(100, 100, 100)));
  gvShowNodesAI = 0;
  const std::string report = Report();
  // rfind with position 0 can match only at the very start, so this asks whether the report begins
  // with the heading.
  EXPECT_EQ(report.rfind("PUNTOS TRIANGULOS NORMAL INVERTIDA\n\n", 0), 0u);
  EXPECT_EQ(Count(report, "\nPoint: "), 1);
  EXPECT_NE(report.find("Triang Vert. 1: 1.000\t3.000\t2.000\n"), std::string::npos) << "(x, z, y) / 100";
  // The third corner (700, 800, 900) comes out as 7, 9, 8: divided by 100, with y and z exchanged.
  EXPECT_NE(report.find("Triang Vert. 3: 7.000\t9.000\t8.000\n"), std::string::npos);
  EXPECT_NE(report.find("\n\nESCENARIO CERRADO\n"), std::string::npos);
  EXPECT_TRUE(log.Contains("NUM. TRIANG. NORMAL INVERTIDA: 1\n"));
}

TEST_F(GraphAnalysisTest, RaysThatLeaveTheMapAreWrittenWithZerosUpToAThousand) {
  world.kind = TriangleMap::kNothing;
  // The fixture's solids go first, so that none of its walls stand inside the larger room; its
  // start dummy at (500, 250, 500) stays and lies within the new one.
  world.solids.clear();
  world.AddRoom(V(0, 0, 0), V(3000, 600, 3000), 50, false); // over a thousand nodes
  CNodesWorld g;
  g.IniNodesWorld(-2, "Level", V(0, 0, 0));
  g.RunAnalizeMap(V(100, 100, 100));
  gvShowNodesAI = 0;
  ASSERT_EQ(g.GetFindings().size(), size_t(CNodesWorld::kMaxFindings));
  const std::string report = Report();
  EXPECT_EQ(Count(report, "\nPoint: "), CNodesWorld::kMaxFindings);
  EXPECT_EQ(Count(report, "Triang Vert. 2: 0.000\t0.000\t0.000\n"), CNodesWorld::kMaxFindings);
}

TEST_F(GraphAnalysisTest, BadNodeSizesAreRefused) {
  CNodesWorld g;
  g.IniNodesWorld(-2, "Level", V(0, 0, 0));
  // NaN is tried beside zero and a negative size because every ordered comparison with it is
  // false, so a plain "size <= 0" test would let it pass.
  for (float size : {0.0f, -100.0f, std::nanf("")}) {
    EXPECT_FALSE(g.RunAnalizeMap(V(size, size, size)));
    EXPECT_TRUE(log.Contains("the graph is not built"));
  }
  gvShowNodesAI = 0;
}

struct DrawnLine {
  Vector3 from, to;
  D3DCOLOR colour;
};
// CollectLine receives no context, so it reaches the test's vector through this pointer, which
// must be set before the sink is installed.
std::vector<DrawnLine>* g_lines = nullptr;
void CollectLine(const Vector3& from, const Vector3& to, D3DCOLOR colour) { g_lines->push_back({from, to, colour}); }

TEST_F(GraphAnalysisTest, ViewOneDrawsTheGraphInRed) {
  WriteGraph("PathAI.pth", {{V(0, 0, 0), {V(2000, 0, 0)}}, {V(2000, 0, 0), {V(0, 0, 0)}}});
  CNodesWorld g;
  Load(g);
  std::vector<DrawnLine> lines;
  g_lines = &lines;
  SetDebugLineSink(CollectLine);
  gvShowNodesAI = 1;
  g.DrawDebug();
  gvShowNodesAI = 0;
  // The sink is removed while the vector still exists; a later draw would otherwise append to a
  // destroyed local.
  SetDebugLineSink(nullptr);
  // The link as a red line, and red points (spheres of many red lines).
  auto isLink = [](const DrawnLine& l) { return l.colour == 0xFF0000 && l.from.x == 0 && l.to.x == 2000; };
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), isLink));
  EXPECT_GT(std::count_if(lines.begin(), lines.end(), [](const DrawnLine& l) { return l.colour == 0xFF0000; }), 8);
}

} // namespace
