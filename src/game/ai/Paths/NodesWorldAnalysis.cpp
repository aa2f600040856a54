// The checks a level maker runs on the flyers' graph and its map: the map
// analysis floods the map as a build would and reports the triangles rays
// meet from behind and the places where rays leave the map; the graph
// analysis finds links through the map, points without links and one-way
// links. The debug views draw the graph, the node states of the last build
// and these findings.
#include "game/ai/Paths/GraphBuilder.h"
#include "game/ai/Paths/GraphMap.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/engine3d/DebugUtils.h"
#include "game/global/Log.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

// Both analyses set this to 1 together with a view number in gvShowNodesAI: 7 after the map
// analysis, 9 after the graph analysis.
extern GVarInt gvShowAI;

namespace {

// Limit for the dot product of a triangle's unit normal and the unit direction back along the ray.
// Values from 0 down to just above -0.1 are triangles met nearly edge-on, and they are not
// reported.
constexpr float kBackFacing = -0.1f;

// Report positions are in metres with y and z swapped.
void AppendPosition(std::string& out, const char* format, const Vector3& p) {
  // The format must hold exactly three floating-point conversions. A longer line is cut to the
  // buffer, not written past it.
  char line[160];
  // The point (100, 250, 300) is written as 1.000, 3.000, 2.500.
  std::snprintf(line, sizeof line, format, double(p.x / 100), double(p.z / 100), double(p.y / 100));
  out += line;
}

void NodeBox(const Vector3& centre, const Vector3& half, D3DCOLOR colour) {
  Vector3 lo, hi;
  lo.Sub(centre, half);
  hi.Add(centre, half);
  DebugBox(lo, hi, colour);
}

// The cell edges of the element grid across its floor and its top.
void DrawGridCells(const cGridElements<int>& grid) {
  int n[3];
  grid.GetNumDiv(n);
  const Vector3& lo = grid.GetMin();
  const Vector3& size = grid.GetCellSize();
  // The far edges come from the cell count times the cell size, so the lines end exactly on the
  // last cell.
  const float hiX = lo.x + float(n[0]) * size.x, hiZ = lo.z + float(n[2]) * size.z;
  for (float y : {lo.y, lo.y + float(n[1]) * size.y}) {
    // The loop runs to n inclusive because n cells have n + 1 edges: 4 cells need 5 lines.
    for (int i = 0; i <= n[0]; ++i) {
      const float x = lo.x + float(i) * size.x;
      DebugLine(Vector3{x, y, lo.z}, Vector3{x, y, hiZ}, 0x00FF00);
    }
    for (int k = 0; k <= n[2]; ++k) {
      const float z = lo.z + float(k) * size.z;
      DebugLine(Vector3{lo.x, y, z}, Vector3{hiX, y, z}, 0x00FF00);
    }
  }
}

} // namespace

using namespace graphgeom;

// Returns a reference to the stored list, so its contents change with the next build. A state
// outside 0 to 6 gives a shared empty list. GetInfNodes fills states 0, 3, 4, 5 and 6 only.
const std::vector<Vector3>& CNodesWorld::GetNodeList(int state) const {
  static const std::vector<Vector3> none;
  return state >= 0 && state < 7 ? nodeLists[state] : none;
}

