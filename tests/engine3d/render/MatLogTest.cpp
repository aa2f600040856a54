/*
 * Applies materials with MatLog on a real device, then checks the render states it set and the
 * pixels that come out. A test builds a material, loads its textures with Ready if it has any,
 * begins a scene, and draws after MatLog has run, directly or through DrawMaterialRect. MatLog
 * also reads shared state set beforehand: the blend override, the current lightmap, the gvR_
 * variables and the fog switch that CNiebla::Apply leaves in RenderFogOn. It skips a material
 * already set in the same frame, so a change to that shared state needs a new scene or a reset to
 * show.
 */
#include "RenderFixture.h"

#include "game/engine3d/render/Niebla.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

class MatLogTest : public RenderTest {
protected:
  // Puts the material's textures on the device; it has to run before the material is drawn.
  void Ready(CMaterial* m) { m->LoadTextures(dev_); }
};

TEST_F(MatLogTest, SameMaterialInOneFrameSetsNothingTwice) {
  CMaterial* m = NewMaterial("plain", SolidTexture(0xFFFFFFFF));
  Ready(m);
  BeginScene();
  const unsigned changes = gRenderCounters.materialChanges;
  const int modeChanges = gvR_PShaderCount;
  ASSERT_EQ(MatLog(m, 0), 0);
  EXPECT_EQ(gRenderCounters.materialChanges, changes + 1);
  // This value acts as a tracer: if the second MatLog sent its states again, depth writing would
  // be back at 1.
  dev_->SetRenderState(D3DRS_ZWRITEENABLE, 0); // changed behind MatLog's back
  ASSERT_EQ(MatLog(m, 0), 0);
  EXPECT_EQ(gRenderCounters.materialChanges, changes + 1);
  EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), 0u);
  EndScene();

  // The next frame sets everything again and begins the shader mode anew.
  BeginScene();
  const int modeChangesBefore = gvR_PShaderCount;
  ASSERT_EQ(MatLog(m, 0), 0);
  EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), 1u);
  // The count is read after BeginScene, so the single step comes from MatLog alone.
  EXPECT_EQ(gvR_PShaderCount, modeChangesBefore + 1);
  EXPECT_GE(modeChanges, 0);
}

TEST_F(MatLogTest, AlphaTestMaterialCutsAtHalfAndDoesNotBlend) {
  // Left half of the texture alpha 0x40, right half 0xC0; both red.
  Direct3DTexture8* t = MakeTexture(8, 8, [](UINT x, UINT) { return x < 4 ? 0x40FF0000u : 0xC0FF0000u; });
  CMaterial* m = NewMaterial("fence (+alpha_test)", t, true);
  m->params.atrib |= MAT_ALPHA_TEST;
  m->params.dif_alpha = 1; // transparent, yet alpha test wins
  Ready(m);
  BeginScene(0xFF0000FF);
  DrawMaterialRect(m);
  EXPECT_EQ(RenderState(D3DRS_ALPHATESTENABLE), 1u);
  EXPECT_EQ(RenderState(D3DRS_ALPHAREF), 0x80u);
  EXPECT_EQ(RenderState(D3DRS_ALPHAFUNC), static_cast<DWORD>(D3DCMP_GREATEREQUAL));
  EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), 0u);
  // Alpha 0x40 is below the reference 0x80, so the left half is rejected and the blue background
  // stays; 0xC0 passes and draws plain red, unmixed.
  EXPECT_EQ(Rgb(8, 24), 0x0000FFu);
  EXPECT_EQ(Rgb(56, 24), 0xFF0000u);
}

