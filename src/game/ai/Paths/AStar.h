#pragma once
#include "game/ai/AIGlobals.h"
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

#include <list>
#include <memory>
#include <vector>

extern GVarInt gvShowAStarAI; // "ShowAStarAI"

// One search record: the point (an index of the graph; -1 for the start
// position), the record it was reached from, and its costs.
struct AStarRecord {
  int point;
  AStarRecord* parent;
  float f;
  float g;
};

// The open list: a binary min-heap of records by f. Items count from 1; an
// item moves up or down only past items with a strictly smaller f, so equal
// costs keep their order of arrival. Every placement reports the position.
class cBinaryHeap {
public:
  using PlacedFn = void (*)(void* owner, AStarRecord* record, int position);
  cBinaryHeap(int capacity, PlacedFn placed, void* owner);
  virtual ~cBinaryHeap() = default;
  virtual void Clear() { count = 0; }
  virtual bool Push(AStarRecord* item);
  virtual AStarRecord* Top() const { return count > 0 ? items[1] : nullptr; }
  virtual bool Pop();
  virtual AStarRecord* Get(int i) const { return i >= 1 && i <= count ? items[size_t(i)] : nullptr; }
  virtual int Count() const { return count; }
  virtual void Update(int i);

private:
  bool Before(int a, int b) const { return items[size_t(a)]->f < items[size_t(b)]->f; }
  void Place(int i, AStarRecord* item);
  bool SiftUp(int i);
  void SiftDown(int i);

  std::vector<AStarRecord*> items;
  int count = 0;
  int capacity;
  PlacedFn placed;
  void* owner;
};

// The route search over a graph of points of visibility. The graph is
// reached through the pure operations, so one search serves any graph.
class cAStarBase : public AIOwnedObject {
public:
  ~cAStarBase() override = default;
  // The route from `start` to `goal` for a mover of `radius`: `path` gets
  // the start and the points of the route up to the first one that sees the
  // goal (or start and goal when it is seen at once).
  bool FindPath(std::list<Vector3>& path, const Vector3& start, const Vector3& goal, float radius, float unused,
                int skip, bool& pathFound, bool& searchOk, int& pass);
  // With `ShowAStarAI` set: the last search's closed (1, 3) and open (2, 3)
  // points, its start and its goal.
  void DrawInfo() const;
  int ClosedCount() const { return closedCount; }
  const AStarRecord* Closed(int i) const { return closed[size_t(i)]; }
  const cBinaryHeap& Open() const { return *open; }

protected:
  // Sizes the tables for `numPoints` points (call from the derived
  // constructor, and again when the graph changes).
  void RebuildHash(int numPoints);

  virtual bool IsGraphReady() const = 0;
  virtual bool CanGo(const Vector3& a, const Vector3& b) = 0;
  virtual void FindPoints(const Vector3& position, int* points, int max, int& count, bool flag, int mode) = 0;
  virtual void GetNeighbours(int point, const Vector3& excluded, int* points, int max, int& count) = 0;
  virtual int GetComponent(int point) = 0;
  virtual const Vector3& PointPosition(int point) const = 0;
  virtual void FindStartPoint(const Vector3& position, int* points, int max, int& count, int& pass,
                              int goalPart);

  int PointCapacity() const { return int(records.size()) - 1; }

  Vector3 start{0, 0, 0};
  Vector3 goal{0, 0, 0};
  float radius = 0;

private:
  enum EntryState { kClosed = 0, kOpen = 1, kUnvisited = 2 };
  struct Entry {
    int index;
    int state;
  };
  static void OnPlaced(void* owner, AStarRecord* record, int position);
  bool Search(std::list<Vector3>& path, int skip, bool& searchOk, bool& pathFound, int& pass);
  void Reset();
  void AddClosed(AStarRecord* record);
  void RemoveClosed(int i);
  float Heuristic(const Vector3& p) const;

  std::vector<AStarRecord> records; // one per point, then the start record
  std::vector<Entry> entries;       // one per point
  std::unique_ptr<cBinaryHeap> open;
  std::vector<AStarRecord*> closed;
  int closedCount = 0;
};

class CPointGraph;

// The searcher of one of the level's graphs: the flyers' (AStar) or the
// walkers' (AStar2D, whose passage tests take the walker's height).
class cAStar : public cAStarBase {
public:
  explicit cAStar(CPointGraph* graph);
  void Rebuild();
  void FindPointsRadius(const Vector3& position, int* points, int max, int& count, float r, float h = 0);
  // The height of the walker the next searches are for.
  void SetBodyHeight(float h) { height = h; }

protected:
  bool IsGraphReady() const override;
  bool CanGo(const Vector3& a, const Vector3& b) override;
  void FindPoints(const Vector3& position, int* points, int max, int& count, bool flag, int mode) override;
  void GetNeighbours(int point, const Vector3& excluded, int* points, int max, int& count) override;
  int GetComponent(int point) override;
  const Vector3& PointPosition(int point) const override;

private:
  CPointGraph* graph;
  float height = 0;
};
