// Texture objects: format choice, sharing, every image kind on the device
// (read back), the DDS build, the cache of memory-resident textures.

#include "RenderFixture.h"

#include "game/engine3d/texture/Bmp.h"
#include "game/engine3d/texture/Textura.h"
#include "support/LogCapture.h"
#include "support/Numbered.h"
#include "support/TempDir.h"

#include <png.h>

#include <cstring>
#include <filesystem>

extern GVarInt gvBuildDDS, gvCachedTex, gvTextureLOD, gvMipmapColor, gvMipmapFade;

namespace {

TEST(TextureFormat, ChoiceByBitsAlphaAndKind) {
  // Pairs that are easily confused: a compressed bump image stays DXT1 even with alpha, while a
  // compressed colour image with alpha becomes DXT5. P8 is used only without alpha; a paletted
  // image with alpha becomes A4R4G4B4.
  struct Case {
    int bits;
    bool alpha, paletted, bump, compressed;
    D3DFORMAT expected;
  } cases[] = {
      {16, false, false, true, true, D3DFMT_DXT1},      {16, true, false, true, true, D3DFMT_DXT1},
      {24, false, false, true, false, D3DFMT_Q8W8V8U8}, {32, true, false, true, false, D3DFMT_X8L8V8U8},
      {16, false, false, true, false, D3DFMT_V8U8},     {16, true, false, true, false, D3DFMT_L6V5U5},
      {8, false, true, false, false, D3DFMT_P8},        {8, true, true, false, false, D3DFMT_A4R4G4B4},
      {16, false, false, false, true, D3DFMT_DXT1},     {16, true, false, false, true, D3DFMT_DXT5},
      {24, false, false, false, false, D3DFMT_R8G8B8},  {24, true, false, false, false, D3DFMT_A8R8G8B8},
      {32, false, false, false, false, D3DFMT_X8R8G8B8}, {32, true, false, false, false, D3DFMT_A8R8G8B8},
      {16, false, false, false, false, D3DFMT_R5G6B5},  {16, true, false, false, false, D3DFMT_A4R4G4B4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(choose_texture_format(c.bits, c.alpha, c.paletted, c.bump, c.compressed), c.expected)
        << c.bits << c.alpha << c.paletted << c.bump << c.compressed;
}

class TextureTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    // From here on, names without a folder, such as "a.tga" or "_dds/a.dds", lie in the test's own
    // temporary folder.
    ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
  }
  // A w x h image of one colour (alpha a) written as `name`.
  static void WriteImage(const char* name, uint32_t rgb, int a = 255, int w = 8, int h = 8) {
    std::filesystem::path p(name);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    CBMP bmp;
    ASSERT_TRUE(bmp.Create(w, h));
    bmp.Fill(bmp_rgba(rgb >> 16, rgb >> 8, rgb, a));
    ASSERT_EQ(bmp.Save(name, TGA_WITH_ALPHA | IMG_OVERWRITE), 0);
  }
  static void WritePng(const char* name, uint32_t rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = 4;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels;
    // Sixteen pixels of three bytes, packed without row padding; the row stride of 0 passed to
    // libpng below means just that.
    for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), {png_byte(rgb >> 16), png_byte(rgb >> 8), png_byte(rgb)});
    ASSERT_TRUE(png_image_write_to_file(&image, name, 0, pixels.data(), 0, nullptr));
  }
  // Draws a material whose diffuse map names `file` and answers the centre pixel.
  uint32_t DrawWithMap(const char* file, const char* opacity = nullptr) {
    CMaterial* m = NewMaterial(file);
    m->SetMapFile(MAPA_TEXTURA, file);
    if (opacity) m->SetMapFile(MAPA_OPACIDAD, opacity);
    m->LoadTextures(dev_);
    // Cleared to black, so a material that draws nothing reads back as 0 and fails against the
    // coloured images.
    BeginScene(0xFF000000);
    DrawMaterialRect(m);
    EndScene();
    return dev_->ReadPixel(kWidth / 2, kHeight / 2) & 0xFFFFFF;
  }
  ScopedTempDir dir_;
};