TEST_F(MatLogTest, BlendModesMixWithTheBackground) {
  struct Case {
    const char* name;
    int src, dest;
    unsigned atrib;
    D3DCOLOR diffuse;
    uint32_t expected;
    DWORD colorWrite;
  };
  // Over blue 0000FF, glass at alpha 0x80 gives red 128 and blue 255 x 127 / 255 = 127. Spark adds
  // its green 0x80 and leaves blue full. Shade multiplies the background by 128 / 255, leaving
  // blue 128. A colour write mask of 0x7 leaves out the alpha channel, and 0xF includes it.
  const Case cases[] = {
      {"glass", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0, 0x80FF0000, 0x80007F, 0x7},
      {"spark (+transp:oneone)", D3DBLEND_ONE, D3DBLEND_ONE, MAT_ONE_ONE, 0xFF008000, 0x0080FF, 0xF},
      {"shade", D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, 0, 0xFF808080, 0x000080, 0x7},
  };
  for (const Case& c : cases) {
    CMaterial* m = NewMaterial(c.name);
    m->params.dif_alpha = 1;
    m->params.orig = c.src;
    m->params.dest = c.dest;
    // The flags are ORed in so that those NewMaterial may have set are kept.
    m->params.atrib |= c.atrib;
    BeginScene(0xFF0000FF);
    DrawMaterialRect(m, c.diffuse);
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), 1u) << c.name;
    EXPECT_EQ(RenderState(D3DRS_ALPHATESTENABLE), 0u) << c.name;
    EXPECT_EQ(RenderState(D3DRS_COLORWRITEENABLE), c.colorWrite) << c.name;
    EXPECT_TRUE(Near(Rgb(32, 24), c.expected)) << c.name << " got " << std::hex << Rgb(32, 24);
    EndScene();
  }
}

TEST_F(MatLogTest, BlendOverrideGivesOpaqueMaterialsItsFactorsAndAlpha) {
  CMaterial* opaque = NewMaterial("wall");
  CMaterial blend;
  blend.params.orig = D3DBLEND_SRCALPHA;
  blend.params.dest = D3DBLEND_INVSRCALPHA;
  blend.params.diffuse.a = 64;
  // Direct3D takes the diffuse colour of the device material into account only when lighting, so
  // the override's alpha has to arrive there for a lit material.
  opaque->params.lighting = 1;
  // The override is a plain global pointer to a local object, so it must be cleared before this
  // test returns.
  RenderBlendMaterial = &blend;
  BeginScene();
  ASSERT_EQ(MatLog(opaque, 0), 0);
  D3DMATERIAL8 set{};
  dev_->GetMaterial(&set);
  EXPECT_NEAR(set.Diffuse.a, 64 / 255.0f, 1e-4f);
  EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
  RenderResetMaterial();
  EXPECT_EQ(RenderBlendMaterial, nullptr);
}

TEST_F(MatLogTest, OnlyMaterialsThatReplaceAndWriteDepthDrawOpaque) {
  // What MaterialDrawsOpaque answers must hold for the states MatLog sets:
  // a draw that blends, tests alpha (and keeps the alpha under it), keeps
  // its depth or can lose a depth tie is not opaque.
  Direct3DTexture8* halfAlpha = MakeTexture(8, 8, [](UINT x, UINT) { return x < 4 ? 0x40FF0000u : 0xFFFF0000u; });
  // Left at its defaults: the mere presence of an override must make the plain wall count as not
  // opaque.
  CMaterial blendOverride;
  struct Case {
    const char* name;
    void (*setUp)(CMaterial*);
    Direct3DTexture8* texture;
    bool textureAlpha;
    CMaterial* blendWith;
    bool opaque;
  } cases[] = {
      {"wall", [](CMaterial*) {}, nullptr, false, nullptr, true},
      {"fence", [](CMaterial* m) { m->params.atrib |= MAT_ALPHA_TEST; }, halfAlpha, true, nullptr, false},
      {"glass", [](CMaterial* m) { m->params.dif_alpha = 1; }, nullptr, false, nullptr, false},
      {"leaves", [](CMaterial*) {}, halfAlpha, true, nullptr, false},
      {"ghost wall", [](CMaterial* m) { m->params.zwrite = 0; }, nullptr, false, nullptr, false},
      {"overlay", [](CMaterial* m) { m->params.zfunc = D3DCMP_ALWAYS; }, nullptr, false, nullptr, false},
      {"faded wall", [](CMaterial*) {}, nullptr, false, &blendOverride, false},
  };
  for (const Case& c : cases) {
    CMaterial* m = NewMaterial(c.name, c.texture, c.textureAlpha);
    c.setUp(m);
    Ready(m);
    // MaterialDrawsOpaque takes just the material, so the override has to be in place before it is
    // asked.
    RenderBlendMaterial = c.blendWith;
    BeginScene();
    const bool opaque = MaterialDrawsOpaque(m);
    EXPECT_EQ(opaque, c.opaque) << c.name;
    ASSERT_EQ(MatLog(m, 0), 0);
    // Only a true answer is held against the device states; a false one makes no promise about
    // them.
    if (opaque) {
      EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), 0u) << c.name;
      EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), 1u) << c.name;
      EXPECT_EQ(RenderState(D3DRS_COLORWRITEENABLE), 0xFu) << c.name;
    }
    EndScene();
    // Clears the override, which after the last row would otherwise point at a local that is about
    // to disappear.
    RenderResetMaterial();
  }
}

