// Floor height below a point: strict against the bound, the highest floor
// below it, the lists' fast answer, and what never gives a floor.
#include "CollisionFixture.h"

#include "game/engine3d/collision/FloorHeight.h"
#include "game/global/GVar.h"

#include <limits>

extern GVarInt gvFastGetYSector;

namespace {

struct Answer {
  bool found;
  float y;
};

Answer HeightAt(Suelo* floor, float x, float z, float below) {
  GetYInfo info{GETY_INFO_MAXY | GETY_INFO_SECTOR, 0, below, -1, nullptr, 7};
  const bool found = floor_height_at(floor, x, z, &info);
  if (found) {
    EXPECT_EQ(info.Sector, -1);
  }
  return {found, found ? info.Y : 0};
}

} // namespace

TEST_F(CollisionTest, FloorHeightIsTheHighestTriangleStrictlyBelowTheBound) {
  ScopedGVar<GVarInt, int> exact(gvFastGetYSector, 0);
  // Floors at 0 and 5 over the same ground, a roof at 8 over part of it.
  Suelo* floor = Build({Square(0, 0, 20, 20, 0), Square(0, 0, 20, 20, 5), Square(0, 0, 10, 20, 8)});
  struct Case {
    float x, z, below;
    bool found;
    float y;
  } cases[] = {
      {5, 5, 0, false, 0},     // exactly at the floor: strict, nothing
      {5, 5, 0.5f, true, 0},
      {5, 5, 5, true, 0},      // the upper floor is at the bound
      {5, 5, 6, true, 5},
      {5, 5, 100, true, 8},
      {15, 5, 100, true, 5},   // beside the roof
      {25, 5, 100, false, 0},  // beside every floor
      {-50, 5, 100, false, 0}, // beyond the grid, no out sector
  };
  for (const Case& c : cases) {
    const Answer a = HeightAt(floor, c.x, c.z, c.below);
    EXPECT_EQ(a.found, c.found) << c.x << " " << c.z << " below " << c.below;
    if (c.found) {
      EXPECT_FLOAT_EQ(a.y, c.y) << c.x << " " << c.z << " below " << c.below;
    }
  }
}

TEST_F(CollisionTest, FloorHeightFastAnswerUsesTheListsRanges) {
  Suelo* floor = Build({Square(0, 0, 20, 20, 0)});
  GetYInfo info{GETY_INFO_MAXY | GETY_INFO_SECTOR, 0, 3, -1, nullptr, 7};
  ASSERT_TRUE(floor_height_at(floor, 5, 5, &info));
  // One list below the bound decides alone: the bound itself, no triangle.
  EXPECT_FLOAT_EQ(info.Y, 3);
  EXPECT_EQ(info.Tri, nullptr);
  EXPECT_EQ(info.Sector, -1);
}

TEST_F(CollisionTest, ModelMeshesAndBadBoundsGiveNoFloorHeight) {
  ScopedGVar<GVarInt, int> exact(gvFastGetYSector, 0);
  Suelo* floor = Build({Square(0, 0, 20, 20, 0)});
  MallaTri* box = MakeMesh(Square(0, 0, 20, 20, 4).verts, Square(0, 0, 20, 20, 4).tris, nullptr);
  CCollideMesh model;
  int id = 0, first = -1;
  ASSERT_TRUE(floor->AddMesh(&model, box, &id, &first));
  EXPECT_FLOAT_EQ(HeightAt(floor, 5, 5, 10).y, 0);
  EXPECT_FALSE(HeightAt(floor, 5, 5, std::numeric_limits<float>::quiet_NaN()).found);
  floor->RemoveMesh(&model);
  delete box;
}