TEST_F(TextureTest, RegisteredOncePerImageAndOpacityPair) {
  WriteImage("a.tga", 0x102030);
  ASSERT_EQ(textures_register("a.tga", nullptr, 0), D3D_OK);
  // The same image asked for in capitals is accepted as well.
  ASSERT_EQ(textures_register("A.TGA", nullptr, 0), D3D_OK);
  CTextura* plain = textures_find("a.tga", nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(textures_register("a.tga", "o1.tga", 0), D3D_OK);
  LogCapture log;
  // The opacity name is part of a texture's key, so this makes a second texture and warns, naming
  // the new opacity before the earlier one. Neither o1.tga nor o2.tga exists on disk: registering
  // fails for a missing image, not for a missing opacity file.
  ASSERT_EQ(textures_register("a.tga", "o2.tga", 0), D3D_OK);
  EXPECT_TRUE(log.Contains("WARN: Same texture with different alpha: a.tga, o2.tga, o1.tga"));
  EXPECT_NE(textures_find("a.tga", "o2.tga"), textures_find("a.tga", "o1.tga"));
  EXPECT_EQ(textures_register("missing.tga", nullptr, 0), E_FAIL);
  EXPECT_EQ(textures_register(nullptr, nullptr, 0), E_INVALIDARG);
  // Suffixes: ".alpha" asks for the alpha depth; a bump image needs pixel shaders.
  WriteImage("w.alpha.tga", 0x102030);
  ASSERT_EQ(textures_register("w.alpha.tga", nullptr, 0), D3D_OK);
  // The file name alone decides here: the ".alpha" suffix gives 32 bits without an opacity image.
  EXPECT_EQ(textures_find("w.alpha.tga", nullptr)->bits, 32);
  WriteImage("n.bump.tga", 0x808080);
  ScopedGVar<GVarInt, int> noShaders(gvR_PShaders, 0);
  EXPECT_EQ(textures_register("n.bump.tga", nullptr, 0), E_FAIL);
}

TEST_F(TextureTest, EveryImageKindReachesTheDevice) {
  ScopedGVar<GVarInt, int> build(gvBuildDDS, 1);
  // The folder for the built files is made before the first texture is drawn.
  std::filesystem::create_directory("_dds");
  WriteImage("a.tga", 0xF08020);
  WriteImage("b.bmp", 0x20F080);
  WriteImage("c.tex", 0x8020F0);
  WritePng("d.png", 0x40C0A0);
  WriteImage("e.alpha.tga", 0xF0F020, 255, 16, 16);
  // The order matters. The two _dds files do not exist until the loop has drawn a.tga and
  // e.alpha.tga, so they must come after them.
  struct Case {
    const char* file;
    uint32_t rgb;
  } cases[] = {{"a.tga", 0xF08020}, {"b.bmp", 0x20F080}, {"c.tex", 0x8020F0}, {"d.png", 0x40C0A0},
               {"e.alpha.tga", 0xF0F020},
               // Written by the DDS build of the two TGA textures: DXT1 and, with alpha, DXT5.
               {"_dds/a.dds", 0xF08020}, {"_dds/e.alpha.dds", 0xF0F020}};
  for (const Case& c : cases) {
    const uint32_t got = DrawWithMap(c.file);
    // The tolerance covers the colour lost in compressed formats.
    EXPECT_TRUE(Near(got, c.rgb, 12)) << c.file << " " << std::hex << got;
  }
  CTextura* dds = textures_find("_dds/a.dds", nullptr);
  ASSERT_NE(dds, nullptr);
  EXPECT_EQ(dds->ddsKind, 1);
  D3DSURFACE_DESC desc{};
  dds->m_pTextura->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_DXT1);
  // An 8 x 8 image has the levels 8, 4, 2 and 1.
  EXPECT_EQ(dds->m_pTextura->GetLevelCount(), 4u);
  textures_find("_dds/e.alpha.dds", nullptr)->m_pTextura->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_DXT5);
}