// Runs the analysis through IniNodesWorld and reads the outcome from members: analysedOpen,
// findings, pointsOutOfSector and report. True needs a report that is not empty and a map not
// found open; AnalizeMap empties the report when the start node is refused or the file cannot be
// written.
bool CNodesWorld::RunAnalizeMap(const Vector3& size) {
  if (levelFolder.empty()) {
    LogError("ERROR AI: the map analysis needs the level's folder (OAI.IniAI first).\n");
    return false;
  }
  gvShowNodesAI = 7;
  gvShowAI = 1;
  // The flag is up only during the IniNodesWorld call below. The size is kept after it because
  // view 7 draws the node boxes with it.
  analysing = true;
  analysisSize = size;
  // Results of an earlier run must go first: old findings would count towards the limit and hide
  // equal new ones as duplicates.
  analysedOpen = false;
  findings.clear();
  pointsOutOfSector.clear();
  collidingLinks.clear();
  report.clear();
  IniNodesWorld(0, "", size);
  analysing = false;
  if (analysedOpen) LogError("ESCENARIO ABIERTO!\n");
  else LogPrint("\nESCENARIO CERRADO\n");
  if (!findings.empty()) LogError("\nNUM. TRIANG. NORMAL INVERTIDA: %d\n", int(findings.size()));
  else LogPrint("\nNUM. TRIANG. NORMAL INVERTIDA: %d\n", 0);
  if (!pointsOutOfSector.empty())
    LogError("\nNUM. PUNTOS EN SECTORES INCORRECTOS: %d\n", int(pointsOutOfSector.size()));
  else
    LogPrint("\nSECTORES CORRECTOS\n");
  return !report.empty() && !analysedOpen;
}

// Checks the start node, floods the map with ExamineNode called for the nodes taken, then writes
// the report. The report text grows inside AddAnalysisTriangle while the flood runs, so the
// heading has to be set before it.
bool CNodesWorld::AnalizeMap(const GraphBuildSettings& built) {
  GraphMap& map = GraphMap::Current();
  report = "PUNTOS TRIANGULOS NORMAL INVERTIDA\n\n";
  Vector3 half, lo, hi;
  // The start node is a whole box, not a point. With a spacing of 100 and a start at x = 40 in a
  // box beginning at x = 0, its low side is at -10 and the start is refused.
  half.Scale(built.spacing, 0.5f);
  lo.Sub(built.start, half);
  hi.Add(built.start, half);
  const std::string folder = levelFolder + "/AI";
  // The result is not looked at: the call fails when the folder already exists, and a folder that
  // could not be made shows up when the report is written.
  mkdir(folder.c_str(), 0755);
  const std::string path = folder + "/AnalisisMap.txt";
  // Writes the report as it stands at the moment of the call, which is the heading alone for a
  // refused start.
  auto writeReport = [&] {
    std::vector<uint8_t> bytes(report.begin(), report.end());
    if (WriteFileReplacing(path.c_str(), bytes)) return true;
    LogError("ERROR: Fichero AnalisisMap no abierto.\n");
    return false;
  };
  if (!Contains(built.boxMin, built.boxMax, lo) || !Contains(built.boxMin, built.boxMax, hi) ||
      map.BoxHits(built.start, half)) {
    LogError("ERROR: AnalizeMapAI - Nodo Inicial Incorrecto: %f %f %f\n", double(built.start.x),
             double(built.start.y), double(built.start.z));
    // The file is written before the text is cleared, since the empty report is what tells
    // RunAnalizeMap of the failure.
    writeReport();
    report.clear();
    return false;
  }
  GraphBuildSettings settings = built;
  // The callback goes into a copy, leaving the caller's settings as they were. It refers to
  // `built`, which must outlive the builder.
  settings.onNodeTaken = [this, &built](const Vector3& node) { ExamineNode(node, built.boxMin, built.boxMax); };
  bool closed = false;
  // The builder lives only inside this block, so the open state and its position are copied out
  // before it is destroyed.
  try {
    cGraphBuilder builder(settings, map);
    closed = builder.FloodOnly();
    analysedOpen = builder.IsSceneOpen();
    openAt = builder.OpenAt();
  } catch (const std::bad_alloc&) {
    LogError("ERROR AI: not enough memory to analyse the map.\n");
  }
  report += analysedOpen ? "\n\nESCENARIO ABIERTO!\n" : "\n\nESCENARIO CERRADO\n";
  if (!writeReport()) {
    report.clear();
    return false;
  }
  return closed;
}

