// The world's collision queries: a segment against a sphere, segment and
// sphere tests on the map, the slide, the mover's box cache, boxes against
// triangles and the fine epsilon.
#include "CollisionFixture.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/collision/CheckBBox.h"
#include "game/engine3d/texture/Material.h"
#include "game/global/GVar.h"

#include <cmath>

// Both switches change how a sphere move ends: gvc_hold at 1 reports contact and keeps the mover
// at its start, gvc_sldi at 0 leaves the slide no push-outs. The tests set them through ScopedGVar
// near their end, so the checks above each such line run with the usual value.
extern GVarInt gvc_hold;
extern GVarInt gvc_sldi;

namespace {

// A floor [-50, 50]² at y = 0 and a wall at x = 20, 50 high.
class WorldCollisionTest : public CollisionTest {
protected:
  // Called by each test that needs the room instead of from SetUp, so that WithoutAMapNothingIsHit
  // can run with no floor at all.
  void BuildRoom() { Build({Square(-50, -50, 50, 50, 0), WallX(20, -50, 50, 0, 50)}); }
};

} // namespace

// A hit gives the point where the segment enters the sphere: centre 5 and radius 1 give x = 4. A
// start already inside is itself the answer. A miss gives the segment's end, and a segment of no
// length misses even at the sphere's centre.
TEST_F(WorldCollisionTest, LineAgainstSphere) {
  struct Case {
    const char* name;
    Vector3 from, to, centre;
    float radius;
    bool hit;
    Vector3 out;
  } cases[] = {
      {"through it", {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 1, true, {4, 0, 0}},
      {"from inside", {5, 0.5f, 0}, {10, 0, 0}, {5, 0, 0}, 1, true, {5, 0.5f, 0}},
      {"behind the start", {0, 0, 0}, {10, 0, 0}, {-5, 0, 0}, 1, false, {10, 0, 0}},
      {"beyond the end", {0, 0, 0}, {3, 0, 0}, {5, 0, 0}, 1, false, {3, 0, 0}},
      {"beside it", {0, 2, 0}, {10, 2, 0}, {5, 0, 0}, 1, false, {10, 2, 0}},
      {"equal ends", {5, 0, 0}, {5, 0, 0}, {5, 0, 0}, 1, false, {5, 0, 0}},
      {"a point sphere on the line", {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 0, true, {5, 0, 0}},
  };
  for (const Case& c : cases) {
    // Filled with a value no row expects, so a query that leaves the out position unwritten fails.
    Vector3 out{99, 99, 99};
    EXPECT_EQ(LineSphereTest(&c.from, &c.to, c.centre.x, c.centre.y, c.centre.z, c.radius, &out), c.hit) << c.name;
    ExpectNear(out, c.out, c.name);
  }
}

TEST_F(WorldCollisionTest, LineTestGivesTheHitTriangle) {
  CMaterial twoSided;
  twoSided.params.twoSided = 1;
  FloorMesh floor = Square(-10, -10, 10, 10, 0);
  floor.material = &twoSided;
  Build({floor});
  // The first segment ends at y = 1, short of the floor at y = 0, and misses; the second runs from
  // y = 5 to y = -5 and crosses it at (2, 0, 3).
  const Vector3 above{2, 5, 3}, below{2, -5, 3}, short_{2, 5, 3}, stop{2, 1, 3};
  WorldLineTestTri tri{};
  // 7 is neither 0 nor 1: it must survive the miss and be replaced by the material's 1 on the hit.
  tri.twoSided = 7;
  Vector3 point;
  EXPECT_FALSE(WorldLineTest(&short_, &stop, &point, &tri));
  ExpectNear(point, stop, "a miss gives the end");
  EXPECT_EQ(tri.twoSided, 7) << "a miss leaves the record";
  EXPECT_TRUE(WorldLineTest(&above, &below, nullptr, nullptr));
  ASSERT_TRUE(WorldLineTest(&above, &below, &point, &tri));
  ExpectNear(point, {2, 0, 3}, "hit point");
  ExpectNear(tri.point, {2, 0, 3}, "record's point");
  // Only the axis of the normal is fixed here, its sign is left open. The plane distance is 0 for
  // either sign because the floor passes through the origin.
  EXPECT_FLOAT_EQ(std::fabs(tri.normal.y), 1);
  EXPECT_FLOAT_EQ(tri.distance, 0);
  EXPECT_EQ(tri.twoSided, 1);
  for (const Vector3& c : tri.corner) EXPECT_FLOAT_EQ(c.y, 0);
}

TEST_F(WorldCollisionTest, WithoutAMapNothingIsHit) {
  const Vector3 a{0, 5, 0}, b{0, -5, 0}, box{1, 1, 1};
  Vector3 out;
  EXPECT_FALSE(WorldLineTest(&a, &b, &out, nullptr));
  ExpectNear(out, b, "line");
  EXPECT_FALSE(WorldSphereCollisionTest(&a, &b, 1, &out, nullptr));
  EXPECT_FALSE(WorldSphereCollisionSlide(&a, &b, 1, &out, nullptr));
  ExpectNear(out, b, "slide");
  EXPECT_FALSE(WorldSphereCollisionCheck(&a, 1));
  EXPECT_FALSE(WorldBoxTest(&a, &box, &box));
}

TEST_F(WorldCollisionTest, SphereTestStopsAtTheFirstContact) {
  BuildRoom();
  const float r = 2;
  struct Case {
    const char* name;
    Vector3 from, to;
    bool contact;
    Vector3 out;
  } cases[] = {
      {"into the wall", {0.5f, 5, 0}, {40.5f, 5, 0}, true, {18 - kEpsilon, 5, 0}},
      {"straight down", {0, 5, 0}, {0, -5, 0}, true, {0, r + kEpsilon, 0}},
      {"starting on the floor", {0, 1, 0}, {10, 1, 0}, true, {0, 1, 0}},
      {"in the open", {0, 10, 0}, {10, 10, 0}, false, {10, 10, 0}},
  };
  // The wall at x = 20 stops a sphere of radius 2 with its centre at 18, less the epsilon that
  // keeps it off the surface. On the floor the epsilon is added above y = 2 in the same way.
  for (const Case& c : cases) {
    Vector3 out{99, 99, 99};
    EXPECT_EQ(WorldSphereCollisionTest(&c.from, &c.to, r, &out, nullptr), c.contact) << c.name;
    ExpectNear(out, c.out, c.name);
  }
  // Only the third row starts in contact, its centre 1 above the floor with a radius of 2. It
  // reports contact and does not leave its start.
  EXPECT_EQ(LogLines::Count("initially colliding"), 1);
  // Standing still without an out position: the static check.
  const Vector3 resting{0, 1, 0}, floating{0, 10, 0};
  EXPECT_TRUE(WorldSphereCollisionTest(&resting, &resting, r, nullptr, nullptr));
  EXPECT_FALSE(WorldSphereCollisionTest(&floating, &floating, r, nullptr, nullptr));
  // Held movers stay where they are.
  ScopedGVar<GVarInt, int> hold(gvc_hold, 1);
  Vector3 out;
  const Vector3 to{10, 10, 0};
  // The same move was free in the last row above, so the contact reported here comes from the hold
  // alone.
  EXPECT_TRUE(WorldSphereCollisionTest(&floating, &to, r, &out, nullptr));
  ExpectNear(out, floating, "held");
}

TEST_F(WorldCollisionTest, SlidesAlongWallsAndFloors) {
  BuildRoom();
  const float r = 2;
  struct Case {
    const char* name;
    bool flat;
    Vector3 from, to;
    bool pushed;
    Vector3 out;
  } cases[] = {
      {"a short free move", false, {0, 10, 0}, {0.5f, 10, 0.25f}, false, {0.5f, 10, 0.25f}},
      {"along the wall", false, {10, 5, 0}, {30, 5, 10}, true, {18 - kEpsilon, 5, 10}},
      // The last step may be shorter than the epsilon it was pushed out by.
      {"along the floor", false, {0, 2.5f, 0}, {10, 1.5f, 0}, true, {10, r + kEpsilon / 2, 0}},
      {"against the wall in the plane", true, {10, 5, 0}, {30, 5, 0}, true, {18 - 0.25f * kEpsilon, 5, 0}},
  };
  // A slide loses only the part of the move that goes into the surface: along the wall x stops
  // near 18 while z still reaches its full 10.
  for (const Case& c : cases) {
    Vector3 out{99, 99, 99};
    const bool pushed = c.flat ? WorldSphereCollisionSlide2D(&c.from, &c.to, r, &out, nullptr)
                               : WorldSphereCollisionSlide(&c.from, &c.to, r, &out, nullptr);
    EXPECT_EQ(pushed, c.pushed) << c.name;
    // The tolerance of half an epsilon around r + kEpsilon / 2 accepts heights from r to r +
    // kEpsilon in the floor row.
    ExpectNear(out, c.out, c.name, kEpsilon / 2);
  }
  // Without push-outs allowed every contact stays unresolved.
  ScopedGVar<GVarInt, int> noIterations(gvc_sldi, 0);
  // The centre is 1 above the floor with a radius of 2, so the sphere is in contact along the
  // whole move. With no push-out to free it, the answer is the start, not the end.
  const Vector3 from{10, 1, 0}, to{12, 1, 0};
  Vector3 out;
  EXPECT_TRUE(WorldSphereCollisionSlide(&from, &to, r, &out, nullptr));
  ExpectNear(out, from, "unresolved");
  EXPECT_EQ(LogLines::Count("WorldSphereCollisionSlide(): partially unresolved collision"), 1);
}

TEST_F(WorldCollisionTest, MoverBoxCacheAnswersMovesInsideAFreeBox) {
  BuildRoom();
  SphereCollisionCache cache{};
  const Vector3 p0{0, 10, 0}, p1{0.1f, 10, 0}, p2{0.2f, 10, 0}, p3{5, 10, 0};
  // A free box looked 20 moves ahead is built, then serves the next move.
  EXPECT_TRUE(SphereCollisionCacheTest(&p0, &p1, 1, &cache));
  EXPECT_EQ(cache.flags, 1);
  EXPECT_EQ(cache.stamp, QuadTriCache_ValidID);
  ExpectNear(cache.boxMax, {3, 11, 1}, "box");
  EXPECT_TRUE(SphereCollisionCacheTest(&p1, &p2, 1, &cache));
  // Flags go from 1 for a box just built to 3 once it has answered a query. The difference decides
  // what happens when the mover leaves the box.
  EXPECT_EQ(cache.flags, 3);
  Vector3 out;
  EXPECT_FALSE(WorldSphereCollisionTest(&p1, &p2, 1, &out, &cache));
  ExpectNear(out, p2, "answered from the box");
  // A used box that the mover leaves is rebuilt; looking ahead it meets the
  // wall, and the cache rests for 20 queries.
  EXPECT_FALSE(SphereCollisionCacheTest(&p2, &p3, 1, &cache));
  EXPECT_EQ(cache.flags, 0);
  EXPECT_EQ(cache.countdown, 20);
  // This query succeeded on the empty cache above; during the rest it is refused and only counts
  // down.
  EXPECT_FALSE(SphereCollisionCacheTest(&p0, &p1, 1, &cache));
  EXPECT_EQ(cache.countdown, 19);

  // A box left before it served once: dropped, 20 queries of rest.
  SphereCollisionCache unused{};
  ASSERT_TRUE(SphereCollisionCacheTest(&p0, &p1, 1, &unused));
  const Vector3 away{-30, 10, 0};
  EXPECT_FALSE(SphereCollisionCacheTest(&p0, &away, 1, &unused));
  EXPECT_EQ(unused.flags, 0);
  EXPECT_EQ(unused.countdown, 20);

  // A change of the collision meshes makes the box stale: rebuilt at once.
  SphereCollisionCache stale{};
  ASSERT_TRUE(SphereCollisionCacheTest(&p0, &p1, 1, &stale));
  Suelo::InvalidateCollision();
  EXPECT_NE(stale.stamp, QuadTriCache_ValidID);
  EXPECT_TRUE(SphereCollisionCacheTest(&p1, &p2, 1, &stale));
  EXPECT_EQ(stale.stamp, QuadTriCache_ValidID);
  // The move fits the old box, so a box still in use would have given 3; 1 shows that it was built
  // anew.
  EXPECT_EQ(stale.flags, 1);
}

TEST_F(WorldCollisionTest, SegmentBoxCacheAnswersOnlyWhereNothingCanBeMet) {
  BuildRoom();  // floor y = 0, wall x = 20
  SphereCollisionCache cache{};
  const Vector3 a{0, 10, 0}, b{10, 10, 0}, a1{1, 10, 0}, b1{11, 10, 0};
  // The box is the segment's spheres and a margin all round, not more.
  EXPECT_TRUE(SegmentFreeCacheTest(&a, &b, 1, 5, &cache));
  // Radius 1 and margin 5 put the box 6 beyond the segment on every side: x from -6 to 16, y from
  // 4 to 16. That clears the floor at 0 and the wall at 20.
  ExpectNear(cache.boxMin, {-6, 4, -6}, "box");
  ExpectNear(cache.boxMax, {16, 16, 6}, "box");
  // The moved spheres reach x = 12, still below 16, so the first box answers.
  EXPECT_TRUE(SegmentFreeCacheTest(&a1, &b1, 1, 5, &cache)) << "moved a little, still inside";
  EXPECT_EQ(cache.flags, 3);
  struct Case {
    const char* name;
    Vector3 from, to;
    float radius;
  } near[] = {
      {"up to the wall", {0, 10, 0}, {19.5f, 10, 0}, 0.1f},
      {"its sphere on the floor", {0, 10, 0}, {5, 1.5f, 0}, 2},
  };
  for (const Case& c : near) {
    // A new cache for each row, since one already resting would refuse without looking at the map.
    // In the first row the sphere ends at 19.6 and only the margin carries the box past the wall;
    // in the second the sphere itself reaches y = -0.5.
    SphereCollisionCache fresh{};
    EXPECT_FALSE(SegmentFreeCacheTest(&c.from, &c.to, c.radius, 5, &fresh)) << c.name;
    EXPECT_EQ(fresh.countdown, 20) << c.name;
  }
}

TEST_F(WorldCollisionTest, TriangleAgainstBox) {
  const float tol = 0.1f * kEpsilon;
  // Box [0, 1]³; the edge cases put one edge on the line x + z = 2 + d in
  // the plane y = 0.5, passing d beyond the box's edge at x = z = 1.
  auto nearEdge = [](float d) -> std::vector<Vector3> {
    // The triangle's extent overlaps the box's on x, y and z, and its plane cuts the box, so for a
    // positive d only a test across the slanted edge can tell them apart. The third corner lies on
    // the far side of that edge from the box.
    return {{-1, 0.5f, 3 + d}, {3, 0.5f, -1 + d}, {5, 0.5f, 5}};
  };
  struct Case {
    const char* name;
    std::vector<Vector3> corners;
    bool overlap;
  } cases[] = {
      {"inside", {{0.2f, 0.2f, 0.2f}, {0.8f, 0.2f, 0.2f}, {0.2f, 0.8f, 0.2f}}, true},
      {"beside a face", {{1.5f, 0, 0}, {3, 1, 0}, {2, 0, 1}}, false},
      {"slicing through", {{-10, 0.5f, -10}, {30, 0.5f, -10}, {-10, 0.5f, 30}}, true},
      {"an edge through the box", {{-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, {0.5f, 5, 5}}, true},
      {"an edge within the tolerance", nearEdge(0.5f * tol), true},
      {"an edge beyond the tolerance", nearEdge(2 * tol), false},
  };
  for (const Case& c : cases) {
    CCollideMesh mesh;
    mesh.AllocVert(3);
    std::copy(c.corners.begin(), c.corners.end(), mesh.Vert.p);
    mesh.AllocTri(1);
    mesh.Tri.p[0].v[1] = 1;
    mesh.Tri.p[0].v[2] = 2;
    TriCache probe{};
    std::copy(mesh.Tri.p[0].v, mesh.Tri.p[0].v + 3, probe.v);
    // The plane is computed from the mesh, so vertices and indices must be filled in first. The
    // probe holds indices, not positions, which is why the overlap test also takes the vertex
    // array.
    probe.plane = mesh.CalcTriPlane(0);
    EXPECT_EQ(TriangleBoxOverlap({0, 0, 0}, {1, 1, 1}, probe, mesh.Vert.p), c.overlap) << c.name;
  }
}

TEST_F(WorldCollisionTest, BoxTestOnTheMap) {
  BuildRoom();
  struct Case {
    const char* name;
    Vector3 position, min, max;
    bool overlap;
  } cases[] = {
      {"on the floor", {0, 0, 0}, {-1, -1, -1}, {1, 1, 1}, true},
      {"above the floor", {0, 5, 0}, {-1, -1, -1}, {1, 1, 1}, false},
      {"across the wall", {0, 0, 0}, {15, 5, -1}, {25, 6, 1}, true},
      {"beyond the grid", {0, 0, 0}, {-90, -1, -1}, {-80, 1, 1}, false},
  };
  // The bounds are relative to the position: raised by 5, the second box has its bottom at y = 4,
  // clear of the floor. The last box spans y = 0 but ends at x = -80, short of the floor's edge at
  // -50.
  for (const Case& c : cases) EXPECT_EQ(WorldBoxTest(&c.position, &c.min, &c.max), c.overlap) << c.name;
}

TEST_F(WorldCollisionTest, FineEpsilonIsATwoStateSwitch) {
  SetCollisionEpsilonNormal(false);
  EXPECT_FLOAT_EQ(CollisionEpsilon, kEpsilon / 8);
  // The epsilon is shared state, so the fine value has to be switched back before other collision
  // tests compare against kEpsilon.
  SetCollisionEpsilonNormal(true);
  EXPECT_FLOAT_EQ(CollisionEpsilon, kEpsilon);
}

// Going back to normal without having switched to fine ends the program with code 255. EXPECT_EXIT
// runs the call in a child process, so the test program itself goes on, and the message is matched
// against the child's error output.
TEST(WorldCollisionDeathTest, FineEpsilonOutOfOrderStops) {
  EXPECT_EXIT(SetCollisionEpsilonNormal(true), ::testing::ExitedWithCode(255), "LastCollisionEpsilon");
}
