/*
 * Exercises the conversion of an editable MallaTri into MallaD3D device meshes, a chain linked
 * through sig in which each mesh holds one material's triangles. The tests build a small source
 * mesh, convert it directly or through a scene node, and check how it was split, welded, ordered
 * and given shadow edges. Options reach the conversion as MD3D_ flags, but materials, node flags
 * and the global render settings also decide the result. The last tests save a converted chain as
 * a block, read it into an empty mesh on a node of the same name, and damage single fields to see
 * which check stops the load.
 */
#include "SceneFixture.h"

#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Converts a mesh without a node and answers the chain.
std::unique_ptr<MallaD3D> Convert(MallaTri* source, unsigned flags) {
  // Takes over the source: it is deleted right after the conversion, so a caller must not touch
  // its pointer afterwards and must set materials, skin and flags before the call.
  auto mesh = std::make_unique<MallaD3D>();
  mesh->FromMallaTri(source, flags, nullptr);
  delete source;
  return mesh;
}

// Gives one count per mesh in chain order, so a single comparison checks both where the chain was
// split and how its meshes are ordered.
std::vector<int> ChainTriangles(const MallaD3D* mesh) {
  std::vector<int> counts;
  for (; mesh; mesh = mesh->sig) counts.push_back(mesh->nTri);
  return counts;
}

// The materials are declared before the mesh, so they are destroyed after the chain that points to
// them.
TEST(MallaD3DTest, MaterialsSplitIntoChainsOfAtMost2048Triangles) {
  CMaterial a, b;
  // Triangles 0 to 2048 use a, one more than a mesh may hold, and 2049 to 2051 use b. Material a
  // therefore fills a mesh of 2048 and spills one triangle into a second, and b starts a third
  // although the second has room.
  MallaTri* source = MakeTriangleRow(2049 + 3, &a);
  for (int i = 2049; i < 2052; ++i) source->SetTriMaterial(i, &b);
  auto mesh = Convert(source, 0);
  EXPECT_EQ(ChainTriangles(mesh.get()), (std::vector<int>{2048, 1, 3}));
  EXPECT_EQ(mesh->Material, &a);
  EXPECT_EQ(mesh->sig->sig->Material, &b);
  // A row of 2048 triangles has 2049 corners along its base and 2048 tips; without welding it
  // would need 3 * 2048 = 6144 vertices.
  EXPECT_EQ(mesh->Vert.nVert(), 2048 + 2049); // neighbours share the corners on y = 0
  // The chain's total box covers the last mesh too.
  EXPECT_FLOAT_EQ(mesh->CajaTotal.max.x, 2052.0f);
  // Caja covers just this mesh's 2048 triangles, while CajaTotal above reaches the end of all
  // 2052.
  EXPECT_FLOAT_EQ(mesh->Caja.max.x, 2048.0f);
}

// The material without a texture comes first, then apple.tga, then zebra.tga. The two apple
// materials tie on the name, so the one used by triangle 1 precedes the one used by triangle 3;
// they stay separate groups because grouping goes by material, not by texture.
TEST(MallaD3DTest, GroupsAreOrderedByTextureNameThenFirstUse) {
  CMaterial none, zebra, apple, apple2;
  zebra.SetMapFile(MAPA_TEXTURA, "zebra.tga");
  apple.SetMapFile(MAPA_TEXTURA, "apple.tga");
  apple2.SetMapFile(MAPA_TEXTURA, "apple.tga");
  CMaterial* order[] = {&zebra, &apple2, &none, &apple};
  MallaTri* source = MakeTriangleRow(4, nullptr);
  for (int i = 0; i < 4; ++i) source->SetTriMaterial(i, order[i]);
  auto mesh = Convert(source, 0);
  std::vector<CMaterial*> materials;
  for (MallaD3D* m = mesh.get(); m; m = m->sig) materials.push_back(m->Material);
  EXPECT_EQ(materials, (std::vector<CMaterial*>{&none, &apple2, &apple, &zebra}));
}

