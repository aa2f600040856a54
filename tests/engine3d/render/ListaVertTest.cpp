/*
 * Exercises ListaVert, a vertex list whose layout is chosen at run time with SetFormat and whose
 * memory comes from Alloc, in that order. The first tests pin down the layout of the formats, the
 * capacity rule and the checks that end the process on a bad access. The next ones run the bulk
 * operations over known vertices: bounding box, transform, colour mask and generated texture
 * coordinates. The last two save lists as LFVF blocks, load them back and damage single header
 * fields to see which check answers.
 */
#include "SceneFixture.h"

#include "game/engine3d/render/ListaVert.h"
#include "game/engine3d/texture/MapaMat.h"

#include <cstring>

namespace {

// The sizes follow from the D3DFVF codes: 0x112 is position, normal and one texture set, 12 + 12 +
// 8 = 32 bytes. TLTEX1 holds a pre-transformed position, which GetComponent does not report as
// LVERT_POS.
TEST(ListaVertTest, FormatsHaveTheirSizesCodesNamesAndComponents) {
  struct Case {
    int format, size;
    DWORD fvf;
    const char* name;
    int pos, normal, diffuse, specular, set1, set2, set3; // -1: none
  } cases[] = {
      {VERT_TEX1, 32, 0x112, "TEX1", 0, 12, -1, -1, 24, -1, -1},
      {VERT_TEX2, 40, 0x212, "TEX2", 0, 12, -1, -1, 24, 32, -1},
      {VERT_LTEX1, 28, 0x1C2, "LTEX1", 0, -1, 12, 16, 20, -1, -1},
      {VERT_LTEX2N, 44, 0x252, "LTEX2N", 0, 12, 24, -1, 28, 36, -1},
      {VERT_LTEX3, 52, 0x352, "LTEX3", 0, 12, 24, -1, 28, 36, 44},
      {VERT_LTEX1N, 36, 0x152, "LTEX1N", 0, 12, 24, -1, 28, -1, -1},
      {VERT_TLTEX1, 32, 0x1C4, "TLTEX1", -1, -1, 16, 20, 24, -1, -1},
      {VERT_LTEX2, 32, 0x242, "LTEX2", 0, -1, 12, -1, 16, 24, -1},
  };
  for (const Case& c : cases) {
    ListaVert list;
    list.SetFormat(c.format);
    list.Alloc(2, false);
    EXPECT_EQ(list.tam_frmt(), c.size) << c.name;
    EXPECT_EQ(list.obt_D3DFVF(), c.fvf) << c.name;
    EXPECT_STREQ(list.FormatName(), c.name);
    // Offsets are measured from vertex 1, not vertex 0, so a wrong stride shows up as well as a
    // wrong offset inside the vertex.
    const BYTE* base = static_cast<const BYTE*>(list.Datos()) + c.size; // vertex 1
    // The last two entries, 1 and LVERT_TEX2D_SET8, are found in none of these formats and must
    // give null.
    const int components[] = {LVERT_POS, LVERT_NORMAL, LVERT_DIFFUSE, LVERT_SPECULAR, LVERT_TEX2D_SET1,
                              LVERT_TEX2D_SET1 + 1, LVERT_TEX2D_SET1 + 2, 1, LVERT_TEX2D_SET8};
    const int expected[] = {c.pos, c.normal, c.diffuse, c.specular, c.set1, c.set2, c.set3, -1, -1};
    for (int k = 0; k < 9; ++k) {
      const BYTE* at = static_cast<const BYTE*>(list.GetComponent(components[k], 1));
      EXPECT_EQ(at ? static_cast<int>(at - base) : -1, expected[k]) << c.name << " component " << components[k];
    }
  }
  // One blend weight adds a float to TEX1: 16 + 12 + 8 = 36 bytes, and the position code changes
  // from 0x002 to 0x006.
  EXPECT_EQ(vert_format_size(VERT_TEX1_B1), 36);
  EXPECT_EQ(vert_format_fvf(VERT_TEX1_B1), 0x116u);
}

TEST(ListaVertTest, CapacityIsTheCountThenAQuarterMore) {
  ListaVert list;
  list.SetFormat(VERT_TEX1);
  list.Alloc(10, false);
  EXPECT_EQ(list.capacidad(), 10);
  list.Alloc(10, true);
  // The extra quarter is cut to a whole number: 10 + 10 / 4 = 12, so index 11 is the last one
  // allowed.
  EXPECT_EQ(list.capacidad(), 12);
  list.VertTEX1(11)->pos = {1, 2, 3}; // inside the capacity, past the count
  list.Alloc(4, true);
  EXPECT_EQ(list.nVert(), 4);
  EXPECT_EQ(list.capacidad(), 5);
  // Changing the format drops the vertices, so Alloc has to follow SetFormat and not precede it.
  list.SetFormat(VERT_TEX2);
  EXPECT_EQ(list.nVert(), 0);
  EXPECT_EQ(list.Datos(), nullptr);
}

TEST(ListaVertDeathTest, AccessorsCheckCapacityAndFormat) {
  // EXPECT_EXIT runs the block in a child process and matches its error output. No spare was asked
  // for, so the capacity is 3 and index 3 is the first one out of range.
  EXPECT_EXIT(
      {
        ListaVert list;
        list.SetFormat(VERT_TEX1);
        list.Alloc(3, false);
        list.VertTEX1(3);
      },
      ::testing::ExitedWithCode(255), "i<\\(dword\\)totVert");
  // The blended format has a size and an FVF code, but GetComponent stops the process when asked
  // for its position.
  EXPECT_EXIT(
      {
        ListaVert list;
        list.SetFormat(VERT_TEX1_B1);
        list.Alloc(1, false);
        list.GetComponent(LVERT_POS, 0);
      },
      ::testing::ExitedWithCode(255), "assert");
}

TEST(ListaVertTest, BoxesTransformsAndColourMasks) {
  ListaVert list;
  list.SetFormat(VERT_TEX1);
  list.Alloc(2, false);
  list.SetVertTEX1(0, {{1, 2, 3}, {0, 0, 2}, {0, 0}});
  list.SetVertTEX1(1, {{-1, 5, 0}, {0, 0, 0}, {0, 0}});
  BoundingBox box{{0, 0, -9}, {0, 0, 0}};
  // Without a reset the given box takes part: y = 0 and z = -9 in the minimum come from it, not
  // from a vertex.
  list.CalcBBox(&box, false); // widens the box given
  EXPECT_TRUE(Vector3::Equal(box.min, {-1, 0, -9}));
  EXPECT_TRUE(Vector3::Equal(box.max, {1, 5, 3}));
  list.CalcBBox(&box, true);
  EXPECT_TRUE(Vector3::Equal(box.min, {-1, 2, 0}));

  Matrix4 m;
  m.SetIdentity();
  m.SetRotationY(kPi / 2);
  m.m[3][0] = 10;
  // Vectors are rows with the translation in row 3. The quarter turn takes (x, y, z) to (z, y,
  // -x), so (1, 2, 3) lands at (3 + 10, 2, -1).
  list.Transform(m, true);
  const VerticeTEX1& v = *list.VertTEX1(0);
  EXPECT_NEAR(v.pos.x, 13, 1e-5f);
  EXPECT_NEAR(v.pos.z, -1, 1e-5f);
  EXPECT_NEAR(v.normal.x, 1, 1e-5f); // turned and made unit length
  // A zero normal has no length to divide by and must stay zero.
  EXPECT_TRUE(Vector3::Equal(list.VertTEX1(1)->normal, {0, 0, 0}));

  ListaVert lit;
  lit.SetFormat(VERT_LTEX1N);
  lit.Alloc(1, false);
  lit.VertLTEX1N(0)->diffuse = 0x12345678;
  // The first mask is ANDed and the second ORed: 0x12345678 keeps 0x00340078, then gains
  // 0xAA000000.
  lit.MaskColors(0x00FF00FF, 0xAA000000);
  EXPECT_EQ(lit.VertLTEX1N(0)->diffuse, 0xAA340078u);
}

TEST(ListaVertTest, EnvironmentCoordinatesFromNormalsOrReflections) {
  ListaVert list;
  list.SetFormat(VERT_TEX2);
  list.Alloc(1, false);
  // The 9s in set 2 are markers that GenTexCoords has to overwrite. Its last argument counts sets
  // from 0, so 1 means tex2.
  list.SetVertTEX2(0, {{0, 0, 5}, {0, 1, 0}, {0, 0}, {9, 9}});
  Matrix4 identity;
  identity.SetIdentity();
  CMapaMat map;
  map.offsetU = 0.5f;
  map.scaleV = 2.0f;
  // View-space normal (0, 1): u = (0.5 + 0.5) x 1, v = (0 + 0) x 2.
  list.GenTexCoords(identity, identity, &map, 1);
  EXPECT_FLOAT_EQ(list.VertTEX2(0)->tex2.u, 1.0f);
  EXPECT_FLOAT_EQ(list.VertTEX2(0)->tex2.v, 0.0f);
  EXPECT_FLOAT_EQ(list.VertTEX2(0)->tex.u, 0.0f); // set 1 untouched
  // Reflection: the camera at the origin looks at a surface facing it, so
  // the view comes straight back, r = (0, 0, -1), and u = v = 0.5.
  map.env2 = 1;
  map.offsetU = 0;
  map.scaleV = 1;
  list.VertTEX2(0)->normal = {0, 0, -1};
  list.GenTexCoords(identity, identity, &map, 1);
  EXPECT_FLOAT_EQ(list.VertTEX2(0)->tex2.u, 0.5f);
  EXPECT_FLOAT_EQ(list.VertTEX2(0)->tex2.v, 0.5f);
}

class ListaVertBlockTest : public BlockFileTest {};

TEST_F(ListaVertBlockTest, BlocksRoundTripByteForByte) {
  ListaVert list;
  list.SetFormat(VERT_LTEX2);
  list.Alloc(3, false);
  for (int i = 0; i < 3; ++i) *list.VertLTEX2(i) = {{float(i), 1, 2}, 0xFF000000u + i, {0.5f, 0.25f}, {1, float(i)}};
  const std::string first = WriteFile("a.blk", [&](CArchIO* f) { EXPECT_TRUE(list.Save(f)); });
  // The block id and length take 8 bytes, then come five 32-bit fields (version, format, FVF,
  // vertex size, count) and three vertices of 32 bytes.
  ASSERT_EQ(first.size(), 8u + 20 + 3 * 32);
  EXPECT_EQ(first.substr(0, 4), std::string("LFVF"));
  ListaVert back;
  {
    CArchIO in("a.blk", "rb");
    ASSERT_TRUE(back.Load(&in));
  }
  EXPECT_EQ(back.capacidad(), 3);
  // Saving the loaded list again and comparing whole files catches a lost field without checking
  // each one.
  EXPECT_EQ(WriteFile("b.blk", [&](CArchIO* f) { back.Save(f); }), first);

  // An empty list is version and format 0 only, whatever its format.
  ListaVert empty;
  empty.SetFormat(VERT_TEX2);
  const std::string none = WriteFile("c.blk", [&](CArchIO* f) { empty.Save(f); });
  EXPECT_EQ(none.size(), 16u);
  CArchIO in("c.blk", "rb");
  // The target still holds three vertices from the first file; loading the empty block must
  // replace its format too.
  ASSERT_TRUE(back.Load(&in));
  EXPECT_EQ(back.obt_frmt(), VERT_NULO);
}

TEST_F(ListaVertBlockTest, DamagedBlocksFailAtTheirCheckWithoutReadingOn) {
  ListaVert list;
  list.SetFormat(VERT_TEX1);
  list.Alloc(2, false);
  // Both 32-byte vertices are cleared so that the file's bytes are fixed.
  std::memset(const_cast<void*>(list.Datos()), 0, 64);
  const std::string good = WriteFile("good.blk", [&](CArchIO* f) { list.Save(f); });
  auto patched = [&](size_t at, uint32_t value) { return Patched(good, at, value); };
  // Each row names the damage, the file's bytes and the message expected. Format 9 passes the
  // range check and fails later, while 40 fails the range itself. A count of 0x7FFFFFFF times 32
  // does not fit in 32 bits, yet must end at the same failed read as a count of 3. The cut at 30
  // bytes leaves the full header and two bytes of vertex data, and the block length is what gets
  // reported.
  ExpectFaults({{"version", patched(8, 2), "f->lee_int() == LVERT_VER"},
                {"format", patched(12, 9), "0"},
                {"format range", patched(12, 40), "vert_frmt >= VERT_NULO && vert_frmt < VERT_TOTAL"},
                {"fvf", patched(16, 0x212), "(DWORD)f->lee_int() == obt_D3DFVF()"},
                {"size", patched(20, 40), "f->lee_int() == tam_frmt()"},
                {"count past the end", patched(24, 3), "leer( pVert, nVert * tam ) == 0"},
                {"huge count", patched(24, 0x7FFFFFFF), "leer( pVert, nVert * tam ) == 0"},
                {"no vertices", patched(24, 0), "nVert > 0"},
                {"block size", patched(4, 5), "CArchIO: block size mismatch: LFVF"},
                {"block id", "LFVX" + good.substr(4), "CArchIO: block id mismatch: LFVF"},
                {"cut short", good.substr(0, 30), "CArchIO: block size mismatch: LFVF"},
                {"cut in the header", good.substr(0, 6), "leer( &dato, sizeof(dato) ) == 0"}},
               [](CArchIO* in) {
                 ListaVert back;
                 return back.Load(in);
               });
}

} // namespace
