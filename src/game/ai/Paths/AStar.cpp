/*
 * Runs an A* search over points of visibility, ending at the first expanded record that has clear
 * passage to the goal, so the goal itself is not part of a searched route. FindPath stores the
 * request and Search drives the lists: records wait in a binary heap ordered by f and move to a
 * closed array once expanded. A per-point entry holds each point's list and its index there, and
 * the heap keeps it current through the OnPlaced callback. RebuildHash must size these tables to
 * the graph before a search can run; cAStar forwards the graph questions to a CPointGraph.
 */
#include "game/ai/Paths/AStar.h"

#include "game/ai/Paths/PointGraph.h"
#include "game/engine3d/DebugUtils.h"
#include "game/global/Random.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

GVarInt gvShowAStarAI("ShowAStarAI", 4, 0, "0 = No Show, 1 = Closed, 2 = Open, 3 = Open and Closed");

namespace {
constexpr int kMaxNeighbours = 50;

float SearchDistance(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

// One slot more than the capacity, because items count from 1 and slot 0 stays unused; that makes
// the children of i simply 2i and 2i + 1.
cBinaryHeap::cBinaryHeap(int capacity_, PlacedFn placed_, void* owner_)
    : items(size_t(capacity_) + 1, nullptr), capacity(capacity_), placed(placed_), owner(owner_) {}

void cBinaryHeap::Place(int i, AStarRecord* item) {
  items[size_t(i)] = item;
  placed(owner, item, i);
}

bool cBinaryHeap::Push(AStarRecord* item) {
  if (count >= capacity) return false;
  ++count;
  Place(count, item);
  SiftUp(count);
  return true;
}

// The last item takes the root's place before the count drops, then sinks. The popped record's
// entry is not touched and still says open, so the caller has to close the record.
bool cBinaryHeap::Pop() {
  if (count <= 0) return false;
  if (count > 1) Place(1, items[size_t(count)]);
  --count;
  SiftDown(1);
  return true;
}

bool cBinaryHeap::SiftUp(int i) {
  bool moved = false;
  while (i > 1 && Before(i, i / 2)) {
    AStarRecord* item = items[size_t(i)];
    Place(i, items[size_t(i / 2)]);
    Place(i / 2, item);
    i /= 2;
    moved = true;
  }
  return moved;
}

void cBinaryHeap::SiftDown(int i) {
  for (;;) {
    const int left = 2 * i, right = left + 1;
    int choice = 0;
    if (left <= count && Before(left, i)) choice = left;
    if (right <= count && Before(right, choice ? choice : i)) choice = right;
    if (!choice) return;
    AStarRecord* item = items[size_t(i)];
    Place(i, items[size_t(choice)]);
    Place(choice, item);
    i = choice;
  }
}

// A changed f can call for either direction, so sinking is tried only when the item did not rise.
void cBinaryHeap::Update(int i) {
  if (i < 1 || i > count) return;
  if (!SiftUp(i)) SiftDown(i);
}

void cAStarBase::OnPlaced(void* owner, AStarRecord* record, int position) {
  if (record->point < 0) return;
  Entry& e = static_cast<cAStarBase*>(owner)->entries[size_t(record->point)];
  e.state = kOpen;
  e.index = position;
}

// The heap and closed list hold pointers into `records`, so that vector must not be resized
// between rebuilds. The heap needs no extra slot for the start record, which is popped before any
// point is pushed; the closed list does have one.
void cAStarBase::RebuildHash(int numPoints) {
  records.assign(size_t(numPoints) + 1, AStarRecord{-1, nullptr, -1.0f, -1.0f});
  for (int i = 0; i < numPoints; ++i) records[size_t(i)].point = i;
  entries.assign(size_t(numPoints), Entry{-1, kUnvisited});
  open = std::make_unique<cBinaryHeap>(numPoints, OnPlaced, this);
  closed.assign(size_t(numPoints) + 1, nullptr);
  closedCount = 0;
}

// Only points in the two lists are set back, which spares a pass over the whole graph. This works
// because Search leaves each point it touched in one of them.
void cAStarBase::Reset() {
  for (int i = 0; i < closedCount; ++i)
    if (closed[size_t(i)]->point >= 0) entries[size_t(closed[size_t(i)]->point)].state = kUnvisited;
  if (open) {
    for (int i = 1; i <= open->Count(); ++i)
      if (open->Get(i)->point >= 0) entries[size_t(open->Get(i)->point)].state = kUnvisited;
    open->Clear();
  }
  closedCount = 0;
}

void cAStarBase::AddClosed(AStarRecord* record) {
  if (closedCount >= int(closed.size())) return;
  closed[size_t(closedCount)] = record;
  if (record->point >= 0) entries[size_t(record->point)] = Entry{closedCount, kClosed};
  ++closedCount;
}

// Fills the gap with the last record, so closed order is not kept. The removed point's own entry
// stays stale until it is pushed again.
void cAStarBase::RemoveClosed(int i) {
  if (i < 0 || i >= closedCount) return;
  --closedCount;
  if (i == closedCount) return;
  closed[size_t(i)] = closed[size_t(closedCount)];
  if (closed[size_t(i)]->point >= 0) entries[size_t(closed[size_t(i)]->point)].index = i;
}

void cAStarBase::DrawInfo() const {
  const int show = gvShowAStarAI.value;
  if (!show) return;
  auto mark = [](const Vector3& p, D3DCOLOR colour) { DebugSphere(p, 50, colour, 2, 2); };
  if (show == 1 || show == 3)
    for (int i = 0; i < closedCount; ++i)
      if (closed[size_t(i)]->point >= 0) mark(PointPosition(closed[size_t(i)]->point), 0x0000FF);
  if ((show == 2 || show == 3) && open)
    for (int i = 1; i <= open->Count(); ++i)
      if (open->Get(i)->point >= 0) mark(PointPosition(open->Get(i)->point), 0xFF00FF);
  mark(start, 0x00FF00);
  mark(goal, 0xFF0000);
}

// Uses the same straight-line measure as the step costs, so it never exceeds the length still to
// travel.
float cAStarBase::Heuristic(const Vector3& p) const { return SearchDistance(p, goal); }

bool cAStarBase::FindPath(std::list<Vector3>& path, const Vector3& from, const Vector3& to, float r, float, int skip,
                          bool& pathFound, bool& searchOk, int& pass) {
  radius = r;
  start = from;
  goal = to;
  if (!IsGraphReady() || !open) {
    path.clear();
    pathFound = searchOk = false;
    pass = 0;
    return false;
  }
  return Search(path, skip, searchOk, pathFound, pass);
}

// Passes 0 and 1 ask for at most 7 points and 1 point, and the first pass to find anything
// decides: if its first point lies outside the goal's part, the result is empty and no later pass
// is tried. Pass 2 takes up to 20 and keeps only the nearest one in the goal's part.
void cAStarBase::FindStartPoint(const Vector3& position, int* points, int max, int& count, int& pass,
                                int goalPart) {
  count = 0;
  if (max <= 0) return;
  for (pass = 0; pass < 2; ++pass) {
    FindPoints(position, points, pass == 0 ? std::min(max, 7) : 1, count, false, pass);
    if (count > 0) {
      if (GetComponent(points[0]) != goalPart) count = 0;
      return;
    }
  }
  pass = 2;
  FindPoints(position, points, std::min(max, 20), count, true, 2);
  int best = -1;
  float bestD2 = FLT_MAX;
  for (int i = 0; i < count; ++i) {
    if (GetComponent(points[i]) != goalPart) continue;
    const float d = SearchDistance(PointPosition(points[i]), position);
    if (d * d < bestD2) bestD2 = d * d, best = points[i];
  }
  count = best >= 0 ? 1 : 0;
  if (best >= 0) points[0] = best;
}

bool cAStarBase::Search(std::list<Vector3>& path, int skip, bool& searchOk, bool& pathFound, int& pass) {
  searchOk = pathFound = true;
  pass = 0;
  path.clear();
  Reset();
  if (Vector3::Equal(start, goal) || CanGo(goal, start)) {
    path.push_back(start);
    path.push_back(goal);
    return true;
  }
  // This point only supplies the part that start points must belong to; the search does not aim
  // for it.
  int goalPoint, found;
  FindPoints(goal, &goalPoint, 1, found, false, 0);
  if (found == 0) {
    pathFound = false;
    return false;
  }
  const int goalPart = GetComponent(goalPoint);
  AStarRecord& startRecord = records.back();
  startRecord = AStarRecord{-1, nullptr, Heuristic(start), 0.0f};
  if (!open->Push(&startRecord)) {
    searchOk = false;
    return false;
  }
  const Vector3 nowhere{-FLT_MAX, -FLT_MAX, -FLT_MAX};
  int neighbours[kMaxNeighbours];
  while (open->Count() > 0) {
    AStarRecord* current = open->Top();
    const Vector3& position = current->point >= 0 ? PointPosition(current->point) : start;
    const Vector3& excluded =
        current->parent && current->parent->point >= 0 ? PointPosition(current->parent->point) : nowhere;
    open->Pop();
    if (CanGo(goal, position)) {
      if (current->point >= 0) {
        // Closing the record before returning lets the next Reset find its entry, which Pop left
        // marked open.
        AddClosed(current);
        for (const AStarRecord* r = current; r; r = r->parent) path.push_front(PointPosition(r->point));
      }
      path.push_front(start);
      return true;
    }
    int n = 0;
    if (current->point < 0) {
      FindStartPoint(start, neighbours, kMaxNeighbours, n, pass, goalPart);
      if (n == 0) {
        searchOk = false;
        return false;
      }
    } else {
      GetNeighbours(current->point, excluded, neighbours, kMaxNeighbours, n);
    }
    AddClosed(current);
    int taken = 0;
    for (int i = 0; i < n; ++i) {
      // A skip of 3 drops a neighbour when the draw is 0, 1 or 2, but the first is always kept, so
      // no expansion loses all its neighbours.
      if (skip != 0) {
        const int r = Random15() % 10;
        if (taken > 0 && r < skip) continue;
      }
      ++taken;
      const int point = neighbours[i];
      const float g = SearchDistance(position, PointPosition(point)) + current->g;
      AStarRecord& record = records[size_t(point)];
      Entry& entry = entries[size_t(point)];
      if (entry.state != kUnvisited && record.g <= g) continue;
      // Points reached from the start get no parent, which keeps the start record's -1 out of the
      // chain that PointPosition is called on when the path is built. With A reached from the
      // start and B from A, the path becomes start, A, B.
      record.parent = Vector3::Equal(position, start) ? nullptr : current;
      record.f = Heuristic(PointPosition(point)) + g;
      record.g = g;
      if (entry.state == kOpen) {
        open->Update(entry.index);
        continue;
      }
      // A cheaper way to a closed point reopens it. It must leave the closed list first, while its
      // entry still holds the closed index, since Push overwrites that with the heap position.
      if (entry.state == kClosed) RemoveClosed(entry.index);
      if (!open->Push(&record)) {
        searchOk = false;
        return false;
      }
    }
  }
  pathFound = false;
  return false;
}

cAStar::cAStar(CPointGraph* graph_) : graph(graph_) { Rebuild(); }

void cAStar::Rebuild() { RebuildHash(graph && graph->IsCreated() ? graph->GetNumPointVis() : 0); }

// A graph whose point count differs from the tables is refused until Rebuild is called.
bool cAStar::IsGraphReady() const {
  return graph && graph->IsCreated() && graph->GetGrid() && graph->GetNumPointVis() == PointCapacity();
}

bool cAStar::CanGo(const Vector3& a, const Vector3& b) { return graph->CanGoBody(a, b, radius, height); }

void cAStar::FindPoints(const Vector3& position, int* points, int max, int& count, bool flag, int mode) {
  graph->GetPointsVis(position, points, max, count, radius, 0, 1.25f * DistPointVis, flag, mode, height);
}

// Can be called outside a search: it takes its own radius and height, leaves the stored ones
// alone, and gives a count of 0 when the graph is not ready.
void cAStar::FindPointsRadius(const Vector3& position, int* points, int max, int& count, float r, float h) {
  count = 0;
  if (IsGraphReady()) graph->GetPointsVis(position, points, max, count, r, 0, 1.25f * DistPointVis, false, 0, h);
}

void cAStar::GetNeighbours(int point, const Vector3& excluded, int* points, int max, int& count) {
  graph->GetLinkedPoints(point, excluded, points, max, count);
}

int cAStar::GetComponent(int point) { return graph->GetPartPointVis(point); }

const Vector3& cAStar::PointPosition(int point) const { return graph->GetPointVis(point)->position; }
