/*
 * Exercises the triangle mesh MallaTri: how its arrays grow, how one mesh is appended to another,
 * and how it is transformed. Append is the common thread: vertices, texture vertices and skins are
 * concatenated, and the indices in the copied triangles are shifted by the counts already present.
 * Source meshes come from MakeTriangleRow and belong to the test, which deletes them, while the
 * target meshes live on the stack.
 */
#include "SceneFixture.h"

#include "game/engine3d/texture/Material.h"

namespace {

TEST(MallaTriTest, ArraysDoubleTheCountWhenTheyGrowAndKeepTheirContents) {
  MallaTri mesh;
  mesh.AllocVert(4, false);
  EXPECT_EQ(mesh.totVert, 4);
  mesh.SetVertex(3, {3, 3, 3});
  // Ten do not fit in the 4 held, so room for 2 * 10 = 20 is made and vertex 3 has to survive the
  // move. The request for 12 then fits and must leave the pointer alone.
  mesh.AllocVert(10, true);
  EXPECT_EQ(mesh.totVert, 20);
  EXPECT_TRUE(Vector3::Equal(mesh.GetVertex(3), {3, 3, 3}));
  const Vector3* array = mesh.pVert;
  mesh.AllocVert(12, true);
  EXPECT_EQ(mesh.pVert, array);
  mesh.AllocVert(2, true); // shrinking keeps the array
  EXPECT_EQ(mesh.nVert, 2);
  EXPECT_EQ(mesh.pVert, array);

  for (int i = 0; i < 5; ++i) EXPECT_EQ(mesh.AddTri(), i);
  EXPECT_EQ(mesh.totTri, 10); // 1, 4, 4, 4, 10: twice the count asked for
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(mesh.GetTri(i).material, nullptr);
    EXPECT_EQ(mesh.GetTri(i).flags, 0u);
  }
  mesh.AllocTVert(3, false);
  mesh.AllocTVert(0, true);
  EXPECT_EQ(mesh.pTVert, nullptr);
}

TEST(MallaTriTest, AppendSelectsTrianglesByFlagsAndOffsetsIndices) {
  CMaterial mat;
  MallaTri* source = MakeTriangleRow(3, &mat);
  source->SetTriFlags(0, 0x10);
  source->SetTriFlags(2, 0x30);
  struct Case {
    unsigned mask;
    bool select;
    int triangles;
    int firstVertex; // of the first triangle taken, offset by the 9 vertices before
  } cases[] = {{0, false, 3, 9}, {0x10, true, 2, 9}, {0x10, false, 1, 12}, {0x20, true, 1, 15}};
  for (const Case& c : cases) {
    MallaTri mesh;
    mesh.Append(source, 0, false); // one copy first, so the second is offset
    mesh.Append(source, c.mask, c.select);
    EXPECT_EQ(mesh.nTri, 3 + c.triangles) << c.mask << " " << c.select;
    // All 9 source vertices are copied whatever the mask selects, so the count is 9 + 9 even when
    // one triangle is taken. Mask 0x20 matches only triangle 2, which starts at vertex 6, hence 9
    // + 6 = 15.
    EXPECT_EQ(mesh.nVert, 18);
    EXPECT_EQ(mesh.GetTri(3).v[0], c.firstVertex);
    EXPECT_EQ(mesh.GetTri(3).tv[0], c.firstVertex);
  }
  delete source;
}

TEST(MallaTriTest, TexturedSourceGivesAnUntexturedMeshOneZeroTextureVertex) {
  CMaterial mat;
  MallaTri mesh;
  const EsquinaTri corners[3] = {{{0, 0, 0}, {0, 0, 1}, {0, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 0}}, {{0, 1, 0}, {0, 0, 1}, {0, 0}}};
  mesh.AddTriangle(corners, &mat, 7, false);
  EXPECT_EQ(mesh.pTVert, nullptr);
  EXPECT_FLOAT_EQ(mesh.GetCorner(0, 1).tex.u, 0.0f); // no texture vertices: (0, 0)
  MallaTri* textured = MakeTriangleRow(1, &mat);
  textured->SetTVert(2, {0.25f, 0.75f});
  mesh.Append(textured, 0, false);
  // One zero entry serves the old triangle and three come from the source, so the source's index 2
  // becomes 3.
  ASSERT_EQ(mesh.nTVert, 4);
  EXPECT_FLOAT_EQ(mesh.pTVert[0].u, 0.0f);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(mesh.GetTri(0).tv[k], 0);
  EXPECT_EQ(mesh.GetTri(1).tv[2], 3);
  EXPECT_FLOAT_EQ(mesh.GetCorner(1, 2).tex.v, 0.75f);
  EXPECT_EQ(mesh.GetTri(0).flags, 7u);
  delete textured;
}

TEST(MallaTriTest, SkinsFollowTheirVerticesThroughAppends) {
  MallaTri* a = MakeTriangleRow(1, nullptr);
  a->AllocSkin();
  for (int i = 0; i < 3; ++i) a->pSkin[i] = {1, {static_cast<unsigned char>(i), 0, 0}, {1, 0, 0}};
  MallaTri mesh;
  mesh.Append(a, 0, false); // an empty mesh takes the skin
  ASSERT_NE(mesh.pSkin, nullptr);
  mesh.Append(a, 0, false); // a skinned mesh concatenates
  EXPECT_EQ(mesh.GetSkin(4).bone[0], 1);
  EXPECT_EQ(mesh.GetSkin(5).bone[0], 2);
  delete a;
}

TEST(MallaTriTest, TransformsPositionsAndUnitNormals) {
  MallaTri* mesh = MakeTriangleRow(1, nullptr);
  Matrix4 scale;
  scale.SetIdentity();
  scale.m[0][0] = 2;
  scale.m[2][2] = 3;
  mesh->Transform(scale);
  EXPECT_TRUE(Vector3::Equal(mesh->GetVertex(2), {2, 0, 0}));
  // A plain scale by 3 would give -3, so the normal has to be brought back to unit length.
  EXPECT_FLOAT_EQ(mesh->GetTri(0).normal[0].z, -1.0f);
  BoundingBox box{};
  mesh->CalcBBox(&box, true);
  EXPECT_TRUE(Vector3::Equal(box.max, {2, 1, 0}));
  delete mesh;
}

} // namespace