// Each reversed copy directly follows its original, so two triangles become four, with 0 and 1
// forming the first pair. Either the MD3D_NO_TWOSIDED option or the MAT_EXTRA_SHADOW attribute
// keeps the count at two.
TEST(MallaD3DTest, TwoSidedTrianglesGetReversedCopiesWithNegatedNormals) {
  CMaterial twoSided, shadowOnly;
  twoSided.params.twoSided = 1;
  shadowOnly.params.twoSided = 1;
  shadowOnly.params.atrib = MAT_EXTRA_SHADOW;
  auto mesh = Convert(MakeTriangleRow(2, &twoSided), 0);
  ASSERT_EQ(mesh->nTri, 4);
  const TriD3D& front = mesh->pTri[0];
  const TriD3D& back = mesh->pTri[1];
  // The copy has its own vertices (normals differ) in the order 0, 2, 1.
  for (int k = 0; k < 3; ++k) {
    const VerticeTEX1& f = *mesh->Vert.VertTEX1(front.v[k]);
    // Undoes the reversed winding: k = 0, 1, 2 reads corners 0, 2, 1 of the copy, so both sides
    // are compared at the same position.
    const VerticeTEX1& b = *mesh->Vert.VertTEX1(back.v[k == 0 ? 0 : 3 - k]);
    EXPECT_TRUE(Vector3::Equal(f.pos, b.pos));
    EXPECT_FLOAT_EQ(f.normal.z, -b.normal.z);
  }
  EXPECT_EQ(Convert(MakeTriangleRow(2, &twoSided), MD3D_NO_TWOSIDED)->nTri, 2);
  EXPECT_EQ(Convert(MakeTriangleRow(2, &shadowOnly), 0)->nTri, 2);
}

TEST(MallaD3DTest, CornersWeldExactlyButNotAcrossBones) {
  // Two triangles over the same three positions through different source
  // vertices: welded into three device vertices.
  MallaTri* source = MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2}, {3, 4, 5}}, nullptr);
  // Gives the second triangle the texture coordinates of the first, corner by corner, because a
  // corner has to match in more than its position to be welded.
  for (int i = 3; i < 6; ++i) source->SetTVert(i, source->pTVert[i - 3]);
  auto welded = Convert(source, MD3D_VERT_ORIG);
  EXPECT_EQ(welded->Vert.nVert(), 3);
  EXPECT_EQ(welded->vert_orig[0], 0); // the first corner in work order stays

  source = MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2}, {3, 4, 5}}, nullptr);
  for (int i = 3; i < 6; ++i) source->SetTVert(i, source->pTVert[i - 3]);
  source->AllocSkin();
  // i / 3 binds source vertices 0 to 2 to bone 0 and 3 to 5 to bone 1, each with full weight. The
  // bone is now the one difference between coinciding corners, and it alone keeps all six device
  // vertices apart.
  for (int i = 0; i < 6; ++i) source->pSkin[i] = {1, {static_cast<unsigned char>(i / 3), 0, 0}, {1, 0, 0}};
  auto split = Convert(source, 0);
  EXPECT_EQ(split->Vert.nVert(), 6);
  ASSERT_NE(split->pSkin, nullptr);
  EXPECT_EQ(split->nSkin, 6);
}

TEST(MallaD3DTest, FormatFollowsReflectionMapsAndBlendWeights) {
  CMaterial shiny;
  shiny.params.reflection = 1;
  // The settings are global to the test program, so they are put back at the end. The checks in
  // the loop are EXPECTs, which carry on after a failure, so the restore is still reached.
  const RenderEngineSettings saved = gRenderSettings;
  struct Case {
    CMaterial* material;
    bool hardwareEnv;
    unsigned flags;
    int format;
  } cases[] = {{&shiny, false, 0, VERT_TEX2},
               {&shiny, true, 0, VERT_TEX1},
               {&shiny, false, MD3D_PESOS2, VERT_TEX2},
               {nullptr, true, MD3D_PESOS2, VERT_TEX1_B1},
               {nullptr, true, 0, VERT_TEX1}};
  for (const Case& c : cases) {
    // Has to be set before the conversion, which picks the vertex format from it: a reflecting
    // material needs the second texture set only when the hardware does not do the environment
    // map.
    gRenderSettings.useHWEnvMap = c.hardwareEnv;
    auto mesh = Convert(MakeTriangleRow(1, c.material), c.flags);
    EXPECT_EQ(mesh->Vert.obt_frmt(), c.format);
    if (c.format == VERT_TEX2) {
      EXPECT_FALSE(mesh->bPesos2); // reflection clears the options
    }
    if (c.format == VERT_TEX1_B1) {
      // A fresh conversion binds a vertex wholly to one side; the test accepts either extreme but
      // no blend in between.
      const float w = mesh->Vert.VertTEX1_B1(0)->weight;
      EXPECT_TRUE(w == 0.0f || w == 1.0f);
    }
  }
  gRenderSettings = saved;
}