// Rays from a flooded node along the six axes: the first that meets the
// back of a triangle, or leaves the map, is a finding.
void CNodesWorld::ExamineNode(const Vector3& node, const Vector3& min, const Vector3& max) {
  // The size is tested first, so a full list also saves the sector lookup.
  if (int(pointsOutOfSector.size()) < kMaxPointsOutOfSector && GraphMap::Current().FloorSector(node) < 0)
    pointsOutOfSector.push_back(node);
  // The longest side of the box is used for all six rays, so from any node inside they reach its
  // boundary. A box of 1000 by 400 by 600 gives rays of 1000.
  const float d = std::fmax(max.x - min.x, std::fmax(max.y - min.y, max.z - min.z));
  const Vector3 rays[6] = {{0, d, 0}, {0, -d, 0}, {d, 0, 0}, {-d, 0, 0}, {0, 0, d}, {0, 0, -d}};
  for (const Vector3& ray : rays) {
    Vector3 to;
    to.Add(node, ray);
    MapFinding finding;
    if (TestInvertedNormal(node, to, finding)) {
      AddAnalysisTriangle(finding);
      // One finding per node is enough; the remaining axes are not tried.
      return;
    }
  }
}

// Fills `finding` and returns true for a back-facing triangle or a ray that meets nothing. On
// false `finding` is only partly set and must not be used.
bool CNodesWorld::TestInvertedNormal(const Vector3& from, const Vector3& to, MapFinding& finding) const {
  finding.node = from;
  finding.hasTriangle = false;
  for (Vector3& corner : finding.triangle) corner = Vector3{0, 0, 0};
  MapTriangle triangle;
  Vector3 hit;
  if (GraphMap::Current().LineHitTriangle(from, to, hit, triangle)) {
    // A flagged triangle ends the test: the ray does not go on to what lies behind it.
    if (triangle.flagged) return false;
    Vector3 back;
    back.Sub(from, to);
    // For a ray straight down the way back is (0, 1, 0): a floor with normal (0, 1, 0) gives 1 and
    // passes, one with (0, -1, 0) gives -1 and is a finding. Written as a negation, so a result
    // that is not a number gives no finding.
    if (!(Vector3::Dot(Normalised(triangle.normal), Normalised(back)) <= kBackFacing)) return false;
    finding.point = hit;
    finding.hasTriangle = true;
    for (int i = 0; i < 3; ++i) finding.triangle[i] = triangle.corner[i];
    return true;
  }
  // Outdoors a ray straight up reaches the sky.
  if (gvIsMapOutDoor.value && to.x == from.x && to.z == from.z && to.y > from.y) return false;
  // The point kept is the end of the ray, not the place where it left the map.
  finding.point = to;
  return true;
}

void CNodesWorld::AddAnalysisTriangle(const MapFinding& finding) {
  // Past the limit a finding is left out of the report as well as the list.
  if (int(findings.size()) >= kMaxFindings) return;
  // Many nodes can see the same triangle, so triangles are compared by their corners alone and the
  // first node and hit point are kept. Without a triangle, both node and ray end must match. Exact
  // comparison works because the corners are copied unchanged from the map.
  auto same = [&](const MapFinding& f) {
    if (f.hasTriangle != finding.hasTriangle) return false;
    if (!f.hasTriangle) return f.point.x == finding.point.x && f.point.y == finding.point.y &&
                                f.point.z == finding.point.z && f.node.x == finding.node.x &&
                                f.node.y == finding.node.y && f.node.z == finding.node.z;
    for (int i = 0; i < 3; ++i)
      if (f.triangle[i].x != finding.triangle[i].x || f.triangle[i].y != finding.triangle[i].y ||
          f.triangle[i].z != finding.triangle[i].z)
        return false;
    return true;
  };
  if (std::any_of(findings.begin(), findings.end(), same)) return;
  findings.push_back(finding);
  AppendPosition(report, "\nPoint: %.3f\t%.3f\t%.3f\n", finding.point);
  // A ray that left the map has no triangle: its vertex lines are zeros.
  AppendPosition(report, "Triang Vert. 1: %.3f\t%.3f\t%.3f\n", finding.triangle[0]);
  AppendPosition(report, "Triang Vert. 2: %.3f\t%.3f\t%.3f\n", finding.triangle[1]);
  AppendPosition(report, "Triang Vert. 3: %.3f\t%.3f\t%.3f\n", finding.triangle[2]);
}