TEST_F(MatLogTest, DefaultMaterialSubstitutionSparesDecalsAndEngineMaterials) {
  CMaterial* wall = NewMaterial("wall", SolidTexture(0xFFFF0000));
  CMaterial* decal = NewMaterial("decal (+zbias)", SolidTexture(0xFF00FF00));
  decal->params.atrib |= MAT_DECAL;
  Ready(wall);
  Ready(decal);
  // With the value 2 ordinary materials are swapped for an invisible one, so the blue clear colour
  // shows where the wall is drawn.
  ScopedGVar<GVarInt, int> invisible(gvR_UseDefMaterial, 2);
  BeginScene(0xFF0000FF);
  ASSERT_EQ(MatLog(wall, 0), 0);
  DrawRect(0, 0, 32, kHeight, 0xFFFFFFFF);
  // The decal keeps its own green texture and its depth bias in spite of the substitution.
  ASSERT_EQ(MatLog(decal, 0), 0);
  EXPECT_EQ(RenderState(D3DRS_ZBIAS), static_cast<DWORD>(gvR_DecalZBias.value));
  DrawRect(32, 0, kWidth, kHeight, 0xFFFFFFFF);
  EXPECT_EQ(Rgb(8, 24), 0x0000FFu); // the wall became "Material_RGB_Invis"
  EXPECT_EQ(Rgb(56, 24), 0x00FF00u);
}

TEST_F(MatLogTest, LightmappedTwoStageDraw) {
  // Stage 0: the diffuse texture; stage 1: the lightmap on coordinate set 1.
  CMaterial* floor = NewMaterial("floor", SolidTexture(0xFF80C0FF));
  Ready(floor);
  CMaterial lightmap;
  lightmap.Nombre.Set("lightmap");
  Direct3DTexture8* lm = MakeTexture(8, 8, [](UINT x, UINT) { return x < 4 ? 0xFF404040u : 0xFF808080u; });
  // The texture is handed over directly, so the lightmap material needs no Ready call.
  lightmap.SetMapFile(MAPA_TEXTURA, "lm")->SetTexture(lm, false);
  struct Case {
    int type;
    int scale;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{4, 4}}) {
    BeginScene();
    // The lightmap has to be current before the draw, because MatLog picks the two-stage setup
    // from it.
    SetRenderLightmapMat(&lightmap, c.type);
    DrawMaterialRect(floor);
    EXPECT_EQ(RenderCurrentShaderMode(), 256);
    EXPECT_EQ(StageState(1, D3DTSS_TEXCOORDINDEX), 1u);
    // Taking the lightmap away gives back the reference held on it; the check of Refs after the
    // loop relies on this in each pass.
    SetRenderLightmapMat(nullptr, 0);
    // Works out texture x light x scale per channel and clamps at 255, as the texture stage does.
    // For type 4 on the dark half, red is 128 x 64 / 255 x 4 = 128.5, rounded to 129, and blue is
    // 255 x 64 / 255 x 4 = 256, clamped to 255.
    auto expect = [&](uint32_t texel, int light) {
      const int r = std::min(255, (int)std::lround(((texel >> 16) & 0xFF) * light / 255.0 * c.scale));
      const int g = std::min(255, (int)std::lround(((texel >> 8) & 0xFF) * light / 255.0 * c.scale));
      const int b = std::min(255, (int)std::lround((texel & 0xFF) * light / 255.0 * c.scale));
      return static_cast<uint32_t>(r << 16 | g << 8 | b);
    };
    EXPECT_TRUE(Near(Rgb(8, 24), expect(0x80C0FF, 0x40))) << c.type << " " << std::hex << Rgb(8, 24);
    EXPECT_TRUE(Near(Rgb(56, 24), expect(0x80C0FF, 0x80))) << c.type << " " << std::hex << Rgb(56, 24);
    EndScene();
  }
  EXPECT_EQ(lightmap.Refs, 0);
}

