// Materials: sharing, equality, draw order, the material block and the
// colour taken from a diffuse map.

#include "game/engine3d/texture/Bmp.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/Textura.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/filesys/Packs.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class MaterialTest : public ::testing::Test {
protected:
  void SetUp() override { OpenPackFile("Data", "", 0); }
  void TearDown() override {
    // The material list and the textures are global, so anything left in them would be found by
    // the next test's searches and counts.
    ListaMat.DeleteAll();
    textures_delete_all();
    ClosePacks();
  }
  // As a member it exists before SetUp opens the packs and goes only after TearDown has closed
  // them.
  ScopedTempDir dir_;
};

std::unique_ptr<CMaterial> Material(const char* diffuse = nullptr) {
  auto m = std::make_unique<CMaterial>();
  // Every material starts with the same name, so two made from the same map path are equal until a
  // test changes one.
  m->Nombre.Set("m");
  if (diffuse) m->SetMapFile(MAPA_TEXTURA, diffuse);
  return m;
}

TEST_F(MaterialTest, SharedMaterialsAreFoundByEqualityAndCountedOnce) {
  auto a = Material("wall.tga");
  CMaterial* shared = share_material(a.get(), true);
  // The list holds a material of its own; the caller's stays with its unique_ptr and can be
  // changed without touching the shared one.
  ASSERT_NE(shared, a.get());
  EXPECT_EQ(shared->Refs, 1);
  EXPECT_EQ(share_material(a.get(), true), shared); // no further reference
  EXPECT_EQ(shared->Refs, 1);
  // With false no equal material is looked for: a second entry is made although one exists, which
  // brings the count to 2.
  EXPECT_NE(share_material(a.get(), false), shared);
  EXPECT_EQ(ListaMat.Count(), 2);

  // Names matter only with the area-light or custom-shader bits.
  auto renamed = Material("wall.tga");
  renamed->Nombre.Set("other");
  // The first of the two equal entries is the one found.
  EXPECT_EQ(ListaMat.FindEqual(*renamed), shared);
  renamed->params.atrib |= MAT_CUSTOM_SHADER;
  CMaterial* named = share_material(renamed.get(), true);
  auto sameName = Material("wall.tga");
  sameName->Nombre.Set("other");
  sameName->params.atrib |= MAT_CUSTOM_SHADER;
  // Same bit, same name and same map, so the entry is found; with another name, just below,
  // nothing is.
  EXPECT_EQ(ListaMat.FindEqual(*sameName), named);
  sameName->Nombre.Set("third");
  EXPECT_EQ(ListaMat.FindEqual(*sameName), nullptr);

  // A differing map option or parameter byte makes another material.
  auto tiled = Material("wall.tga");
  tiled->obt_mapa(MAPA_TEXTURA)->tiling = 1;
  EXPECT_EQ(ListaMat.FindEqual(*tiled), nullptr);
  auto twoSided = Material("wall.tga");
  twoSided->params.twoSided = 1;
  EXPECT_EQ(ListaMat.FindEqual(*twoSided), nullptr);
}

TEST_F(MaterialTest, SubmaterialsAreSearchedAndExtracted) {
  CMaterialList list;
  // release() gives up the test's ownership on the way into the list. The test deletes only the
  // child that it takes out again.
  CMaterial* parent = Material().release();
  parent->params.diffuse = {1, 2, 3, 0};
  parent->submat = new CMaterialList;
  CMaterial* child = Material("child.tga").release();
  parent->submat->Append(child);
  list.Append(parent);
  EXPECT_EQ(list.Count(), 1);
  // With true the count goes down into submaterials: the parent and its child. Without it only the
  // top level counts.
  EXPECT_EQ(list.Count(true), 2);
  EXPECT_EQ(list.FindEqual(*Material("child.tga")), child);
  // Without the second argument's true, extraction looks at the top level alone and leaves the
  // child where it is.
  EXPECT_EQ(list.extraer(child, false), nullptr);
  EXPECT_EQ(list.extraer(child, true), child);
  // Extraction drops the list's reference but does not delete, so the caller has to.
  EXPECT_EQ(child->Refs, 0);
  EXPECT_EQ(parent->submat->Count(), 0);
  delete child;

  CMaterial* own = Material().release();
  own->params.atrib |= MAT_NOT_SHAREABLE;
  list.Append(own);
  // Only the parent is left in the list afterwards, and own must not be used any more.
  list.DeleteMaterial(own);
  EXPECT_EQ(list.Count(), 1);
}

