// The cache of triangle planes: one slot per triangle, never taken from a
// triangle the running query tested, and emptied when the query stamp wraps.
#include "RenderFixture.h"

#include "game/engine3d/collision/CollisionMesh.h"
#include "game/global/GVarsCore.h"

#include <gtest/gtest.h>

namespace {

// `count` copies of one triangle in the plane y = 0.
void FillMesh(CCollideMesh& mesh, int count) {
  mesh.AllocVert(3);
  mesh.Vert.p[0] = {0, 0, 0};
  mesh.Vert.p[1] = {0, 0, 1};
  mesh.Vert.p[2] = {1, 0, 0};
  mesh.AllocTri(count);
  for (int i = 0; i < count; ++i) {
    mesh.Tri.p[i].v[1] = 1;
    mesh.Tri.p[i].v[2] = 2;
  }
}

class CollisionCacheTest : public ::testing::Test {
protected:
  void SetUp() override { CollisionResetCache(); }
  void TearDown() override {
    mesh_.Free();
    CollisionResetCache();
  }
  CCollideMesh mesh_;
};

} // namespace

TEST_F(CollisionCacheTest, EntryHoldsTheTrianglesPlane) {
  FillMesh(mesh_, 1);
  mesh_.Vert.p[1] = {0, 2, 1};
  CollisionBeginQuery();
  TriCache* e = mesh_.GetCachedTri(0);
  // (0,2,1) x (1,0,0) normalised, d = 0 through the origin.
  EXPECT_FLOAT_EQ(e->plane.a, 0);
  EXPECT_FLOAT_EQ(e->plane.b, 1 / std::sqrt(5.0f));
  EXPECT_FLOAT_EQ(e->plane.c, -2 / std::sqrt(5.0f));
  EXPECT_EQ(e->TriRef, &mesh_.Tri.p[0]);
  EXPECT_EQ(mesh_.GetCachedTri(0), e);
  EXPECT_EQ(gCollisionQuery.cacheMisses, 1u);
  EXPECT_EQ(gCollisionQuery.cacheHits, 1u);
}

TEST_F(CollisionCacheTest, SlotsTestedByTheRunningQueryAreNeverTaken) {
  FillMesh(mesh_, CACHE_SIZE + 2);
  CollisionBeginQuery();
  for (int i = 0; i < CACHE_SIZE; ++i) ASSERT_TRUE(TestOnce(mesh_.GetCachedTri(i)));
  // Every slot holds a triangle of this query: the next one is tested
  // without a slot, and the cached ones stay where they are.
  TriCache* spare = mesh_.GetCachedTri(CACHE_SIZE);
  EXPECT_FALSE(spare >= CollisionCache && spare < CollisionCache + CACHE_SIZE);
  EXPECT_EQ(mesh_.Tri.p[CACHE_SIZE].index, kTriNotCached);
  EXPECT_TRUE(TestOnce(spare));
  EXPECT_FALSE(TestOnce(mesh_.GetCachedTri(5)));
  // A new query may take slots again: the triangle evicted gives its debug
  // marks back and forgets its slot.
  CollisionBeginQuery();
  const uint16_t slot = static_cast<uint16_t>(CollisionCacheLast + 1) % CACHE_SIZE;
  TriColision* evicted = CollisionCache[slot].TriRef;
  TriCache* fresh = mesh_.GetCachedTri(CACHE_SIZE + 1);
  EXPECT_EQ(fresh, &CollisionCache[slot]);
  EXPECT_EQ(evicted->index, kTriNotCached);
  EXPECT_TRUE(evicted->flags & TRI_MARK_TESTED);
}

TEST_F(CollisionCacheTest, StampWrapEmptiesTheCache) {
  LogLines log;
  ScopedGVar<GVarInt, int> debug(gvDebug, 3);
  FillMesh(mesh_, 2);
  mesh_.GetCachedTri(0);
  mesh_.GetCachedTri(1);
  gCollisionQuery.stamp = 0xFFFFFFFFu;
  CollisionBeginQuery();
  EXPECT_EQ(gCollisionQuery.stamp, 1u);
  EXPECT_EQ(mesh_.Tri.p[0].index, kTriNotCached);
  EXPECT_EQ(mesh_.Tri.p[1].index, kTriNotCached);
  EXPECT_EQ(LogLines::Count("Reset NCOMP of collision triangles"), 1);
  EXPECT_TRUE(TestOnce(mesh_.GetCachedTri(0)));
}

TEST_F(CollisionCacheTest, QueriesCountTheirTests) {
  FillMesh(mesh_, 3);
  CollisionBeginQuery();
  for (int i = 0; i < 3; ++i) TestOnce(mesh_.GetCachedTri(i));
  CollisionBeginQuery();
  TestOnce(mesh_.GetCachedTri(0));
  CollisionBeginQuery();
  EXPECT_EQ(gCollisionQuery.maxTests, 3u);
  EXPECT_EQ(gCollisionQuery.totalTests, 4u);
  EXPECT_EQ(gCollisionQuery.tests, 0u);
}
