#pragma once
#include "game/ai/Paths/PointGraph.h"
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

#include <list>
#include <string>
#include <vector>

extern GVarFloat gvRadiusShipGraph;        // "RADIUS_SHIP_GRAPH"
extern GVarFloat gvRadiusObjectiveInRoute; // "RADIUS_OBJECTIVE_IN_ROUTE"
extern GVarInt gvShowTestCanGoAI;          // "ShowTestCanGoAI"
extern GVarInt gvShowNodesAI;              // "ShowNodesAI"

class cGraphBuilder;
struct GraphBuildSettings;

// The 3D path graph flying movers route on: points of visibility linked to
// the points they reach in a straight line, loaded from the level's
// "AI/PathAI*.pth" files and indexed by a cell grid. A point is named by its
// index in the point array.
class CNodesWorld : public CPointGraph {
public:
  // The segment test the passage tests use (the map's line test); tests
  // may put their own in and must put the old one back.
  using LineTestFn = bool (*)(const Vector3& from, const Vector3& to);
  static LineTestFn SetLineTest(LineTestFn test);

  CNodesWorld() = default;
  ~CNodesWorld() override { RestoreMemory(); }

  // numNodesRadius -1 loads the graph of `folder` (empty: the folder of the
  // last call). 0 builds the graph of the whole map from its dummy
  // "DM_NodeIniAI", n > 0 the box of n nodes of `vectInterNod` on each side of
  // player 0's camera; a build saves the level's files and loads them back. A
  // build that is refused or fails (an open map) keeps the files there were.
  void IniNodesWorld(int numNodesRadius, const char* folder, const Vector3& vectInterNod);
  bool LoadGraph();
  void RestoreMemory();

  const Vector3& GetSpacing() const { return vectInterNod; }
  bool ExistsPointVisNear(const Vector3& position, float radius) const;
  // Whether a mover of `radius` passes from a to b: the centre line and
  // eight (seven in mode 1) parallel lines around it are clear. With
  // `ShowTestCanGoAI` set the tested segments are appended to `segments`.
  bool CanGo(const Vector3& a, const Vector3& b, float radius, float secondRadius, std::vector<Vector3>* segments,
             int mode) const;
  // Whether a mover of `radius` turns round `corner` from `previous` towards
  // `next` on the given side (0 left, else right).
  bool CanTurnCorner(const Vector3& previous, const Vector3& corner, const Vector3& next, float radius,
                     float secondRadius, int side, std::vector<Vector3>* segments) const;
  // A random point between the distances whose direction from `from` lies
  // within maxAngle of `direction`.
  bool GetPointVisInCone(Vector3& out, const Vector3& from, float distMin, float distMax, float unused,
                         const Vector3& direction, float maxAngle) const;
  bool GetNextRacePoint(Vector3& out, const Vector3& from, float distMin, float distMax) const;
  // A random position on a random link of the point; false without links.
  bool RandomPointOnLinks(int point, float maxDistance, Vector3& out) const;
  // A random position on a random link of the point when it lies between
  // the distances from `from` and within maxAngle of `direction`, else one
  // from RandomPointOnLinks; false without links.
  bool RandomPointOnLinksInCone(int point, const Vector3& from, float distMin, float distMax, float maxDistance,
                                const Vector3& direction, float maxAngle, Vector3& out) const;
  // Whether the position may be seen from player 0's camera through the
  // map's sectors (true when that cannot be told).
  bool IsInCameraSectors(const Vector3& position) const;

  // ---- Analysis and debug views (their own file) ----
  static constexpr int kMaxFindings = 1000;
  static constexpr int kMaxPointsOutOfSector = 100;
  // A place where a ray from a flooded node met the back of a triangle or
  // left the map.
  struct MapFinding {
    Vector3 node;
    Vector3 point;
    Vector3 triangle[3];
    bool hasTriangle;
  };
  // Floods the map from "DM_NodeIniAI" with nodes of `size` and writes
  // "<folder>/AI/AnalisisMap.txt"; false when the map is open, the start is
  // bad or the report cannot be written.
  bool RunAnalizeMap(const Vector3& size);
  // Links through the map, points without links and one-way links of the
  // loaded graph; answers whether it has none of them.
  bool AnalizeGraph();
  // The view `ShowNodesAI` selects.
  void DrawDebug() const;
  void DrawNodeBox(const Vector3& position) const;
  void DrawLinkTest(const Vector3& a, const Vector3& b) const;
  const std::vector<MapFinding>& GetFindings() const { return findings; }
  const std::vector<Vector3>& GetPointsOutOfSector() const { return pointsOutOfSector; }
  const std::vector<Vector3>& GetCollidingLinks() const { return collidingLinks; }
  const std::vector<Vector3>& GetOneWayLinks() const { return oneWayLinks; }
  const std::vector<Vector3>& GetNodeList(int state) const;
  bool IsAnalysedSceneOpen() const { return analysedOpen; }

  bool CanGoBody(const Vector3& a, const Vector3& b, float radius, float) const override {
    return CanGo(a, b, radius, radius, nullptr, 0);
  }

protected:
  bool LineBlocked(const Vector3& from, const Vector3& to) const override;

private:
  bool LoadLevelGraph();
  bool BuildGraph(int numNodesRadius);
  bool SavePath(const std::vector<PathGraphRecord>& records, const Vector3& min, const Vector3& max);
  Vector3 PointOnRandomLink(const PointOfVisibility& p, float reach) const;
  bool LoadPathAI();
  bool LoadGridNodes();
  void SetLevelValues();
  bool AnalizeMap(const GraphBuildSettings& settings);
  void ExamineNode(const Vector3& node, const Vector3& min, const Vector3& max);
  bool TestInvertedNormal(const Vector3& from, const Vector3& to, MapFinding& finding) const;
  void AddAnalysisTriangle(const MapFinding& finding);
  void GetInfNodes(const cGraphBuilder& builder, bool startFromDummy);

  Vector3 vectInterNod{0, 0, 0};
  bool analysing = false;
  bool analysedOpen = false;
  Vector3 openAt{0, 0, 0};
  Vector3 analysisSize{0, 0, 0};
  std::string report;
  std::vector<MapFinding> findings;
  std::vector<Vector3> pointsOutOfSector;
  std::vector<Vector3> collidingLinks; // point, linked point, contact
  std::vector<Vector3> oneWayLinks;    // point, linked point
  std::vector<Vector3> nodeLists[7];   // by node state
};

// The level's graph, or null before the AI is set up.
inline CNodesWorld* TheNodesWorld() { return dynamic_cast<CNodesWorld*>(NodesWorld); }
