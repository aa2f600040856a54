#pragma once
#include "game/ai/Paths/PointGraph.h"
#include "game/global/GVar.h"

#include <list>
#include <vector>

extern GVarFloat gvAltMinTestWalkAI;   // "AltMinTestWalkAI"
extern GVarFloat gvAltPerpFloorAI;     // "AltPerpFloorAI"
extern GVarInt gvShowNodes2DAI;        // "ShowNodes2DAI"
extern GVarInt gvBatchBuildGraph2DAI;  // "BatchBuildGraph2DAI"

// One sphere of a walker's body: the probe finds the floor, the body,
// swept from the high height down to the low height over that floor, must
// touch nothing.
struct BodyProfile {
  float probeRadius;
  float bodyRadius;
  float lowHeight;
  float highHeight;
};

// The walkers' path graph of an indoor level: points of visibility standing
// 25 above the walkable floors, linked where a walker goes straight, loaded
// from the level's "AI/Path2DAI*.pth" files, or built from the map's
// collision by walking a body of three stacked spheres over a node grid.
class CNodesWorld2D : public CPointGraph {
public:
  static const BodyProfile kTrunk, kFeet, kLegs;
  static constexpr float kFallbackSpacing = 155;

  CNodesWorld2D();
  ~CNodesWorld2D() override { RestoreMemory(); }

  // mode -1 loads the graph of `levelName` (empty: the level of the last
  // call); 0 builds the whole map from its dummy "DM_NodeIniAI"; n > 0 the
  // box of n nodes on each side of player 0's camera. A build writes both
  // files (through a temporary file) and reads the graph back; a refused or
  // failed build keeps the files there were.
  void IniNodesWorld(int mode, const char* levelName, const Vector3& spacing);
  bool LoadGraph();
  void RestoreMemory();
  const Vector3& GetSpacing() const { return vectInterNod; }

  // Walk tests of the body.
  bool FitBodyOverFloor(float x, float y, float z, Vector3& out, float drop, const BodyProfile& profile) const;
  bool WalkSegment(const Vector3& from, const Vector3& to, float drop, const BodyProfile& profile) const;
  bool WalkBetweenProfile(const Vector3& from, const Vector3& to, float drop, const BodyProfile& profile) const;
  // All three profiles, each body radius less `shrink`; from == to tells
  // whether a walker fits there.
  bool CanWalkBetween(const Vector3& from, const Vector3& to, float shrink) const;
  bool IsPosWalkable(float x, float y, float z, Vector3& out) const;
  // The floor below a position (a line straight down by `AltPerpFloorAI`,
  // tried again from 15 further on each axis); false without one.
  static bool FloorBelow(const Vector3& position, Vector3& floor);
  // The floor below raised by `height`; false (out = position) without one.
  bool GetFloorPoint(const Vector3& position, Vector3& out, float height) const;
  bool FloorsSeeEachOther(const Vector3& from, const Vector3& to) const;
  // Where a build may go: the floors see each other and the body walks.
  bool Walkable(const Vector3& from, const Vector3& to) const {
    return FloorsSeeEachOther(from, to) && CanWalkBetween(from, to, 0);
  }

  // Queries of walkers of `radius` and `height`.
  bool ExistsPointVisNear(const Vector3& position, float radius, float height) const;
  // The corridor test: the low line and seven body lines are clear and the
  // walker can stand before whatever is ahead at both ends.
  bool CanGo(const Vector3& from, const Vector3& to, float radius, float height,
             std::vector<Vector3>* debug) const;
  // For a path C, B, A turning at B on the left (or right) side.
  bool CanTurnCorner(const Vector3& a, const Vector3& b, const Vector3& c, float radius, float height, bool left,
                     std::vector<Vector3>* debug) const;
  bool CanSeeFromFloor(const Vector3& from, const Vector3& to, float height) const;
  bool CanStandBeforeObstacle(const Vector3& from, const Vector3& to, float radius, float height) const;
  // A wandering route from the walker's place along the links, first point
  // first; `last` (a point index) is read when `useGiven` and written.
  bool GetPath2D(std::list<Vector3>& path, int depth, const Vector3& direction, const Vector3& from,
                 bool useGiven, int& last, float radius, float height, bool follow) const;

  bool CanGoBody(const Vector3& a, const Vector3& b, float radius, float height) const override {
    return CanGo(a, b, radius, height, nullptr);
  }

  // The report on the loaded graph: links that cross the map, points
  // without links and one-way links; the lists feed the debug view.
  void AnalizeGraph();
  void DrawDebug() const;
  int CollidingLinkEntries() const { return int(collidingLinks.size()); }
  int UnconnectedPoints() const { return int(unconnected.size()); }
  int OneWayLinkEntries() const { return int(oneWayLinks.size()); }

  // Whether the seven body lines of length `length` along the unit
  // direction `dir` from `start` (offset by `radius` to the sides, up and on
  // the four diagonals) are clear; a vertical direction passes. The lines
  // tested go to `debug` when given.
  static bool BodyLinesClear(const Vector3& start, const Vector3& dir, float length, float radius,
                             std::vector<Vector3>* debug);

protected:
  bool LineBlocked(const Vector3& from, const Vector3& to) const override;

private:
  bool BuildGraph(int mode);
  bool SavePath(const std::vector<PathGraphRecord>& records, const Vector3& min, const Vector3& max);
  bool LoadPathAI();
  bool LoadGridNodes();

  Vector3 vectInterNod;
  std::vector<Vector3> collidingLinks;
  std::vector<Vector3> unconnected;
  std::vector<Vector3> oneWayLinks;
};

// The level's walkers' graph, or null on outdoor levels and before the AI
// is set up.
inline CNodesWorld2D* TheNodesWorld2D() { return dynamic_cast<CNodesWorld2D*>(NodesWorld2D); }
