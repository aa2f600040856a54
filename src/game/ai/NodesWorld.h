#pragma once
#include "game/ai/AIGlobals.h"
#include "game/ai/GridElements.h"
#include "game/ai/PathGraphFile.h"
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

#include <list>
#include <string>
#include <vector>

extern GVarFloat gvRadiusShipGraph;        // "RADIUS_SHIP_GRAPH"
extern GVarFloat gvRadiusObjectiveInRoute; // "RADIUS_OBJECTIVE_IN_ROUTE"
extern GVarInt gvShowTestCanGoAI;          // "ShowTestCanGoAI"

// The distances every path graph of the level shares, set by the 3D graph's
// set-up from the level's kind (indoor or outdoor).
extern float DistPointVis;
extern float DistLinkPointVis;
extern float DistPathPointVis;

// The 3D path graph flying movers route on: points of visibility linked to
// the points they reach in a straight line, loaded from the level's
// "AI/PathAI*.pth" files and indexed by a cell grid. A point is named by its
// index in the point array.
class CNodesWorld : public AIOwnedObject {
public:
  static constexpr int kMaxPointsPath = 20;
  // The segment test the passage tests use (the map's line test); tests
  // may put their own in and must put the old one back.
  using LineTestFn = bool (*)(const Vector3& from, const Vector3& to);
  static LineTestFn SetLineTest(LineTestFn test);

  CNodesWorld() = default;
  ~CNodesWorld() override { RestoreMemory(); }

  // numNodesRadius -1 loads the graph of `folder` (empty: the folder of the
  // last call); building (0 or more) is not offered here and is refused.
  void IniNodesWorld(int numNodesRadius, const char* folder, const Vector3& vectInterNod);
  bool LoadGraph();
  void RestoreMemory();

  bool IsCreated() const { return created; }
  int GetNumPointVis() const { return int(graph.points.size()); }
  // Null for an index outside the array.
  const PointOfVisibility* GetPointVis(int index) const;
  const PathGraphPoints& Points() const { return graph; }
  const Vector3& GetSpacing() const { return vectInterNod; }
  void GetMapBox(Vector3& min, Vector3& max) const {
    min = boxMin;
    max = boxMax;
  }
  float GetMaxSearchDist() const { return SearchRange; }
  const cGridElements<int>* GetGrid() const { return grid; }

  // The point's links in link order, without any at `excluded`.
  void GetLinkedPoints(int point, const Vector3& excluded, int* points, int max, int& count) const;
  // Points near a position, nearest cells first, that pass the test of
  // `mode` (0 passage test, 1 line test, 2 same floor, other: none). With
  // flag 0 only points strictly between distMin and distMax are taken; with
  // flag 1 the search grows past distMax until it finds some. A position
  // outside the grid, or distMin above distMax, finds nothing.
  void GetPointsVis(const Vector3& position, int* points, int max, int& count, float radius, float distMin,
                    float distMax, bool flag, int mode) const;
  bool ExistsPointVisNear(const Vector3& position, float radius) const;
  // Whether a mover of `radius` passes from a to b: the centre line and
  // eight (seven in mode 1) parallel lines around it are clear. With
  // `ShowTestCanGoAI` set the tested segments are appended to `segments`.
  bool CanGo(const Vector3& a, const Vector3& b, float radius, float secondRadius, std::vector<Vector3>* segments,
             int mode) const;
  // The nearest point a line from the point reaches, else the nearest
  // point; false when the search finds none.
  bool GetNearestPointVis(const Vector3& position, Vector3& out) const;
  // Whether a mover of `radius` turns round `corner` from `previous` towards
  // `next` on the given side (0 left, else right).
  bool CanTurnCorner(const Vector3& previous, const Vector3& corner, const Vector3& next, float radius,
                     float secondRadius, int side, std::vector<Vector3>* segments) const;
  // A wandering route of up to `depth` (at most 20) points along links, the
  // first chosen nearest `direction` from `position`; `path` runs from the
  // last point back to the first and `current` gets the last point. False
  // (and an empty path) when no start point is found or depth is past 20.
  bool GetPath(std::list<Vector3>& path, int depth, const Vector3& direction, const Vector3& position,
               bool useCurrent, int& current, float radius, bool follow) const;
  // A random point between the distances whose direction from `from` lies
  // within maxAngle of `direction`.
  bool GetPointVisInCone(Vector3& out, const Vector3& from, float distMin, float distMax, float unused,
                         const Vector3& direction, float maxAngle) const;
  bool GetNextRacePoint(Vector3& out, const Vector3& from, float distMin, float distMax) const;
  // A random position on a random link of the point; false without links.
  bool RandomPointOnLinks(int point, float maxDistance, Vector3& out) const;
  // The part (file) of the point: -1 outside the array, 0 with one part.
  int GetPartPointVis(int point) const;
  int GetCommonPart(const int* points, int n) const;

private:
  bool LoadPathAI();
  bool LoadGridNodes();
  void SetLevelValues();
  void CollectCellPoints(const std::vector<int>& cell, const Vector3& position, int* points, int max, int& count,
                         float radius, float distMin, float distMax, bool flag, int mode) const;
  void SearchGridShells(const Vector3& position, int* points, int max, int& count, float radius, float distMin,
                        float distMax, bool flag, int mode) const;
  bool PassesMode(const Vector3& position, const Vector3& point, float radius, int mode) const;

  Vector3 vectInterNod{0, 0, 0};
  bool created = false;
  Vector3 boxMin{0, 0, 0};
  Vector3 boxMax{0, 0, 0};
  std::string levelFolder;
  float SearchRange = 10000;
  float GridCellSize = 750;
  PathGraphPoints graph;
  cGridElements<int>* grid = nullptr;
};

// The level's graph, or null before the AI is set up.
inline CNodesWorld* TheNodesWorld() { return dynamic_cast<CNodesWorld*>(NodesWorld); }
