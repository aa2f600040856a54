// The floor built from a scene: its node grid, the sizes of the collision
// grid, the triangles' flags, the quads' lists with their heights and free
// bands, and what it makes of bad geometry.
#include "CollisionFixture.h"

#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/ArchINI.h"

#include <cmath>
#include <limits>

namespace {

// A floor of n x n squares of side `size` from (x0, z0), at height y.
FloorMesh Tiles(int n, float size, float y, float x0 = 0, float z0 = 0) {
  std::vector<FloorMesh> parts;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x)
      parts.push_back(Square(x0 + x * size, z0 + z * size, x0 + (x + 1) * size, z0 + (z + 1) * size, y));
  return Joined(parts);
}

// A small triangle around (x, 0, 500).
FloorMesh Marker(float x) { return {{{x, 0, 500}, {x + 1, 0, 500}, {x, 0, 501}}, {{0, 1, 2}}}; }

// The flags of the floor node triangle whose first corner is at x.
unsigned FloorFlagsAt(Suelo* floor, float x) {
  for (int i = 0; i < floor->nodos.n; ++i) {
    const MallaTri* m = static_cast<const MallaTri*>(floor->nodos.p[i]->obj3D);
    for (int t = 0; t < m->nTri; ++t)
      if (m->GetCorner(t, 0).pos.x == x && m->GetCorner(t, 0).pos.z == 500) return m->pTri[t].flags;
  }
  ADD_FAILURE() << "no floor triangle at " << x;
  return ~0u;
}

} // namespace

TEST_F(CollisionTest, GridSizesFollowTheTriangleCountAndTheBalance) {
  Suelo* floor = Build({Tiles(10, 10, 0)});
  ASSERT_NE(floor, nullptr);
  // 200 triangles in 100 x 100, widened by 10 epsilon on each side.
  EXPECT_EQ(floor->CollideTri, 200);
  EXPECT_FLOAT_EQ(floor->CollideExt.min.x, -0.1f);
  EXPECT_FLOAT_EQ(floor->CollideExt.max.z, 100.1f);
  // Quad side sqrt(12 x 100.2^2 / 200) = 24.54: 5 x 5 quads.
  EXPECT_EQ(floor->alturas.NumX, 5);
  EXPECT_EQ(floor->alturas.NumZ, 5);
  EXPECT_FLOAT_EQ(floor->alturas.TamX, 100.2f / 5);
  EXPECT_FLOAT_EQ(floor->alturas.InvZ, 5 / 100.2f);
  // About 80 triangles a floor cell: 2 x 2 cells named suelo_0 .. suelo_3.
  EXPECT_EQ(floor->NumNodosX, 2);
  ASSERT_EQ(floor->nodos.n, 4);
  EXPECT_STREQ(floor->nodos.p[3]->Name(), "suelo_3");
  // The mesh nodes were consumed and deleted; the floor hangs on "suelo".
  EXPECT_NE(scene_->NextNodeOfClass(nullptr, CLASE_OBJ3D_SUELO), nullptr);
  EXPECT_EQ(scene_->NextNodeOfClass(nullptr, CLASE_OBJ3D_MALLATRI), nullptr);
  EXPECT_EQ(gCollisionQuadCount, 25);
}

TEST_F(CollisionTest, TriangleFlagsComeFromNodeAndMaterial) {
  CMaterial noCollide, twoSided, transparent, opacityMap, opacityAndReflection, water;
  noCollide.params.atrib = MAT_NO_COLLIDE;
  twoSided.params.twoSided = 1;
  transparent.params.dif_alpha = 1;
  opacityMap.SetMapFile(MAPA_OPACIDAD, "alpha.bmp");
  opacityAndReflection.SetMapFile(MAPA_OPACIDAD, "alpha.bmp");
  opacityAndReflection.SetMapFile(MAPA_ENTORNO, "env.bmp");
  water.params.atrib = MAT_WATER;
  struct Case {
    const char* name;
    unsigned nodeFlags;
    CMaterial* material;
    unsigned flags;
  } cases[] = {
      {"plain", 0, nullptr, 0},
      {"node without collision", NODO_NO_COLLIDE, nullptr, TRI_ALT_NO_COLISIONES},
      {"node not drawn", NODO_NO_RENDER, nullptr, TRI_NOT_DRAWN},
      {"material without collision", 0, &noCollide, TRI_ALT_NO_COLISIONES},
      {"two-sided", 0, &twoSided, TRI_TWO_SIDED},
      {"transparent", 0, &transparent, TRI_TRANSPARENT},
      {"opacity map", 0, &opacityMap, TRI_TRANSPARENT},
      {"opacity and reflection maps", 0, &opacityAndReflection, 0},
      {"water", 0, &water, TRI_WATER},
  };
  std::vector<FloorMesh> meshes = {Square(0, 0, 100, 100, -5)};
  float x = 10;
  for (const Case& c : cases) {
    FloorMesh m = Marker(x);
    m.material = c.material;
    m.nodeFlags = c.nodeFlags;
    meshes.push_back(m);
    x += 10;
  }
  Suelo* floor = Build(meshes);
  x = 10;
  int collidable = 2;
  for (const Case& c : cases) {
    EXPECT_EQ(FloorFlagsAt(floor, x), c.flags) << c.name;
    if (!(c.flags & TRI_ALT_NO_COLISIONES)) ++collidable;
    x += 10;
  }
  EXPECT_EQ(floor->CollideTri, collidable);
  // Only collidable triangles reach the collision mesh.
  EXPECT_EQ(floor->alturas._CollideMesh1[0].Tri.n, collidable);
}

