/*
 * Runs the path search of cAStarBase and its binary heap without a level. StubSearch answers the
 * search's questions about reachability, nearby points and neighbours from four points held in
 * memory, and counts the questions asked. FindPath asks them while it builds the route, and the
 * tests compare that route node by node. The heap is tested apart from the search, on records made
 * by hand.
 */
#include "ai/GraphPoints.h"
#include "game/ai/Paths/AStar.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A chain p0-p1-p2-p3 around a square; a mover passes between two positions
// when they are at most 150 apart or are linked points.
class StubSearch : public cAStarBase {
public:
  // The points must be in place before RebuildHash, which is given their number.
  StubSearch() {
    points = {V(0, 0, 0), V(0, 0, 2000), V(2000, 0, 2000), V(2000, 0, 0)};
    RebuildHash(int(points.size()));
  }
  // Calls that FindPoints makes to CanGo count too, so the number is only good for telling whether
  // the graph was asked at all.
  int graphCalls = 0;
  // Hides the points from positions with x above 2050. That hits the goal at x 2100 but not the
  // start at -100.
  bool nothingNearGoal = false;

protected:
  bool IsGraphReady() const override { return true; }
  int IndexOf(const Vector3& p) const {
    for (size_t i = 0; i < points.size(); ++i)
      if (Vector3::Equal(points[i], p)) return int(i);
    return -1;
  }
  // From (-100, 0, 0) to p0 is 100, so it passes by distance. p0 and p1 are 2000 apart but pass as
  // linked. p0 and p3 are also 2000 apart, but their indices differ by 3, so the route has to go
  // the long way round.
  bool CanGo(const Vector3& a, const Vector3& b) override {
    ++graphCalls;
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) <= 150) return true;
    const int i = IndexOf(a), j = IndexOf(b);
    return i >= 0 && j >= 0 && std::abs(i - j) == 1;
  }
  void FindPoints(const Vector3& position, int* out, int max, int& count, bool, int) override {
    ++graphCalls;
    count = 0;
    for (int i = 0; i < int(points.size()) && count < max; ++i)
      if (!(nothingNearGoal && position.x > 2050) && CanGo(position, points[size_t(i)])) out[count++] = i;
  }
  // Point 0 has only point 1 as neighbour, since index -1 is dropped, and likewise at the far end.
  // The excluded point is matched by position, not by index.
  void GetNeighbours(int point, const Vector3& excluded, int* out, int max, int& count) override {
    ++graphCalls;
    count = 0;
    for (int j : {point - 1, point + 1})
      if (j >= 0 && j < int(points.size()) && !Vector3::Equal(points[size_t(j)], excluded) && count < max)
        out[count++] = j;
  }
  int GetComponent(int) override { return 0; }
  const Vector3& PointPosition(int point) const override { return points[size_t(point)]; }

private:
  std::vector<Vector3> points;
};

std::vector<Vector3> Route(const std::list<Vector3>& path) { return {path.begin(), path.end()}; }

void ExpectRoute(const std::list<Vector3>& path, const std::vector<Vector3>& expected) {
  const std::vector<Vector3> got = Route(path);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(Vector3::Equal(got[i], expected[i])) << "node " << i;
}

TEST(AStarTest, TheRouteRunsFromTheStartToThePointThatSeesTheGoal) {
  StubSearch search;
  std::list<Vector3> path;
  bool found = false, ok = false;
  int pass = -1;
  const Vector3 P = V(-100, 0, 0), Q = V(2100, 0, 0);
  ASSERT_TRUE(search.FindPath(path, P, Q, 50, 0, 0, found, ok, pass));
  // The goal itself is not in the route, which ends at p3, 100 away from it.
  ExpectRoute(path, {P, V(0, 0, 0), V(0, 0, 2000), V(2000, 0, 2000), V(2000, 0, 0)});
  EXPECT_TRUE(found);
  EXPECT_TRUE(ok);
  EXPECT_EQ(pass, 0);

  // A second search over the same tables gives the same route.
  ASSERT_TRUE(search.FindPath(path, P, Q, 50, 0, 0, found, ok, pass));
  EXPECT_EQ(path.size(), 5u);
}

TEST(AStarTest, EqualEndsNeedNoGraphAndAnUnreachableGoalIsNotFound) {
  StubSearch search;
  std::list<Vector3> path = {V(9, 9, 9)};
  bool found = false, ok = false;
  int pass = -1;
  ASSERT_TRUE(search.FindPath(path, V(7, 7, 7), V(7, 7, 7), 50, 0, 0, found, ok, pass));
  ExpectRoute(path, {V(7, 7, 7), V(7, 7, 7)});
  EXPECT_EQ(search.graphCalls, 0);

  search.nothingNearGoal = true;
  EXPECT_FALSE(search.FindPath(path, V(-100, 0, 0), V(2100, 0, 0), 50, 0, 0, found, ok, pass));
  EXPECT_FALSE(found);
  // ok stays true although nothing was found, so it must not be read as success.
  EXPECT_TRUE(ok);
  EXPECT_TRUE(path.empty());
}

// The open list pops the smallest cost first.
TEST(AStarTest, TheOpenListPopsByCostAndRefusesWhenFull) {
  // The vector is filled before the heap takes addresses of its records, as growing it later would
  // move them.
  std::vector<AStarRecord> records;
  for (float f : {5.0f, 1.0f, 3.0f, 1.0f, 4.0f}) records.push_back(AStarRecord{-1, nullptr, f, 0});
  cBinaryHeap heap(5, [](void*, AStarRecord*, int) {}, nullptr);
  for (AStarRecord& r : records) ASSERT_TRUE(heap.Push(&r));
  // Its cost of 0 is the lowest of all, so only the lack of room can explain the refusal.
  AStarRecord extra{-1, nullptr, 0, 0};
  EXPECT_FALSE(heap.Push(&extra)) << "a full heap refuses";
  std::vector<const AStarRecord*> order;
  while (heap.Count() > 0) {
    order.push_back(heap.Top());
    heap.Pop();
  }
  // Costs come out as 1, 1, 3, 4, 5. The two equal ones are compared by address, so their order is
  // fixed here as well.
  EXPECT_EQ(order, (std::vector<const AStarRecord*>{&records[1], &records[3], &records[2], &records[4], &records[0]}));
}

} // namespace