// The blend-weight pass over a part under its parent part, weld threshold
// 0.5: a corner on a parent corner is welded onto it and bound to the parent
// (weight 0), one 0.4 away is moved onto its parent corner, one 0.6 away
// stays bound to its own node (weight 1).
TEST(MallaD3DTest, BlendWeightsWeldTheSeamOntoTheParentPart) {
  // Both thresholds run on a new scene, since the pass moves vertices and a second run would start
  // from corners already welded.
  CMaterial m;
  for (float threshold : {0.5f, 0.0f}) {
    SceneRef scene;
    scene->UmbralUnirVert = threshold;
    Nodo3D* upper = AddNode(scene.get(), "Upper", nullptr, MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, &m));
    Nodo3D* lower = AddNode(scene.get(), "Lower", upper,
                            MakeMesh({{-10, 0, 0}, {-8.6f, 0, 0}, {-10, 1.6f, 0}}, {{0, 1, 2}}, &m));
    // Places the child's corners at (0, 0), (1.4, 0) and (0, 1.6) in the parent's space, against
    // parent corners (0, 0), (1, 0) and (0, 1). The distances are 0, 0.4 and 0.6.
    lower->pos = {10, 0, 0};
    // The conversion must come first: the blend pass works on device vertices, and the casts below
    // are valid only once obj3D holds a MallaD3D.
    ASSERT_EQ(scene->Command(ESC_TO_D3D, 0, 0, 0, 0), 2);
    scene->Command(ESC_BLEND_WEIGHTS, 0, 0, 0, 0);
    auto* parent = static_cast<MallaD3D*>(upper->obj3D);
    auto* child = static_cast<MallaD3D*>(lower->obj3D);
    ASSERT_EQ(child->Vert.obt_frmt(), VERT_TEX1_B1);
    for (int i = 0; i < parent->Vert.nVert(); ++i) EXPECT_EQ(parent->Vert.VertTEX1_B1(i)->weight, 1.0f);
    int welded = 0;
    for (int i = 0; i < child->Vert.nVert(); ++i) {
      const VerticeTEX1_B1& v = *child->Vert.VertTEX1_B1(i);
      // Selects the two corners near the parent by their height, which welding leaves at 0; the
      // third corner lies at y = 1.6.
      const bool onSeam = v.pos.y == 0;
      // With threshold 0.5 both seam corners expect weight 0. With 0 only the one at x = -10 does,
      // and the other keeps x = -8.6 and weight 1. A welded corner is stored in the child's space,
      // so parent corner x = 1 appears as 1 - 10 = -9.
      EXPECT_EQ(v.weight, onSeam && (threshold > 0 || v.pos.x == -10) ? 0.0f : 1.0f) << i << " " << threshold;
      if (v.weight == 0.0f) {
        ++welded;
        EXPECT_TRUE(v.pos.x == -10 || v.pos.x == -9) << v.pos.x << ": on a parent corner";
      }
    }
    EXPECT_EQ(welded, threshold > 0 ? 2 : 1) << "an exact threshold welds only coinciding corners";
  }
}