TEST_F(TextureTest, DdsBuildWritesEveryLevelDownToWidthOne) {
  ScopedGVar<GVarInt, int> build(gvBuildDDS, 1);
  std::filesystem::create_directory("_dds");
  WriteImage("wide.tga", 0x336699, 255, 256, 64);
  ASSERT_EQ(textures_register("wide.tga", nullptr, TEXOPT_MAY_BUILD_DDS), D3D_OK);
  // Making the device texture is the step that also writes the DDS file; registering alone only
  // allows it.
  ASSERT_NE(CTextura::EnsureDeviceTexture(textures_find("wide.tga", nullptr), dev_), nullptr);
  const std::string file = ReadWholeFile("_dds/wide.dds");
  // 128 bytes are the DDS signature (4) and its header (124). The level data follow.
  ASSERT_GE(file.size(), 128u);
  EXPECT_EQ(file.substr(0, 4), "DDS ");
  EXPECT_EQ(uint8_t(file[28]), 9u); // mip count: widths 256 ... 1 add up to 511
  size_t bytes = 0;
  // DXT1 stores 8 bytes per 4 x 4 block, with sizes rounded up to whole blocks. The first level
  // takes 64 * 16 * 8 = 8192 bytes, and the last three, 4 x 1, 2 x 1 and 1 x 1, take one block
  // each. The height stops at 1 while the width still halves. The nine levels add up to 10952
  // bytes.
  for (int w = 256, h = 64; w >= 1; w /= 2, h = std::max(1, h / 2)) bytes += ((w + 3) / 4) * ((h + 3) / 4) * 8;
  EXPECT_EQ(file.size(), 128 + bytes);
  // Not a power of two: refused with a message, nothing written.
  WriteImage("odd.tga", 0x336699, 255, 12, 8);
  LogCapture log;
  ASSERT_EQ(textures_register("odd.tga", nullptr, TEXOPT_MAY_BUILD_DDS), D3D_OK);
  // The result is not checked: this part is about the message and the file that must not appear.
  CTextura::EnsureDeviceTexture(textures_find("odd.tga", nullptr), dev_);
  EXPECT_FALSE(std::filesystem::exists("_dds/odd.dds"));
  EXPECT_TRUE(log.Contains("not a power of two"));
}

TEST_F(TextureTest, OpacityImageBecomesTheAlphaChannel) {
  WriteImage("base.tga", 0xFF0000);
  WriteImage("mask.tga", 0x808080);
  CMaterial* m = NewMaterial("masked");
  m->SetMapFile(MAPA_TEXTURA, "base.tga");
  m->SetMapFile(MAPA_OPACIDAD, "mask.tga");
  m->params.dif_alpha = 1;
  // Full material alpha, so the transparency seen on screen comes from the mask alone.
  m->params.diffuse.a = 255;
  m->LoadTextures(dev_);
  EXPECT_TRUE(m->obt_mapa(MAPA_TEXTURA)->HasAlpha());
  BeginScene(0xFF0000FF);
  DrawMaterialRect(m);
  EndScene();
  // The mask's 0x80 becomes an alpha of about one half: half of the red texel over half of the
  // blue background gives 0x800080.
  EXPECT_TRUE(Near(dev_->ReadPixel(kWidth / 2, kHeight / 2) & 0xFFFFFF, 0x800080, 12));
}

