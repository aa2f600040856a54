// Segments against the floor: the grid walk gives what a test of every
// triangle gives, the nearest hit wins, and the occlusion test's own rules.
#include "CollisionMaps.h"
#include "M3DFixture.h"

#include "game/engine3d/collision/CheckLine3D.h"
#include "game/engine3d/scene/LightTrace.h"
#include "game/engine3d/texture/Material.h"

#include <limits>
#include <random>

namespace {

Vector3 At(const Vector3& from, const Vector3& to, float t) {
  Vector3 d;
  d.Sub(to, from);
  return PointAlong(from, d, t);
}

// Random segments over `area`, each fifth level and each seventh in one
// column: the grid walk's any-hit and nearest-hit answers against a test of
// every triangle. Answers the number of hits, -1 at the first difference.
int CompareWithBruteForce(Suelo* floor, const BoundingBox& area, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> x(area.min.x, area.max.x), y(area.min.y, area.max.y),
      z(area.min.z, area.max.z);
  int hits = 0;
  for (int i = 0; i < 3000; ++i) {
    const Vector3 from{x(random), y(random), z(random)};
    Vector3 to{x(random), y(random), z(random)};
    if (i % 5 == 0) to.y = from.y;
    if (i % 7 == 0) to.x = from.x;
    float t;
    const bool expected = BruteForceNearest(floor, from, to, &t);
    Vector3 point{0, 0, 0};
    const bool nearest = floor->LineHitNearest(&from, &to, &point);
    const bool any = floor->LineHitAny(&from, &to);
    const Vector3 want = expected ? At(from, to, t) : point;
    if (nearest != expected || any != expected || point.x != want.x || point.y != want.y || point.z != want.z) {
      ADD_FAILURE() << "segment " << i << ": brute force " << expected << ", nearest " << nearest << ", any " << any;
      return -1;
    }
    hits += expected;
  }
  return hits;
}

// Up-facing triangle (0,0,0), (0,0,10), (10,0,0) raised to y.
FloorMesh UpTriangle(float y) { return {{{0, y, 0}, {0, y, 10}, {10, y, 0}}, {{0, 1, 2}}}; }

} // namespace

TEST_F(CollisionTest, GridWalkFindsWhatEveryTriangleGives) {
  Suelo* floor = Build(MakeCity(24, 10, 120, 18));
  ASSERT_GT(floor->alturas.NumX, 8);
  // Ends inside the map and around it, high and low.
  EXPECT_GT(CompareWithBruteForce(floor, {{-40, -5, -40}, {280, 140, 280}}, 1818), 1000);
}

TEST_F(CollisionTest, GridWalkOnTheSampleMapFindsWhatEveryTriangleGives) {
  ScopedTempDir dir;
  OpenPackFile("Data", "", 0);
  CopySample("Levels");
  char error[256] = "";
  CEscena* map = lee_M3D_try("Levels/Menu/Map/Map3D.m3d", nullptr, error, sizeof error);
  ASSERT_NE(map, nullptr) << error;
  map->AddRef();
  if (TryBuildScene(map)) {
    const Alturas& g = floor_->alturas;
    EXPECT_GT(g.NumX * g.NumZ, 20);
    // Around the two rooms, and around the whole map with its wide hall.
    const BoundingBox rooms{{-100, -20, -100}, {2100, 320, 1100}};
    EXPECT_GT(CompareWithBruteForce(floor_, rooms, 1819), 500);
    const BoundingBox& box = floor_->Extens;
    const BoundingBox around{{box.min.x - 100, box.min.y - 20, box.min.z - 100},
                             {box.max.x + 100, box.max.y + 20, box.max.z + 100}};
    EXPECT_GT(CompareWithBruteForce(floor_, around, 1819), 200);
  } else {
    ADD_FAILURE() << "the sample map gives no floor";
  }
  world_.suelo = nullptr;
  map->Release();
  ClosePacks();
}