// With one material and no two-sided copies the triangles keep their source order, so the flags
// set on triangle 2 are found at index 2 after the conversion and again after the way back.
TEST(MallaD3DTest, KeptTriangleFlagsAndSourcePositions) {
  MallaTri* source = MakeTetrahedron(nullptr);
  source->SetTriFlags(2, 0x55);
  auto mesh = Convert(source, MD3D_TRI_FLAGS | MD3D_VERT_ORIG | MD3D_SHADOW);
  ASSERT_NE(mesh->pTriFlags, nullptr);
  EXPECT_EQ(mesh->pTriFlags[2], 0x55u);
  EXPECT_EQ(mesh->nVertOrig, 4);
  EXPECT_TRUE(Vector3::Equal(mesh->pVertOrig[3], {0, 0, 1}));
  // Back to an editable mesh: one vertex per device vertex.
  MallaTri back;
  back.AppendMallaD3D(mesh.get(), true);
  EXPECT_EQ(back.nTri, 4);
  EXPECT_EQ(back.nVert, mesh->Vert.nVert());
  EXPECT_EQ(back.GetTri(2).flags, 0x55u);
}

// Edges of a chain: pairs of (first, second) triangle per edge, terminator last.
std::vector<std::array<int, 2>> Edges(const MallaD3D* m) {
  std::vector<std::array<int, 2>> edges;
  // 0xFFFF stands for no triangle: in the second place it marks an open edge, in both places the
  // terminator, which nSegmentos counts too.
  for (int i = 0; i < m->nSegmentos; ++i) edges.push_back({m->pSegmentos[i].tri[0], m->pSegmentos[i].tri[1]});
  return edges;
}

TEST(MallaD3DTest, ShadowEdgesPairTrianglesBySourceVertex) {
  auto tetra = Convert(MakeTetrahedron(nullptr), MD3D_VERT_ORIG | MD3D_SHADOW);
  // Six edges and the terminator. The solid is closed, so each real edge must have a triangle on
  // both sides.
  ASSERT_EQ(tetra->nSegmentos, 7);
  for (int i = 0; i < 6; ++i) EXPECT_NE(tetra->pSegmentos[i].tri[1], 0xFFFF) << i;
  EXPECT_EQ(Edges(tetra.get()).back(), (std::array<int, 2>{0xFFFF, 0xFFFF}));
  EXPECT_EQ(tetra->nTriSeg, 4);
  // The plane of triangle 0 (0, 2, 1) faces -Z through the origin.
  EXPECT_FLOAT_EQ(tetra->pTriSeg[0].normal.z, -1.0f);
  EXPECT_FLOAT_EQ(tetra->pTriSeg[0].d, 0.0f);
  // d is minus the plane's distance from the origin along its normal. A plane such as x + y + z =
  // 1 has the unit normal (1, 1, 1) / sqrt(3) and so d = -1 / sqrt(3).
  EXPECT_FLOAT_EQ(tetra->pTriSeg[3].d, -1.0f / std::sqrt(3.0f));

  auto single = Convert(MakeTriangleRow(1, nullptr), MD3D_VERT_ORIG | MD3D_SHADOW);
  EXPECT_EQ(Edges(single.get()),
            (std::vector<std::array<int, 2>>{{0, 0xFFFF}, {0, 0xFFFF}, {0, 0xFFFF}, {0xFFFF, 0xFFFF}}));

  // A texture seam: the two triangles share source vertices 0 and 1 but not
  // device vertices; they still share the edge. A degenerate triangle adds a
  // plane and no edge.
  MallaTri* seam = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 0, 3}, {0, 0, 1}}, nullptr);
  seam->AllocTVert(6, true);
  seam->SetTVert(5, {0.5f, 0.5f});
  seam->SetTriTVerts(1, 5, 0, 3);
  auto seamed = Convert(seam, MD3D_VERT_ORIG | MD3D_SHADOW);
  EXPECT_EQ(seamed->nTriSeg, 3);
  EXPECT_EQ(seamed->nSegmentos, 6); // 5 edges, one of them shared
  int shared = 0;
  // The bound i + 1 leaves out the terminator, so just the five real edges are looked at.
  for (int i = 0; i + 1 < seamed->nSegmentos; ++i) shared += seamed->pSegmentos[i].tri[1] != 0xFFFF;
  EXPECT_EQ(shared, 1);
}