// Copies the builder's node centres into the lists that GetNodeList returns and views 2 to 6 draw.
void CNodesWorld::GetInfNodes(const cGraphBuilder& builder, bool startFromDummy) {
  LogPrint("Get Info Nodes...\n");
  for (int state : {0, 3, 4, 5, 6}) builder.NodeCentres(state, nodeLists[state]);
  // A warning only: the build is saved all the same.
  if (nodeLists[6].empty() && startFromDummy) LogWarning("WARNING AI: ESCENARIO PODRIA NO ESTAR CERRADO.\n");
}

// Walks the links of each point and gathers the faults in flat lists that views 9 and 10 draw.
bool CNodesWorld::AnalizeGraph() {
  gvShowAI = 1;
  gvShowNodesAI = 9;
  collidingLinks.clear();
  // This list is shared with the map analysis: there it holds nodes without a floor sector, here
  // points without links. The views show whichever ran last.
  pointsOutOfSector.clear();
  oneWayLinks.clear();
  GraphMap& map = GraphMap::Current();
  // One unit less than the ship radius, so a link that only grazes the map at full size is not
  // reported: a radius of 100 is tested as 99.
  const float radius = gvRadiusShipGraph.value - 1;
  for (const PointOfVisibility& p : graph.points) {
    if (p.numLinks == 0) pointsOutOfSector.push_back(p.position);
    // Links are stored per direction, so a two-way link is tested from both ends and can be listed
    // twice.
    for (int i = 0; i < p.numLinks; ++i) {
      const PointOfVisibility& q = graph.points[size_t(graph.LinksOf(p)[i])];
      Vector3 contact;
      if (map.SphereContact(p.position, q.position, radius, contact)) {
        // Three entries per link: both ends, then the contact. DrawDebug steps through the list in
        // threes and LogGraphCheck is given the same 3.
        collidingLinks.push_back(p.position);
        collidingLinks.push_back(q.position);
        collidingLinks.push_back(contact);
      }
      if (IsOneWayLink(p, q)) {
        // Two entries per link, the point that has the link first.
        oneWayLinks.push_back(p.position);
        oneWayLinks.push_back(q.position);
      }
    }
  }
  return LogGraphCheck("PUNTOS", collidingLinks, 3, pointsOutOfSector, oneWayLinks);
}