TEST_F(TextureTest, CacheReleasesOneLongUnusedTexturePerFrame) {
  // 21 textures against a limit of 20, so the cache has one too many and a reason to release.
  ScopedGVar<GVarInt, int> limit(gvCachedTex, 20);
  std::vector<CTextura*> all;
  for (int i = 0; i < 21; ++i) {
    const std::string name = Numbered("p", i) + ".png";
    WritePng(name.c_str(), 0x102030);
    ASSERT_EQ(textures_register(name.c_str(), nullptr, 0), D3D_OK);
    all.push_back(textures_find(name.c_str(), nullptr));
    // A PNG gives no device texture here; it is made at the first GetTexture below.
    EXPECT_EQ(CTextura::EnsureDeviceTexture(all.back(), dev_), nullptr); // made when first bound
  }
  gRenderFramework.frameNumber = 1000;
  for (CTextura* t : all) ASSERT_NE(CTextura::GetTexture(t, dev_), nullptr);
  EXPECT_EQ(all[0]->width, 4);
  // Textures 1 to 20 are used in each of these frames, while texture 0 was last used in frame
  // 1000. At frame 1100 it is exactly 100 frames old, which is not yet long enough.
  for (unsigned f = 1001; f <= 1100; ++f) {
    gRenderFramework.frameNumber = f;
    for (int i = 1; i < 21; ++i) CTextura::GetTexture(all[i], dev_);
  }
  EXPECT_NE(all[0]->m_pTextura, nullptr); // all used within the last 100 frames
  gRenderFramework.frameNumber = 1101; // not used for 101 frames
  // Asking for another texture in the new frame is what sets off the release of texture 0.
  CTextura::GetTexture(all[1], dev_);
  EXPECT_EQ(all[0]->m_pTextura, nullptr);
  // Still 21: releasing the device texture does not lower this count, as the image file remains
  // loaded.
  EXPECT_EQ(TextureStats.resident, 21);
  EXPECT_NE(all[0]->m_PngData, nullptr); // the file stays in memory
  // A released texture comes back on its next use, so callers need not know about the release.
  EXPECT_NE(CTextura::GetTexture(all[0], dev_), nullptr);
}