TEST_F(CollisionTest, NearestHitWinsEvenWhenFoundLater) {
  // Ground; walls at x = 30, 60, 90 across z = 0; beyond them a ramp
  // y = x / 10 over z = 10 .. 20 with a wall at x = 40 over z = 16 .. 20.
  FloorMesh ramp{{{0, 0, 10}, {100, 10, 10}, {100, 10, 20}, {0, 0, 20}}, {{0, 1, 2}, {0, 2, 3}}};
  std::vector<FloorMesh> map = MakeCity(10, 10, 0, 1);
  for (float x : {30.0f, 60.0f, 90.0f}) map.push_back(WallX(x, -5, 5, 0, 3));
  map.push_back(ramp);
  map.push_back(WallX(40, 16, 20, 0, 8));
  Suelo* floor = Build(map);
  ASSERT_GT(floor->alturas.NumX, 3);
  struct Case {
    const char* name;
    Vector3 from, to;
    float hitX;
  } cases[] = {
      {"forwards through three walls", {1, 2, 0}, {99, 2, 0}, 30},
      {"backwards", {99, 2, 0}, {1, 2, 0}, 90},
      // The ramp is listed in every cell along it: met in the first, it is
      // taken only in the cell of its crossing.
      {"a ramp seen first", {1, 5, 12}, {99, 5, 12}, 50},
      {"a wall before the ramp", {1, 5, 18}, {99, 5, 18}, 40},
  };
  for (const Case& c : cases) {
    Vector3 point;
    ASSERT_TRUE(floor->LineHitNearest(&c.from, &c.to, &point)) << c.name;
    EXPECT_NEAR(point.x, c.hitX, 1e-3f) << c.name;
  }
}

// A stack of 70 floors over a cell, the floor at y = 3 twice: a list
// longer than the runs in which a cell's planes are sorted out together.
// The nearest test finds the nearest floor in any run, the first listed of
// equal ones, and tests each triangle once; the any-hit test stops at the
// first crossing in list order, having tested no triangle after it.
TEST_F(CollisionTest, LongListsGiveTheNearestTheFirstOfEqualsAndStopWhereTheyHit) {
  std::vector<FloorMesh> stack;
  for (int y = 0; y < 70; ++y) stack.push_back(UpTriangle(static_cast<float>(y)));
  stack.push_back(UpTriangle(3));
  Suelo* floor = Build({Joined(stack)});
  const Alturas& g = floor->alturas;
  const CuadColision* list = &g.cuads.p[g.CellX(2) + g.CellZ(2) * g.NumX];
  ASSERT_EQ(list->tri.n, 71);
  ASSERT_EQ(list->Next, nullptr);
  auto floorY = [&](int place) { return list->Mesh->Vert.p[list->Mesh->Tri.p[list->tri.p[place]].v[0]].y; };
  auto firstPlace = [&](auto&& wanted) {
    for (int i = 0; i < list->tri.n; ++i)
      if (wanted(floorY(i))) return i;
    return -1;
  };
  struct Case {
    const char* name;
    float fromY, toY, hitY;
  } cases[] = {
      {"down through all", 100, -1, 69},
      {"down from within the last run", 66.5f, -1, 66},
      {"up through all", -1, 100, 0},
      {"onto the doubled floor", 3.5f, -1, 3},
  };
  for (const Case& c : cases) {
    const Vector3 from{2, c.fromY, 2}, to{2, c.toY, 2};
    Vector3 point;
    CollisionHitRef ref;
    ASSERT_TRUE(floor->LineHitNearestRef(&from, &to, &point, &ref)) << c.name;
    EXPECT_NEAR(point.y, c.hitY, 1e-4f) << c.name;
    EXPECT_EQ(ref.index, firstPlace([&](float y) { return y == c.hitY; })) << c.name;
    EXPECT_EQ(gCollisionQuery.tests, 71u) << c.name;
    const float low = std::min(c.fromY, c.toY), high = std::max(c.fromY, c.toY);
    ASSERT_TRUE(floor->LineHitAny(&from, &to)) << c.name;
    EXPECT_EQ(static_cast<int>(gCollisionQuery.tests), firstPlace([&](float y) { return y > low && y < high; }) + 1)
        << c.name;
  }
}

TEST_F(CollisionTest, SegmentsOnThePlaneAndDegenerateSegments) {
  Suelo* floor = Build({UpTriangle(0), Square(20, 20, 30, 30, 0)});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Vector3 from, to;
    bool hit;
  } cases[] = {
      {"from the plane outwards", {2, 0, 2}, {2, 3, 2}, false},
      {"from the plane inwards", {2, 0, 2}, {2, -3, 2}, true},
      {"a point", {2, 1, 2}, {2, 1, 2}, false},
      {"not a number", {2, nan, 2}, {2, -3, 2}, false},
      {"from beyond the grid", {-8, 1, 2}, {12, -1, 2}, true},
      {"across the whole grid", {-50, 1, 2}, {50, -0.852f, 2}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(floor->LineHitAny(&c.from, &c.to), c.hit) << c.name;
    Vector3 point;
    EXPECT_EQ(floor->LineHitNearest(&c.from, &c.to, &point), c.hit) << c.name;
  }
}