void CNodesWorld::DrawDebug() const {
  const int mode = gvShowNodesAI.value;
  const bool outdoor = gvIsMapOutDoor.value != 0;
  Vector3 half;
  half.Scale(vectInterNod, 0.5f);
  // Draws one state's boxes and also logs their number on each call.
  auto drawList = [&](int state, D3DCOLOR colour, const char* label) {
    for (const Vector3& p : nodeLists[state]) NodeBox(p, half, colour);
    LogPrint(label, int(nodeLists[state].size()));
  };
  switch (mode) {
  case 1:
  case 11:
    for (const PointOfVisibility& p : graph.points) {
      DebugSphere(p.position, 50, 0xFF0000, 2, 2);
      for (int i = 0; i < p.numLinks; ++i)
        DebugLine(p.position, graph.points[size_t(graph.LinksOf(p)[i])].position, 0xFF0000);
    }
    // View 11 is view 1 with the element grid added, when there is one.
    if (mode == 11 && grid) DrawGridCells(*grid);
    break;
  case 2: drawList(4, 0xFFFFFF, "ListNodesVis: %d\n"); break;
  case 3: drawList(5, 0x0000FF, "ListNodesNotVis: %d\n"); break;
  case 4: drawList(3, 0xFF0000, "ListNodesMap: %d\n"); break;
  case 5: drawList(0, 0xFF0000, "ListNodesFree: %d\n"); break;
  case 6: drawList(6, 0x000000, "ListNodesOutMap: %d\n"); break;
  case 7: {
    const float marker = outdoor ? 5000.0f : 500.0f;
    if (analysedOpen) DebugSphere(openAt, marker, 0x0000FF, 20, 20);
    // Boxes here use the spacing of the last analysis, which may differ from the graph's own
    // vectInterNod.
    Vector3 box;
    box.Scale(analysisSize, 0.5f);
    for (const MapFinding& f : findings) {
      NodeBox(f.node, box, 0x00FF00);
      DebugLine(f.node, f.point, 0xFF0000);
      if (!f.hasTriangle) continue;
      DebugTriangle(f.triangle[0], f.triangle[1], f.triangle[2], 0xFFFF00);
      // Centre of the triangle, the mean of its corners: x values of 0, 30 and 60 give 30. The
      // line from it to the top of the box makes a small triangle easy to find.
      const Vector3 c{(f.triangle[0].x + f.triangle[1].x + f.triangle[2].x) / 3,
                      (f.triangle[0].y + f.triangle[1].y + f.triangle[2].y) / 3,
                      (f.triangle[0].z + f.triangle[1].z + f.triangle[2].z) / 3};
      DebugLine(c, Vector3{c.x, boxMax.y, c.z}, 0xFFFF00);
    }
    for (const Vector3& p : pointsOutOfSector) {
      DebugSphere(p, marker, 0xFFFFFF, 2, 2);
      DebugLine(p, Vector3{p.x, boxMin.y, p.z}, 0xFFFFFF);
    }
    break;
  }
  case 8: DebugBox(boxMin, boxMax, 0xFF0000); break;
  case 9:
  case 10: {
    // View 9 uses large markers that show from afar; view 10 draws the same findings at the ship's
    // radius, so the sphere shows the size at the contact.
    const float c = mode == 9 ? (outdoor ? 5000.0f : 500.0f) : gvRadiusShipGraph.value;
    // Adding to i, rather than subtracting from the unsigned size, keeps the test right for an
    // empty list.
    for (size_t i = 0; i + 2 < collidingLinks.size(); i += 3) {
      DebugSphere(collidingLinks[i], 25, 0xFF0000, 2, 2);
      DebugSphere(collidingLinks[i + 1], 25, 0xFF0000, 2, 2);
      DebugLine(collidingLinks[i], collidingLinks[i + 1], 0xFF0000);
      DebugSphere(collidingLinks[i + 2], c, 0xFF0000, 10, 10);
    }
    for (const Vector3& p : pointsOutOfSector) DebugSphere(p, c, 0x00FF00, 10, 10);
    for (size_t i = 0; i + 1 < oneWayLinks.size(); i += 2) {
      // Green marks the end that has the link, blue the end that lacks the way back.
      DebugSphere(oneWayLinks[i], c, 0x00FF00, 10, 10);
      DebugSphere(oneWayLinks[i + 1], c, 0x0000FF, 10, 10);
      DebugLine(oneWayLinks[i], oneWayLinks[i + 1], 0xFF0000);
    }
    break;
  }
  default: break;
  }
}

// Red when the map touches a node box placed here, white when it is free.
void CNodesWorld::DrawNodeBox(const Vector3& position) const {
  Vector3 half;
  half.Scale(vectInterNod, 0.5f);
  NodeBox(position, half, GraphMap::Current().BoxHits(position, half) ? 0xFF0000 : 0xFFFFFF);
}

void CNodesWorld::DrawLinkTest(const Vector3& a, const Vector3& b) const {
  Vector3 half;
  half.Scale(vectInterNod, 0.5f);
  GraphMap& map = GraphMap::Current();
  // Only the box at b is tested, so swapping the ends can change the colour. The sweep uses the
  // full ship radius, one more than AnalizeGraph, and may show red for a link that passes there.
  const bool blocked = map.BoxHits(b, half) || map.SphereHits(a, b, gvRadiusShipGraph.value);
  const D3DCOLOR colour = blocked ? 0xFF0000 : 0x00FF00;
  DebugSphere(a, 50, colour, 2, 2);
  DebugSphere(b, 50, colour, 2, 2);
  DebugLine(a, b, colour);
}