TEST_F(CollisionTest, CollisionOptionLeavesRenderedNodesToCollisionMeshes) {
  scene_->FileINI = new CArchINI;
  scene_->FileINI->SetBool("suelo", "colision_opt", true);
  FloorMesh hidden = Marker(20);
  hidden.nodeFlags = NODO_NO_RENDER;
  Suelo* floor = Build({Square(0, 0, 100, 100, -5), Marker(10), hidden});
  EXPECT_EQ(FloorFlagsAt(floor, 10), TRI_ALT_NO_COLISIONES);
  EXPECT_EQ(FloorFlagsAt(floor, 20), TRI_NOT_DRAWN);
  EXPECT_EQ(floor->CollideTri, 1);
}

TEST_F(CollisionTest, QuadsWithoutTrianglesShareTheEmptyMesh) {
  Suelo* floor = Build({Tiles(4, 2.5f, 0), Tiles(4, 2.5f, 7, 90, 90)});
  Alturas& g = floor->alturas;
  ASSERT_EQ(g.NumX, 3);
  const CuadColision* middle = g.GetCuad(g.CellX(50), g.CellZ(50));
  EXPECT_EQ(middle->Mesh, &g.CollideMesh1);
  EXPECT_EQ(middle->tri.n, 0);
  EXPECT_FLOAT_EQ(middle->MaxY, floor->Extens.max.y);
  EXPECT_FLOAT_EQ(middle->GapBottom, floor->Extens.max.y);
  EXPECT_EQ(g.CollideMesh1.Refs + g._CollideMesh1[0].Refs, g.NumX * g.NumZ);
}

TEST_F(CollisionTest, TriangleIsListedInEveryQuadItOverlapsAndNoOther) {
  // A long thin diagonal triangle and a floor that sizes the grid.
  FloorMesh diagonal{{{0, 1, 0}, {100, 1, 99}, {100, 1, 100}}, {{0, 1, 2}}};
  Suelo* floor = Build({Tiles(8, 12.5f, 0), diagonal});
  Alturas& g = floor->alturas;
  const CCollideMesh& mesh = g._CollideMesh1[0];
  int diagonalIndex = -1;
  for (int t = 0; t < mesh.Tri.n; ++t)
    if (mesh.Vert.p[mesh.Tri.p[t].v[0]].y == 1) diagonalIndex = t;
  ASSERT_GE(diagonalIndex, 0);
  ASSERT_GE(g.NumX, 4);
  for (int z = 0; z < g.NumZ; ++z)
    for (int x = 0; x < g.NumX; ++x) {
      bool listed = false;
      for (const CuadColision* l = g.GetCuad(x, z); l; l = l->Next)
        for (int i = 0; i < l->tri.n; ++i) listed |= l->tri.p[i] == diagonalIndex;
      // The triangle hugs the line x = z: its box covers every quad, but it
      // reaches only the diagonal and, at the corners, the next quads.
      if (x == z) {
        EXPECT_TRUE(listed) << x << "," << z;
      } else if (std::abs(x - z) >= 2) {
        EXPECT_FALSE(listed) << x << "," << z;
      }
    }
}

TEST_F(CollisionTest, ListsKeepTheirLargestFreeHeightBand) {
  // In one quad: a floor at 0, a ramp from 2 to 8, a ceiling at 10.
  FloorMesh ramp{{{1, 2, 1}, {3, 8, 1}, {1, 2, 3}}, {{0, 1, 2}}};
  Suelo* floor = Build({Square(0, 0, 4, 4, 0), ramp, Square(0, 0, 4, 4, 10)});
  const CuadColision* l = floor->alturas.GetCuad(0, 0);
  EXPECT_FLOAT_EQ(l->MinY, -0.1f * kEpsilon);
  EXPECT_FLOAT_EQ(l->MaxY, 10 + 0.1f * kEpsilon);
  // Free bands 0..2 and 8..10 are equal: the lower one is kept.
  EXPECT_FLOAT_EQ(l->GapBottom, 0);
  EXPECT_FLOAT_EQ(l->GapTop, 2);
}

TEST_F(CollisionTest, FloorWithoutCollidableTrianglesFailsWithAMessage) {
  FloorMesh m = Square(0, 0, 10, 10, 0);
  m.nodeFlags = NODO_NO_COLLIDE;
  EXPECT_FALSE(TryBuild({m}));
  EXPECT_EQ(LogLines::Count("has no collidable triangle"), 1);
  ASSERT_NE(floor_, nullptr);
  const Vector3 a{5, 5, 5}, b{5, -5, 5};
  EXPECT_FALSE(floor_->LineHitAny(&a, &b));
  EXPECT_FALSE(floor_->SphereTest(&a, &b, 1, nullptr, nullptr, nullptr));
}

TEST_F(CollisionTest, BadTrianglesNeitherCollideNorStopTheBuild) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  FloorMesh flat{{{20, 3, 20}, {30, 3, 30}, {40, 3, 40}}, {{0, 1, 2}}};
  FloorMesh lost{{{50, 3, 50}, {nan, 3, 60}, {60, 3, 50}}, {{0, 1, 2}}};
  Suelo* floor = Build({Square(0, 0, 100, 100, 0), flat, lost});
  EXPECT_EQ(LogLines::Count("1 caras degeneradas"), 1);
  EXPECT_EQ(LogLines::Count("1 triangles with corners out of space left out"), 1);
  EXPECT_EQ(floor->CollideTri, 3);
  const Vector3 a{30, 10, 30}, b{30, 1, 30};
  EXPECT_FALSE(floor->LineHitAny(&a, &b));
}