TEST_F(MaterialTest, DrawOrder) {
  auto plain = Material("b.tga");
  // The blended material's map name sorts before the plain one's, so the expected order can only
  // come from blending ranking above the name.
  auto blended = Material("a.tga");
  blended->params.dif_alpha = 1;
  auto tested = Material("c.tga"); // transparent but alpha-tested: among the opaque ones
  tested->params.dif_alpha = 1;
  tested->params.atrib |= MAT_ALPHA_TEST;
  auto opacityMap = Material("a.tga");
  opacityMap->SetMapFile(MAPA_OPACIDAD, "o.tga");
  auto reflective = Material("a.tga");
  reflective->params.reflection = 1;
  reflective->SetMapFile(MAPA_OPACIDAD, "o.tga"); // not blended while reflective
  auto bumped = Material("a.tga");
  bumped->SetMapFile(MAPA_BUMP, "n.tga");
  auto glowing = Material("a.tga");
  glowing->SetMapFile(MAPA_GLOW, "g.tga");
  auto untextured = Material();
  // Read together, the pairs give the order: no texture, plain, glow, bump, reflective, blended.
  // An opacity map counts as blended unless the material is also reflective.
  struct Case {
    const CMaterial* first;
    const CMaterial* second;
  } cases[] = {
      {plain.get(), blended.get()},      {tested.get(), blended.get()},  {plain.get(), opacityMap.get()},
      {plain.get(), reflective.get()},   {reflective.get(), opacityMap.get()}, {plain.get(), bumped.get()},
      {bumped.get(), reflective.get()},  {plain.get(), glowing.get()},   {glowing.get(), bumped.get()},
      {untextured.get(), plain.get()},   {plain.get(), tested.get()},
  };
  for (const Case& c : cases) {
    EXPECT_LT(compare_materials(c.first, c.second), 0) << &c - cases;
    // Both directions are checked because a sort needs answers that agree when the arguments are
    // swapped. The number printed on failure is the index of the pair.
    EXPECT_GT(compare_materials(c.second, c.first), 0) << &c - cases;
  }
  EXPECT_EQ(compare_materials(plain.get(), plain.get()), 0);
  auto twin = Material("b.tga");
  // Materials with equal content are ordered by address, so only a material compared with itself
  // gives 0.
  EXPECT_EQ(compare_materials(plain.get(), twin.get()) < 0, plain.get() < twin.get());
}

// Writes a material block of an older version by hand.
void WriteOldBlock(const char* file, int version) {
  CArchIO out(file, "wb");
  out.escr_ini_bloque("MAT");
  out.escr_int(version);
  // Only version 2 carries a name, so reading version 1 must leave it null.
  if (version == 2) out.escr_cadena("old");
  // Five colours of four bytes. The reader is expected to take the second as diffuse (alpha 128),
  // the third as colour factor and the fourth as specular (blue 9).
  const unsigned char colors[20] = {1, 2, 3, 0, 4, 5, 6, 128, 255, 255, 255, 0, 7, 8, 9, 0, 10, 11, 12, 0};
  out.escr(colors, 20);
  const float shine[2] = {0.25f, 2.0f};
  out.escr(shine, 8);
  const int words[3] = {0, 2, 1};
  out.escr(words, 12);
  const unsigned char flags[4] = {1, 0, 1, 0};
  out.escr(flags, 4);
  const unsigned short atrib = 0x0404;
  out.escr(&atrib, 2);
  const unsigned char depth[2] = {1, 0};
  out.escr(depth, 2);
  out.escr_int(8);
  // Each of the three map slots starts with a number saying whether a map follows. Only slot 1 has
  // one, and it comes back as the opacity map.
  for (int slot = 0; slot < 3; ++slot) {
    out.escr_int(slot == 1);
    if (slot == 1) {
      CMapaMat map;
      map.Nombre.Set("tex/opacity.tga");
      map.Save(out);
    }
  }
  out.escr_fin_bloque("MAT");
  // The block is read from the same path straight afterwards, so it has to be closed first.
  out.cerrar();
}