// A camera at the origin looking down +Z; a quad filling the view at depth z.
class FogTest : public MatLogTest {
protected:
  // The near and far planes must match those given to CNiebla::Apply, which places linear fog
  // within that range.
  void SetCamera(float zn, float zf) {
    const float ys = 1.0f, xs = ys * kHeight / kWidth;
    RenderSetView(kIdentityMatrix);
    RenderSetProjection(PerspectiveProjection(xs, ys, zn, zf));
    RenderSetWorld(kIdentityMatrix, false);
  }
  // With a vertical scale of 1 the view reaches z up and down at depth z, and z x kWidth / kHeight
  // sideways. Corners at 2z therefore cover it while the width is less than twice the height.
  // MatLog must have run before, since only the vertex format is set here.
  void DrawQuadAt(float z) {
    struct V {
      float x, y, z;
      D3DCOLOR c;
    };
    const V v[4] = {{-2 * z, 2 * z, z, 0xFFFFFFFF},
                    {2 * z, 2 * z, z, 0xFFFFFFFF},
                    {-2 * z, -2 * z, z, 0xFFFFFFFF},
                    {2 * z, -2 * z, z, 0xFFFFFFFF}};
    dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(V)), D3D_OK);
  }
};

TEST_F(FogTest, LinearAndExponentialFogFollowTheirFormulas) {
  CMaterial* m = NewMaterial("misty");
  m->params.fog = 1;
  CNiebla fog;
  fog.InitDevice(dev_);
  fog.Enabled = true;
  // White quads under black fog make the pixel read back equal to 255 times the fog factor.
  fog.SetColor(0, 0, 0, 0, 1.0f);
  const float zn = 10.0f, zf = 1010.0f;
  struct Case {
    bool table;
    unsigned mode;
    float density;
    float depth;
  };
  // Expected factors: (1010 - 760) / 500 = 0.5 and (1010 - 600) / 500 = 0.82 for the linear rows,
  // exp(-0.8) = 0.449 and exp(-0.5) = 0.607 for the exponential ones. They give greys of about
  // 128, 209, 115 and 155.
  const Case cases[] = {{false, D3DFOG_LINEAR, 0.5f, 760.0f},
                        {false, D3DFOG_LINEAR, 0.5f, 600.0f},
                        {true, D3DFOG_EXP, 0.004f, 200.0f},
                        {true, D3DFOG_EXP, 0.01f, 50.0f}};
  for (const Case& c : cases) {
    fog.TableWanted = c.table;
    fog.Mode = c.mode;
    fog.Density = c.density;
    BeginScene(0xFF000000);
    SetCamera(zn, zf);
    // Apply comes before MatLog: it sets the fog states and RenderFogOn, and MatLog then enables
    // fog for a material whose own fog flag is set.
    fog.Apply(dev_, zn, zf, nullptr);
    ASSERT_TRUE(RenderFogOn);
    ASSERT_EQ(MatLog(m, 0), 0);
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), 1u);
    DrawQuadAt(c.depth);
    // Defaults 0.5 and 1.0 of the camera range: fog from 510 to 1010.
    const double f = c.mode == D3DFOG_LINEAR ? (1010.0 - c.depth) / (1010.0 - 510.0) : std::exp(-c.density * c.depth);
    const uint32_t v = static_cast<uint32_t>(std::lround(255.0 * std::clamp(f, 0.0, 1.0)));
    EXPECT_TRUE(Near(Rgb(32, 24), v << 16 | v << 8 | v, 3)) << c.depth << " got " << std::hex << Rgb(32, 24);
    EndScene();
  }
}