// The first texel of a level as 0xAARRGGBB (32-bit levels) or its raw bytes.
uint32_t FirstTexel(Direct3DTexture8* t, UINT level) {
  D3DLOCKED_RECT locked{};
  // 0xDEADBEEF stands for a failed lock and equals none of the values the tests expect.
  if (FAILED(t->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) return 0xDEADBEEF;
  uint32_t v = 0;
  D3DSURFACE_DESC desc{};
  t->GetLevelDesc(level, &desc);
  // A V8U8 texel has only 2 bytes. The upper half of the result then stays 0 from its
  // initialisation.
  std::memcpy(&v, locked.pBits, desc.Format == D3DFMT_V8U8 ? 2 : 4);
  t->UnlockRect(level);
  return v;
}

TEST_F(TextureTest, LevelTreatmentsAndImageConversions) {
  // With 32-bit textures a texel reads back as exact 8-bit channels, which the comparisons without
  // tolerance below need.
  gRenderSettings.textBPP = 32;
  ScopedGVar<GVarInt, int> colour(gvMipmapColor, 1);
  ScopedGVar<GVarInt, int> fade(gvMipmapFade, 1);
  WriteImage("levels.tga", 0x204060);
  ASSERT_EQ(textures_register("levels.tga", nullptr, 0), D3D_OK);
  Direct3DTexture8* t = CTextura::EnsureDeviceTexture(textures_find("levels.tga", nullptr), dev_);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(FirstTexel(t, 0) & 0xFFFFFF, 0x204060u); // level 0 untouched
  EXPECT_EQ(FirstTexel(t, 1) & 0xFFFFFF, 0x00FF00u); // then green, blue, red
  EXPECT_EQ(FirstTexel(t, 2) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(FirstTexel(t, 3) & 0xFFFFFF, 0xFF0000u);

  // DUDV: red and green become offsets around 32 (u = v = 50: 32 - m < 0 branch).
  WriteImage("w.dudv.tga", 0xC8C800);
  ASSERT_EQ(textures_register("w.dudv.tga", nullptr, 0), D3D_OK);
  Direct3DTexture8* dudv = CTextura::EnsureDeviceTexture(textures_find("w.dudv.tga", nullptr), dev_);
  ASSERT_NE(dudv, nullptr);
  // 50 - 32 = 18, which is 0x12.
  EXPECT_EQ(FirstTexel(dudv, 0), 0x00121212u); // (50 - 32, 50 - 32, 50 - 32, 0)
  // Bump images become signed: red and green around 128.
  WriteImage("n.bump.tga", 0xC04080);
  ASSERT_EQ(textures_register("n.bump.tga", nullptr, 0), D3D_OK);
  Direct3DTexture8* bump = CTextura::EnsureDeviceTexture(textures_find("n.bump.tga", nullptr), dev_);
  ASSERT_NE(bump, nullptr);
  D3DSURFACE_DESC desc{};
  bump->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_V8U8);
  EXPECT_EQ(bump->GetLevelCount(), 1u); // no mipmaps for bump images by default
  // Red 0xC0 is 192, and 192 - 128 = 64 = 0x40. Green 0x40 is 64, and 64 - 128 = -64, stored as
  // 0xC0. V8U8 keeps u in the low byte and v in the high one, hence 0xC040.
  EXPECT_EQ(FirstTexel(bump, 0), 0xC040u); // u = 0x40, v = -0x40
}

// An untransformed, lit quad facing the camera with a texture from a file:
// the light's colour times the material's diffuse times the texel.
TEST_F(TextureTest, LitUntransformedQuadShowsTheFileTexture) {
  WriteImage("lit.tga", 0xFF8040);
  CMaterial* m = NewMaterial("lit");
  m->SetMapFile(MAPA_TEXTURA, "lit.tga");
  m->params.lighting = 1;
  m->LoadTextures(dev_);
  struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
  } quad[4] = {{-1, 1, 0, 0, 0, -1, 0, 0}, {1, 1, 0, 0, 0, -1, 1, 0}, {-1, -1, 0, 0, 0, -1, 0, 1},
               {1, -1, 0, 0, 0, -1, 1, 1}};
  D3DMATRIX identity{};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1;
  D3DMATRIX world = identity;
  // With identity view and projection the depth reaches the clip test unchanged, so it must lie
  // between 0 and 1.
  world.m[3][2] = 0.5f; // in front of the camera, inside the clip range
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {0.5f, 0.5f, 0.5f, 1};
  // The light shines along +z and the quad's normals point to -z, so it falls on the quad head on
  // and its full colour counts.
  light.Direction = {0, 0, 1};
  BeginScene();
  dev_->SetTransform(D3DTS_WORLD, &world);
  dev_->SetTransform(D3DTS_VIEW, &identity);
  dev_->SetTransform(D3DTS_PROJECTION, &identity);
  dev_->SetLight(0, &light);
  dev_->LightEnable(0, TRUE);
  // No ambient light, so the brightness comes from the directional light alone.
  dev_->SetRenderState(D3DRS_AMBIENT, 0);
  ASSERT_EQ(MatLog(m, 0), 0);
  // Set after MatLog, so this is the culling in force at the draw call whatever state the material
  // has set.
  dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // The format must match the field order of Vertex: position, normal, one pair of texture
  // coordinates. Positions are XYZ, not already transformed, so the device applies the matrices
  // and the light.
  dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
  ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
  EndScene();
  // Device state outlasts the scene, so the light is switched off again.
  dev_->LightEnable(0, FALSE);
  // Half of 0xFF8040 in each channel: 0x80, 0x40, 0x20.
  EXPECT_TRUE(Near(dev_->ReadPixel(kWidth / 2, kHeight / 2) & 0xFFFFFF, 0x804020, 8))
      << std::hex << dev_->ReadPixel(kWidth / 2, kHeight / 2);
}

TEST_F(TextureTest, TextureLodSetsTheMostDetailedLevel) {
  ScopedGVar<GVarInt, int> lod(gvTextureLOD, 1);
  WriteImage("l.tga", 0x123456);
  ASSERT_EQ(textures_register("l.tga", nullptr, 0), D3D_OK);
  Direct3DTexture8* t = CTextura::EnsureDeviceTexture(textures_find("l.tga", nullptr), dev_);
  ASSERT_NE(t, nullptr);
  // The setting removes no level: the 8 x 8 image keeps its four, and the device is only told to
  // start at level 1, which is 4 x 4.
  EXPECT_EQ(t->GetLevelCount(), 4u);
  EXPECT_EQ(t->GetLOD(), 1u);
}

} // namespace