TEST_F(MaterialTest, MaterialBlocksOfEachVersion) {
  auto m = Material("C:tex\\wall.tga");
  m->Nombre.Set("brick");
  m->params.diffuse = {10, 20, 30, 40};
  m->params.atrib = MAT_ALPHA_TEST | MAT_NO_TEXTURE_ALPHA_TEST;
  m->params.zfunc = 8;
  CMapaMat* bump = m->SetMapFile(MAPA_BUMP, "n.bump.tga");
  bump->fxKind = TEXFX_SCROLL;
  bump->rotation = 0.5f;
  bump->reserved[1] = 3.0f;
  bump->scaleV = 2.0f;
  {
    CArchIO out("m3.bin", "wb");
    ASSERT_EQ(m->Save(out), 0);
    out.cerrar();
  }
  CMaterial read;
  // Loading has to replace what the material held: the stored block has no glow map, so this one
  // must be gone afterwards.
  read.SetMapFile(MAPA_GLOW, "stale.tga");
  {
    CArchIO in("m3.bin", "rb");
    ASSERT_EQ(read.Load(in), 0);
  }
  EXPECT_STREQ(read.Nombre.Get(), "brick");
  EXPECT_STREQ(read.obt_Nombre_mapa(MAPA_TEXTURA), "tex\\wall.tga"); // the drive is not stored
  EXPECT_EQ(read.obt_mapa(MAPA_GLOW), nullptr);
  // The stored path lost its "C:", so the source must lose it too before a copy of it can equal
  // the material read back.
  m->SetMapFile(MAPA_TEXTURA, "tex\\wall.tga");
  EXPECT_EQ(ListaMat.FindEqual(read), nullptr); // empty list
  CMaterialList list;
  CMaterial* copy = new CMaterial;
  copy->CopyFrom(*m);
  list.Append(copy);
  // One search covers every field that equality compares, which makes it a check of the whole
  // round trip.
  EXPECT_EQ(list.FindEqual(read), copy);

  for (int version : {1, 2}) {
    WriteOldBlock("old.bin", version);
    CMaterial old;
    // Another leftover map, which the old block does not contain and the load must remove.
    old.SetMapFile(MAPA_BUMP, "stale.tga");
    CArchIO in("old.bin", "rb");
    ASSERT_EQ(old.Load(in), 0) << version;
    EXPECT_STREQ(old.Nombre.Get(), version == 2 ? "old" : nullptr);
    EXPECT_EQ(old.params.diffuse.a, 128);
    EXPECT_EQ(old.params.colorFactor.r, 255);
    EXPECT_EQ(old.params.specular.b, 9);
    EXPECT_EQ(old.params.dest, 1);
    EXPECT_EQ(old.params.atrib, 0x0404);
    EXPECT_EQ(old.params.zwrite, 0);
    EXPECT_EQ(old.params.zfunc, 8);
    EXPECT_EQ(old.obt_mapa(MAPA_TEXTURA), nullptr);
    EXPECT_STREQ(old.obt_Nombre_mapa(MAPA_OPACIDAD), "tex/opacity.tga");
    EXPECT_EQ(old.obt_mapa(MAPA_BUMP), nullptr);
  }
}

TEST_F(MaterialTest, UnknownBlockVersionsAreRefusedNotFatal) {
  {
    CArchIO out("bad.bin", "wb");
    out.escr_ini_bloque("MAT");
    // Nothing follows the version number, so the version alone is the reason for the refusal.
    out.escr_int(4);
    out.escr_fin_bloque("MAT");
    out.cerrar();
  }
  LogCapture log;
  CMaterial m;
  CArchIO in("bad.bin", "rb");
  EXPECT_NE(m.Load(in), 0);
  // The archive is marked as failed as well, so code that looks only at the file also learns of
  // it.
  EXPECT_TRUE(in.error);
  EXPECT_TRUE(log.Contains("unknown material block version 4"));
}

TEST_F(MaterialTest, DiffuseMapBecomesItsAverageColour) {
  CBMP image;
  ASSERT_TRUE(image.Create(2, 1));
  image.img[0] = bmp_rgba(100, 0, 50, 0);
  image.img[1] = bmp_rgba(201, 10, 50, 0);
  std::filesystem::create_directory("bmp");
  ASSERT_EQ(image.Save("bmp/avg.tga"), 0);
  auto m = Material("avg.tga"); // found in the bmp/ subfolder
  m->params.diffuse.a = 77;
  m->DiffuseMapToColor();
  EXPECT_EQ(m->obt_mapa(MAPA_TEXTURA), nullptr);
  EXPECT_TRUE(m->params.atrib & MAT_COLOR_FROM_TEXTURE);
  // (100 + 201) / 2 is 150.5 and the half is dropped; green is 10 / 2 = 5.
  EXPECT_EQ(m->params.diffuse.r, 150);
  EXPECT_EQ(m->params.diffuse.g, 5);
  EXPECT_EQ(m->params.diffuse.b, 50);
  // Alpha is the material's own opacity and does not come from the picture, whose alpha is 0.
  EXPECT_EQ(m->params.diffuse.a, 77);
  D3DMATERIAL8 d3d;
  m->BuildD3DMaterial(d3d);
  // Ambient is 0.8 of the diffuse colour, here the averaged red of 150.
  EXPECT_FLOAT_EQ(d3d.Ambient.r, 150 / 255.0f * 0.8f);

  // A file the bitmap readers cannot take keeps the colour and drops the map.
  WriteWholeFile("x.png", "\x89PNG");
  auto png = Material("x.png");
  png->params.diffuse = {1, 2, 3, 0};
  png->DiffuseMapToColor();
  EXPECT_EQ(png->obt_mapa(MAPA_TEXTURA), nullptr);
  EXPECT_EQ(png->params.diffuse.r, 1);
  // An opaque material has opacity byte 0, so its Direct3D diffuse alpha is 0.
  EXPECT_FLOAT_EQ(d3d.Diffuse.a, 77 / 255.0f);
  // Up to this call d3d still holds the first material, which is why the line above compares with
  // 77.
  png->BuildD3DMaterial(d3d);
  EXPECT_FLOAT_EQ(d3d.Diffuse.a, 0.0f);
}

} // namespace