TEST_F(FogTest, FogSettingsAndGVars) {
  CNiebla fog;
  fog.InitDevice(dev_);
  fog.Enabled = true;
  BeginScene();
  // Direct3D 8 passes float states as the bits of a DWORD, so the bits are copied back into a
  // float, not converted.
  auto asFloat = [&](D3DRENDERSTATETYPE s) {
    DWORD bits = RenderState(s);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  };
  fog.Apply(dev_, 10.0f, 1010.0f, nullptr);
  // The start is half way through the camera range: 10 + 0.5 x (1010 - 10) = 510.
  EXPECT_FLOAT_EQ(asFloat(D3DRS_FOGSTART), 510.0f);
  EXPECT_FLOAT_EQ(asFloat(D3DRS_FOGEND), 1010.0f);
  EXPECT_EQ(RenderState(D3DRS_FOGVERTEXMODE), static_cast<DWORD>(D3DFOG_LINEAR));
  EXPECT_EQ(RenderState(D3DRS_FOGTABLEMODE), static_cast<DWORD>(D3DFOG_NONE));
  {
    // A forced colour becomes the record's own colour for good.
    ScopedGVar<GVarInt, int> colour(gvR_FogColor, 0x00FF8000);
    ScopedGVar<GVarFloat, float> density(gvR_FogDensity, 0.002f);
    fog.Apply(dev_, 10.0f, 1010.0f, nullptr);
    EXPECT_EQ(RenderState(D3DRS_FOGCOLOR), 0x00FF8000u);
    EXPECT_FLOAT_EQ(asFloat(D3DRS_FOGDENSITY), 0.002f);
  }
  FogColour scene{10, 20, 30, 255, 1.0f};
  fog.Apply(dev_, 10.0f, 1010.0f, &scene);
  // The forcing variable is back at its old value here, yet the colour it left in the record still
  // wins over the scene colour passed in.
  EXPECT_EQ(RenderState(D3DRS_FOGCOLOR), 0x00FF8000u);
  // The last field scales all four channels, alpha included: 255 becomes 128 (0x80) and 128
  // becomes 64 (0x40).
  EXPECT_EQ(FogDeviceColour(FogColour{255, 128, 0, 255, 0.5f}), 0x80804000u); // 127.5 rounds to even 128
  {
    ScopedGVar<GVarInt, int> off(gvR_FogEnable, 0);
    fog.Apply(dev_, 10.0f, 1010.0f, nullptr);
    EXPECT_FALSE(RenderFogOn);
    CMaterial* m = NewMaterial("misty");
    m->params.fog = 1;
    ASSERT_EQ(MatLog(m, 0), 0);
    // The material asks for fog, but MatLog must not enable it while Apply has left RenderFogOn
    // false.
    EXPECT_EQ(RenderState(D3DRS_FOGENABLE), 0u);
  }
  // Alpha-blended surfaces are fogged only with R_AlphaFog.
  fog.Apply(dev_, 10.0f, 1010.0f, nullptr);
  CMaterial* glass = NewMaterial("glass");
  glass->params.fog = 1;
  glass->params.dif_alpha = 1;
  ASSERT_EQ(MatLog(glass, 0), 0);
  EXPECT_EQ(RenderState(D3DRS_FOGENABLE), 1u);
  ScopedGVar<GVarInt, int> noAlphaFog(gvR_AlphaFog, 0);
  // Makes MatLog forget the glass. Without this the next call would find the same material in the
  // same frame, set nothing, and leave fog enabled despite the changed variable.
  MatLog(nullptr, -1);
  ASSERT_EQ(MatLog(glass, 0), 0);
  EXPECT_EQ(RenderState(D3DRS_FOGENABLE), 0u);
}

} // namespace

namespace {

TEST_F(MatLogTest, DefaultTexturesReplaceTheStageZeroMap) {
  CMaterial* wall = NewMaterial("wall", SolidTexture(0xFF0000FF));
  Ready(wall);
  // The value 3 puts the checkerboard in place of the wall's own blue texture, although that one
  // is loaded.
  ScopedGVar<GVarInt, int> checkerboard(gvR_UseDefTexture, 3);
  BeginScene(0xFF000000);
  DrawMaterialRect(wall);
  // "bmp/rgb_chkbrd.tga": squares of four texels, white at the top left.
  EXPECT_EQ(Rgb(16, 12), 0xFFFFFFu);
  EXPECT_EQ(Rgb(48, 12), 0x000000u);
  EXPECT_EQ(Rgb(48, 36), 0xFFFFFFu);
  EndScene();
  // With 1 only a material without a diffuse map gets the white texture.
  gvR_UseDefTexture.value = 1;
  CMaterial* bare = NewMaterial("bare");
  BeginScene(0xFF000000);
  DrawMaterialRect(bare, 0xFF808080);
  // White times the vertex colour leaves the grey unchanged, which shows that the white texture is
  // in use.
  EXPECT_EQ(Rgb(16, 12), 0x808080u);
  DrawMaterialRect(wall, 0xFFFFFFFF);
  // The wall has a diffuse map of its own, so with the value 1 its blue is left alone.
  EXPECT_EQ(Rgb(16, 12), 0x0000FFu);
}

} // namespace
