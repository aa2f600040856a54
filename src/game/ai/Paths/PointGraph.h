#pragma once
#include "game/ai/AIGlobals.h"
#include "game/ai/Paths/GridElements.h"
#include "game/ai/Paths/PathGraphFile.h"
#include "game/global/Maths3D.h"

#include <list>
#include <string>
#include <vector>

// The distances every path graph of the level shares, set by the 3D graph's
// set-up from the level's kind (indoor or outdoor).
extern float DistPointVis;
extern float DistLinkPointVis;
extern float DistPathPointVis;

// What the flyers' and the walkers' graphs share: the loaded points with
// their links and parts, the cell grid over them, the point searches that
// grow ring by ring through the grid, and the wandering path along links.
// A point is named by its index in the point array. What a passage is
// (a flyer's tube or a walker's corridor) each graph says for itself.
class CPointGraph : public AIOwnedObject {
public:
  static constexpr int kMaxPointsPath = 20;

  bool IsCreated() const { return created; }
  int GetNumPointVis() const { return int(graph.points.size()); }
  // Null for an index outside the array.
  const PointOfVisibility* GetPointVis(int index) const;
  const PathGraphPoints& Points() const { return graph; }
  void GetMapBox(Vector3& min, Vector3& max) const {
    min = boxMin;
    max = boxMax;
  }
  float GetMaxSearchDist() const { return SearchRange; }
  // The level folder the graph was loaded for.
  const std::string& GetLevelFolder() const { return levelFolder; }
  const cGridElements<int>* GetGrid() const { return grid; }

  // The point's links in link order, without any at `excluded`.
  void GetLinkedPoints(int point, const Vector3& excluded, int* points, int max, int& count) const;
  // Points near a position, nearest cells first, that pass the test of
  // `mode` (0 passage test, 1 line test, 2 same floor, other: none). With
  // flag 0 only points strictly between distMin and distMax are taken; with
  // flag 1 the search grows past distMax until it finds some. A position
  // outside the grid, or distMin above distMax, finds nothing. `height` is
  // the walker's, for the walkers' passage test.
  void GetPointsVis(const Vector3& position, int* points, int max, int& count, float radius, float distMin,
                    float distMax, bool flag, int mode, float height = 0) const;
  // The nearest point a line from the point reaches, else the nearest
  // point; false when the search finds none.
  bool GetNearestPointVis(const Vector3& position, Vector3& out) const;
  // A wandering route of up to `depth` (at most 20) points along links, the
  // first chosen nearest `direction` from `position`; `path` runs from the
  // last point back to the first and `current` gets the last point. False
  // (and an empty path) when no start point is found or depth is past 20.
  bool GetPath(std::list<Vector3>& path, int depth, const Vector3& direction, const Vector3& position,
               bool useCurrent, int& current, float radius, bool follow, float height = 0) const;
  // The last point of the array, which becomes the graph's start point;
  // false without points.
  bool GetLastPointVis(Vector3& out);
  // The part (file) of the point: -1 outside the array, 0 with one part.
  int GetPartPointVis(int point) const;
  int GetCommonPart(const int* points, int n) const;

  // Whether a mover of `radius` (and `height`, for walkers) passes straight
  // from a to b.
  virtual bool CanGoBody(const Vector3& a, const Vector3& b, float radius, float height) const = 0;

protected:
  // Whether the segment hits the map.
  virtual bool LineBlocked(const Vector3& from, const Vector3& to) const = 0;
  virtual bool PassesMode(const Vector3& position, const Vector3& point, float radius, float height,
                          int mode) const;
  // Reads the parts "<folder>/AI/<base>.pth", "<base>1.pth", ... up to the
  // first missing one (at most kMaxParts); false when there is none or one
  // is refused (then nothing stays loaded). `error` names the fault.
  bool LoadParts(const char* base, std::string& error);
  // The grid over [min, max] with cells of at most GridCellSize; false for a
  // box it cannot cover.
  bool BuildGrid(const Vector3& min, const Vector3& max);
  void ReleaseGraph();
  // Whether `from` links to `to` without `to` linking back.
  bool IsOneWayLink(const PointOfVisibility& from, const PointOfVisibility& to) const;
  // Logs the verdicts of a graph check from the lists it filled: the
  // colliding one counted as "<what> GRAFO COLISION" in groups of
  // `collidingGroup` entries, the one-way links in pairs. True when all three
  // lists are empty.
  static bool LogGraphCheck(const char* what, const std::vector<Vector3>& colliding, int collidingGroup,
                            const std::vector<Vector3>& unconnected, const std::vector<Vector3>& oneWay);

  Vector3 PointNodeInit{0, 0, 0};
  bool created = false;
  Vector3 boxMin{0, 0, 0};
  Vector3 boxMax{0, 0, 0};
  std::string levelFolder;
  float SearchRange = 10000;
  float GridCellSize = 750;
  PathGraphPoints graph;
  cGridElements<int>* grid = nullptr;

private:
  void CollectCellPoints(const std::vector<int>& cell, const Vector3& position, int* points, int max, int& count,
                         float radius, float height, float distMin, float distMax, bool flag, int mode) const;
  void SearchGridShells(const Vector3& position, int* points, int max, int& count, float radius, float height,
                        float distMin, float distMax, bool flag, int mode) const;
};

// Vector helpers of the graphs' geometry.
namespace graphgeom {
float SquaredDistance(const Vector3& a, const Vector3& b);
Vector3 Normalised(const Vector3& v);
// The angle between two directions (a zero direction is square to all).
float AngleBetween(const Vector3& a, const Vector3& b);
// A wanted direction stays level unless it is nearly vertical.
Vector3 Level(Vector3 v);
bool IsFinite(const Vector3& v);
bool Contains(const Vector3& min, const Vector3& max, const Vector3& p);
float MinComponent(const Vector3& v);
float MaxComponent(const Vector3& v);
// Through the packs when the game has opened them (then the disk), else
// straight from the disk.
bool ReadWholeFile(const char* name, std::vector<uint8_t>& bytes);
bool FileExists(const char* name);
} // namespace graphgeom