// The texture names fix the chain order as a, b, c. iTriSeg is the number of triangles in the
// meshes before: 2 for b and 2 + 3 = 5 for c. Edges can thus name a triangle anywhere in the chain
// by one number.
TEST(MallaD3DTest, ShadowDataNumbersTrianglesThroughTheChain) {
  CMaterial a, b, c;
  a.SetMapFile(MAPA_TEXTURA, "a");
  b.SetMapFile(MAPA_TEXTURA, "b");
  c.SetMapFile(MAPA_TEXTURA, "c");
  MallaTri* source = MakeTriangleRow(6, &a);
  for (int i = 2; i < 5; ++i) source->SetTriMaterial(i, &b);
  source->SetTriMaterial(5, &c);
  auto mesh = Convert(source, MD3D_VERT_ORIG | MD3D_SHADOW);
  EXPECT_EQ(ChainTriangles(mesh.get()), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(mesh->sig->iTriSeg, 2);
  EXPECT_EQ(mesh->sig->sig->iTriSeg, 5);
  EXPECT_EQ(mesh->nTriSeg, 6);
  EXPECT_EQ(mesh->sig->pTriSeg, nullptr); // only the first mesh carries the tables
}

TEST(MallaD3DTest, HiddenOrShadowlessNodesKeepNoShadowData) {
  SceneRef scene;
  Nodo3D* node = AddNode(scene.get(), "hidden", nullptr, MakeTetrahedron(nullptr));
  // Set before the conversion, because that is where the flag overrides the request for
  // MD3D_SHADOW.
  node->flags |= NODO_NO_CASTSHADOWS;
  ASSERT_TRUE(node->ConvertToD3D(MD3D_VERT_ORIG | MD3D_SHADOW));
  MallaD3D* mesh = obj3D_cast<MallaD3D>(node->obj3D);
  EXPECT_EQ(mesh->pSegmentos, nullptr);
  EXPECT_EQ(mesh->nodo, node);
  EXPECT_EQ(node->Refs, 2); // the scene's link and the mesh
}

class MallaD3DBlockTest : public BlockFileTest {};

TEST_F(MallaD3DBlockTest, ChainsRoundTripWithMaterialsBoxesAndSharedSkin) {
  CMaterial a, b;
  a.SetMapFile(MAPA_TEXTURA, "a");
  b.SetMapFile(MAPA_TEXTURA, "b");
  // The table lists b before a, the reverse of the chain, so an index taken from the chain
  // position instead of the table would swap the materials on reading.
  CMaterial* materials[] = {&b, &a};
  TablaMaterial table{2, materials};
  MallaTri* source = MakeTetrahedron(&a);
  source->SetTriMaterial(3, &b);
  source->AllocSkin();
  for (int i = 0; i < 4; ++i) source->pSkin[i] = {2, {1, 2, 0}, {0.25f, 0.75f, 0}};
  SceneRef scene;
  Nodo3D* node = AddNode(scene.get(), "Body", nullptr, source);
  node->ConvertToD3D(MD3D_VERT_ORIG | MD3D_SHADOW);
  MallaD3D* mesh = obj3D_cast<MallaD3D>(node->obj3D);
  ObjFileCtx ctx{&table, node};
  const std::string first = WriteFile("m.blk", [&](CArchIO* f) { EXPECT_TRUE(mesh->SaveObject3D(f, &ctx)); });

  SceneRef other;
  // The reader needs an empty mesh on a node with the saved name, because loading compares the
  // name in the block with the node's.
  Nodo3D* copy = AddNode(other.get(), "Body", nullptr, new MallaD3D);
  MallaD3D* read = obj3D_cast<MallaD3D>(copy->obj3D);
  {
    CArchIO in("m.blk", "rb");
    ObjFileCtx readCtx{&table, copy};
    ASSERT_TRUE(read->LoadObject3D(&in, &readCtx)) << FaultText();
  }
  ASSERT_NE(read->sig, nullptr);
  EXPECT_EQ(read->Material, &a);
  EXPECT_EQ(read->sig->Material, &b);
  EXPECT_EQ(read->sig->pSkin, read->pSkin); // the chain's second mesh shares the skin
  EXPECT_TRUE(read->sig->bSkinRef);
  EXPECT_FLOAT_EQ(read->pSkin[3].weight[1], 0.75f);
  EXPECT_TRUE(Vector3::Equal(read->CajaTotal.max, mesh->CajaTotal.max));
  EXPECT_EQ(read->nSegmentos, mesh->nSegmentos);
  EXPECT_EQ(read->sig->nodo, copy);
  ObjFileCtx againCtx{&table, copy};
  // Writing the copy again and comparing all bytes also covers the saved fields that have no check
  // of their own above.
  EXPECT_EQ(WriteFile("n.blk", [&](CArchIO* f) { read->SaveObject3D(f, &againCtx); }), first);
}

TEST_F(MallaD3DBlockTest, MaterialsOutsideTheTableAreWrittenAsNone) {
  CMaterial loose;
  SceneRef scene;
  Nodo3D* node = AddNode(scene.get(), "helper", nullptr, MakeTriangleRow(1, &loose));
  node->flags |= NODO_NO_RENDER;
  node->ConvertToD3D(0);
  MallaD3D* mesh = obj3D_cast<MallaD3D>(node->obj3D);
  TablaMaterial empty;
  ObjFileCtx ctx{&empty, node};
  const std::string bytes = WriteFile("m.blk", [&](CArchIO* f) { mesh->SaveObject3D(f, &ctx); });
  EXPECT_EQ(mesh->Material, nullptr);
  int index = 0;
  // Counted from the end, so the name and lists of varying length before it do not matter: the
  // index starts 76 bytes before the end, its own 4 and the 72 that follow. memcpy is used because
  // the position need not be aligned for an int.
  std::memcpy(&index, bytes.data() + bytes.size() - 4 - 60 - 8 - 4, 4);
  EXPECT_EQ(index, -1);
}

TEST_F(MallaD3DBlockTest, DamagedBlocksStopAtTheirCheck) {
  SceneRef scene;
  Nodo3D* node = AddNode(scene.get(), "Body", nullptr, MakeTetrahedron(nullptr));
  node->ConvertToD3D(MD3D_VERT_ORIG | MD3D_SHADOW);
  TablaMaterial empty;
  ObjFileCtx ctx{&empty, node};
  node->flags |= NODO_NO_RENDER;
  const std::string good = WriteFile("m.blk", [&](CArchIO* f) { obj3D_cast<MallaD3D>(node->obj3D)->SaveObject3D(f, &ctx); });
  // The version is at 8 and the name's length at 12, with its text at 16. Five bytes of text put
  // the triangle count at 12 + 4 + 5 = 21, the element size at 25 and the first vertex index at
  // 29.
  const size_t name = 12, triangles = name + 4 + 5; // after "Body\0"
  // Vertex indices are 16 bits wide, so a four-byte patch would overwrite the next corner as well.
  auto patchedShort = [&](size_t at, uint16_t value) {
    std::string s = good;
    std::memcpy(&s[at], &value, 2);
    return s;
  };
  // Adding 1 to the little-endian "Body" changes its first byte and makes it "Cody", with the
  // length still valid. Each case breaks one field and leaves those before it intact, so the load
  // gets as far as the check named beside it.
  ExpectFaults({{"version", Patched(good, 8, 2), "f->lee_int() == 1"},
                {"other node", Patched(good, name + 4, 0x79646F42 + 1), "!strcmp( tmp, nodo->Nombre )"},
                {"triangle size", Patched(good, triangles + 4, 8), "!p && (f->lee_int()==sizeof(T))"},
                {"triangles past the end", Patched(good, triangles, 1 << 20), "leer( &dato, sizeof(dato) ) == 0"},
                {"vertex outside the list", patchedShort(triangles + 8, 999), "pTri->v < Vert.nVert()"},
                {"cut short", good.substr(0, good.size() - 9), "CArchIO: block size mismatch: MD3D"}},
               [&](CArchIO* in) {
                 // Each damaged block is read into a new scene and mesh, so nothing left by a load
                 // that stopped halfway reaches the next case.
                 SceneRef other;
                 Nodo3D* copy = AddNode(other.get(), "Body", nullptr, new MallaD3D);
                 ObjFileCtx readCtx{&empty, copy};
                 return obj3D_cast<MallaD3D>(copy->obj3D)->LoadObject3D(in, &readCtx);
               });
}

} // namespace