TEST_F(CollisionTest, GridStepCrossesCornersAlongXFirst) {
  Suelo* floor = Build({MakeCity(10, 10, 0, 1)});
  const Alturas& g = floor->alturas;
  ASSERT_FLOAT_EQ(g.TamX, g.TamZ);
  const float c = g.Min.x + g.TamX / 2;
  const Vector3 from{c, 0, c}, to{c + g.TamX, 0, c + g.TamZ};
  int x = 0, z = 0;
  float t = 0;
  ASSERT_TRUE(LineGridStep(&g, &x, &z, &from, &to, &t));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(z, 0);
  EXPECT_FLOAT_EQ(t, 0.5f);
  ASSERT_TRUE(LineGridStep(&g, &x, &z, &from, &to, &t));
  EXPECT_EQ(z, 1);
  EXPECT_FALSE(LineGridStep(&g, &x, &z, &from, &to, &t));
  EXPECT_EQ(t, 1);
}

TEST_F(CollisionTest, OcclusionTestHasItsOwnRules) {
  CMaterial glass;
  glass.params.dif_alpha = 1;
  FloorMesh pane = UpTriangle(4), hidden = UpTriangle(6);
  pane.material = &glass;
  hidden.nodeFlags = NODO_NO_RENDER;
  Suelo* floor = Build({UpTriangle(0), pane, hidden, Square(20, 20, 30, 30, 0)});
  const Vector3 above{2, 10, 2}, below{2, -1, 2};
  // Glass and a hidden triangle do not block light; the collision tests see
  // the hidden one.
  Vector3 point;
  EXPECT_TRUE(check_line_world(&above, &below, &point, 0, nullptr));
  EXPECT_FLOAT_EQ(point.y, 0);
  ASSERT_TRUE(floor->LineHitNearest(&above, &below, &point));
  EXPECT_FLOAT_EQ(point.y, 6);
  // A start just behind the plane is not blocked within the margin.
  const Vector3 behind{2, -0.05f, 2}, up{2, 3, 2};
  EXPECT_TRUE(check_line_world(&behind, &up, nullptr, 0, nullptr));
  EXPECT_FALSE(check_line_world(&behind, &up, nullptr, 0.1f, nullptr));
}

// The light choice's ray test: the floor between an object and a light hides
// it; without a running world nothing does.
TEST_F(CollisionTest, LightsBehindTheFloorAreHidden) {
  Build({UpTriangle(0), Square(20, 20, 30, 30, 0)});
  const Vector3 object{2, -1, 2}, light{2, 10, 2}, beside{-30, 10, 2};
  EXPECT_TRUE(light_line_blocked(object, light));
  EXPECT_FALSE(light_line_blocked(object, beside));
  gMundo = nullptr;
  EXPECT_FALSE(light_line_blocked(object, light));
}

TEST_F(CollisionTest, OcclusionTestRemembersItsBlocker) {
  Suelo* floor = Build({UpTriangle(0), Square(20, 20, 30, 30, 0)});
  CollisionHitRef ref;
  const Vector3 light{2, 10, 2}, texel{3, -1, 3}, open{15, -1, 15};
  EXPECT_TRUE(check_line_world(&light, &texel, nullptr, 0, &ref));
  EXPECT_EQ(ref.stamp, QuadTriCache_ValidID);
  ASSERT_NE(ref.list, nullptr);
  EXPECT_TRUE(check_line_world(&light, &texel, nullptr, 0, &ref));
  EXPECT_EQ(floor->occlusionRefHits, 1u);
  EXPECT_FALSE(check_line_world(&light, &open, nullptr, 0, &ref));
  EXPECT_EQ(floor->occlusionRefMisses, 1u);
  EXPECT_EQ(ref.list, nullptr);
  // A remembered blocker from before a change of the meshes is not tried.
  EXPECT_TRUE(check_line_world(&light, &texel, nullptr, 0, &ref));
  Suelo::InvalidateCollision();
  EXPECT_TRUE(check_line_world(&light, &texel, nullptr, 0, &ref));
  EXPECT_EQ(floor->occlusionRefHits, 1u);
  // Without a reference of the caller's the floor keeps its own.
  EXPECT_TRUE(check_line_world(&light, &texel, nullptr, 0, nullptr));
  EXPECT_NE(floor->hitRef.list, nullptr);
}
