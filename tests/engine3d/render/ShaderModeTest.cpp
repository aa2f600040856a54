#include "RenderFixture.h"
#include "ReportCapture.h"

#include "game/engine3d/render/RenderPixelShaders.h"
#include "game/engine3d/render/RenderShader.h"
#include "support/TempDir.h"

#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace {

class ShaderModeTest : public RenderTest {};

TEST_F(ShaderModeTest, MaterialsChooseTheirModeFromTheirMaps) {
  ReportCapture reports;
  Direct3DTexture8* opaque = SolidTexture(0xFF808080);
  struct Case {
    const char* name;
    bool textureAlpha;
    bool reflection;
    bool bump;
    bool glow;
    int mode;
  };
  const Case cases[] = {
      {"plain", false, false, false, false, SHADER_DIFFUSE},
      {"chrome", false, true, false, false, SHADER_ENVMAP},
      {"masked chrome", true, true, false, false, SHADER_MASKENVMAP},
      {"bumped chrome", true, true, true, false, SHADER_MASKENVBUMP},
      // No alpha to mask the environment with: the bump is ignored.
      {"flat chrome", false, true, true, false, SHADER_ENVMAP},
      {"lamp", false, false, false, true, SHADER_GLOWMAP},
      {"lamp chrome", true, true, false, true, SHADER_GLOWMAPMASKENVMAP},
      {"lamp bumped chrome", true, true, true, true, SHADER_GLOWMAPMASKENVBUMP},
      {"sky (+shader:clouds)", false, false, false, false, SHADER_CLOUDS},
      {"odd (+shader: nosuchmode )", false, false, false, false, SHADER_DIFFUSE},
  };
  for (const Case& c : cases) {
    CMaterial* m = NewMaterial(c.name, opaque, c.textureAlpha);
    m->params.reflection = c.reflection;
    if (c.reflection) SetMap(m, MAPA_ENTORNO, opaque);
    if (c.bump) SetMap(m, MAPA_BUMP, opaque);
    if (c.glow) SetMap(m, MAPA_GLOW, opaque);
    if (std::strstr(c.name, "(+shader:")) m->params.atrib |= MAT_CUSTOM_SHADER;
    EXPECT_EQ(m->LoadTextures(dev_), c.mode) << c.name;
    // Environment-mapped materials without their own shader never alpha-test.
    if (c.reflection) {
      EXPECT_EQ(m->shader.TextureAlpha, 0) << c.name;
    }
  }
  EXPECT_TRUE(ReportCapture::Has("Shader not found: nosuchmode"));
}

TEST_F(ShaderModeTest, ChangedGVarsChooseAgainOnNextUse) {
  CMaterial* lamp = NewMaterial("lamp", SolidTexture(0xFF808080));
  SetMap(lamp, MAPA_GLOW, SolidTexture(0xFF101010));
  ASSERT_EQ(lamp->LoadTextures(dev_), SHADER_GLOWMAP);
  ScopedGVar<GVarInt, int> noGlow(gvR_GlowMap, 0);
  BeginScene();
  ASSERT_EQ(MatLog(lamp, 0), 0);
  EXPECT_EQ(lamp->shader.ShaderMode, SHADER_DIFFUSE);
  EXPECT_EQ(RenderCurrentShaderMode(), SHADER_DIFFUSE);
}

// Each case is drawn twice: with its pixel shader and with its shader masked
// off (R_PSMask), which takes the fixed-function path.
struct ModeCase {
  const char* name;
  D3DCOLOR texel;
  int psIndex;
  std::function<void(RenderTest&, CMaterial*)> setup;
  bool lightmap;
  uint32_t expectedShader;
  uint32_t expectedFixed;
};

class ShaderModeDrawTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    gRenderSettings.diffuseMod4x = true; // the shaders are written for quarter colours
  }
  uint32_t Draw(CMaterial* m, bool lightmap) {
    CMaterial lm;
    lm.SetMapFile(MAPA_TEXTURA, "lm")->SetTexture(SolidTexture(0xFF808080), false);
    BeginScene(0xFF000000);
    if (lightmap) SetRenderLightmapMat(&lm, 4);
    EXPECT_EQ(MatLog(m, 0), 0);
    DrawRect(0, 0, kWidth, kHeight, 0xFF404040); // a quarter of white
    if (lightmap) SetRenderLightmapMat(nullptr, 0);
    const uint32_t pixel = Rgb(32, 24);
    EndScene();
    return pixel;
  }
};

TEST_F(ShaderModeDrawTest, PixelShadersAndTheirFixedFunctionFallBacks) {
  const ModeCase cases[] = {
      // Texture plus glow, both ways.
      {"lamp", 0xFF802020, 12,
       [](RenderTest& t, CMaterial* m) {
         m->SetMapFile(MAPA_GLOW, "g")->SetTexture(t.SolidTexture(0xFF202040), false);
       },
       false, 0xA04060, 0xA04060},
      // Texture plus the environment (uniform, so wherever the reflection
      // points), lit.
      {"chrome", 0xFF802020, 10,
       [](RenderTest& t, CMaterial* m) {
         m->params.reflection = 1;
         m->SetMapFile(MAPA_ENTORNO, "e")->SetTexture(t.SolidTexture(0xFF204060), false);
       },
       false, 0xA06080, 0xA06080},
      // The shader adds the environment where the texture's alpha (one half)
      // masks it; the fixed-function chain masks with the diffuse alpha.
      {"masked chrome", 0x80802020, 4,
       [](RenderTest& t, CMaterial* m) {
         m->params.reflection = 1;
         m->SetMapFile(MAPA_ENTORNO, "e")->SetTexture(t.SolidTexture(0xFF4080C0), false);
       },
       false, 0xA06080, 0xC0A0E0},
      // With a lightmap: the shader adds the glow, the fall-back draws without it.
      {"lit lamp", 0xFF802020, 13,
       [](RenderTest& t, CMaterial* m) {
         m->SetMapFile(MAPA_GLOW, "g")->SetTexture(t.SolidTexture(0xFF202040), false);
       },
       true, 0xFF6080, 0xFF4040},
      // Noise colours the texture with the material's diffuse colour; its
      // fall-back is the plain lit texture.
      {"static (+shader:noise)", 0xFF802020, 20,
       [](RenderTest&, CMaterial* m) {
         m->params.atrib |= MAT_CUSTOM_SHADER;
         m->params.diffuse = {255, 0, 0, 255};
       },
       false, 0x800000, 0x802020},
      // The bump map bends the environment (uniform here), masked by the
      // texture's alpha; the fall-back uses the stage bump operation.
      {"bumped chrome", 0xFF802020, 3,
       [](RenderTest& t, CMaterial* m) {
         m->params.reflection = 1;
         m->SetMapFile(MAPA_ENTORNO, "e")->SetTexture(t.SolidTexture(0xFF204060), false);
         m->SetMapFile(MAPA_BUMP, "b")->SetTexture(t.SolidTexture(0xFF808080), false);
       },
       false, 0xA06080, 0xA06080},
      // Drawn without its lightmap, with the glow on top.
      {"lamp bumped chrome", 0xFF802020, 2,
       [](RenderTest& t, CMaterial* m) {
         m->params.reflection = 1;
         m->SetMapFile(MAPA_ENTORNO, "e")->SetTexture(t.SolidTexture(0xFF204060), false);
         m->SetMapFile(MAPA_BUMP, "b")->SetTexture(t.SolidTexture(0xFF808080), false);
         m->SetMapFile(MAPA_GLOW, "g")->SetTexture(t.SolidTexture(0xFF202040), false);
       },
       true, 0xC080C0, 0xC080C0},
      // Clouds: the texture doubled in the cloud colour (white, full emission).
      {"sky (+shader:clouds)", 0xFF402010, 9,
       [](RenderTest&, CMaterial* m) {
         m->params.atrib |= MAT_CUSTOM_SHADER;
         m->params.selfIllum = {0, 0, 255, 0};
       },
       false, 0x804020, 0x804020},
  };
  for (const ModeCase& c : cases) {
    // Only the mask modes read the texture's alpha here; elsewhere it would
    // switch blending on and hide the colours under test.
    const bool mask = c.psIndex >= 2 && c.psIndex <= 4;
    CMaterial* m = NewMaterial(c.name, SolidTexture(c.texel), mask);
    c.setup(*this, m);
    m->LoadTextures(dev_);
    for (bool shader : {true, false}) {
      ScopedGVar<GVarInt, int> mask(gvR_PSMask, shader ? 0 : 1 << c.psIndex);
      ASSERT_TRUE(RenderPixelShaderHandle(c.psIndex) != 0) << c.name;
      const uint32_t got = Draw(m, c.lightmap);
      const uint32_t expected = shader ? c.expectedShader : c.expectedFixed;
      EXPECT_TRUE(Near(got, expected, 3)) << c.name << (shader ? " shader " : " fixed ") << std::hex << got;
    }
  }
}

TEST_F(ShaderModeTest, ShaderThatDoesNotAssembleFallsBackToTheStages) {
  ReportCapture reports;
  RenderFinD3D();
  {
    ScopedTempDir dir;
    ASSERT_EQ(mkdir("bmp", 0777), 0);
    WriteWholeFile(dir.File("bmp/Glowmap.psh"), "ps.1.1\ntex t0\ntexm3x3spec t1, t0, c0\nmov r0, t1\n");
    RenderIniD3D();
  }
  EXPECT_TRUE(ReportCapture::Has("Pixel Shader Errors (bmp/Glowmap.psh):\n(3): error: unsupported instruction "
                                 "'texm3x3spec'\n"));
  EXPECT_TRUE(ReportCapture::Has("Pixel Shader Errors (bmp/Glass.psh):\nCould not open file"));
  EXPECT_EQ(RenderPixelShaderHandle(12), 0u);

  CMaterial* lamp = NewMaterial("lamp", SolidTexture(0xFF802020));
  SetMap(lamp, MAPA_GLOW, SolidTexture(0xFF202040));
  lamp->LoadTextures(dev_);
  BeginScene();
  DrawMaterialRect(lamp);
  DWORD shader = 1;
  dev_->GetPixelShader(&shader);
  EXPECT_EQ(shader, 0u);
  EXPECT_TRUE(Near(Rgb(32, 24), 0xA04060));
}

TEST_F(ShaderModeTest, DeviceWithoutPixelShadersSwitchesThemOff) {
  ScopedGVar<GVarInt, int> ps(gvR_PShaders, 1), env(gvR_EnvMap, 1), bump(gvR_EnvBump, 1), fog(gvR_FogEnable, 1);
  RenderFinD3D();
  gRenderFramework.caps.PixelShaderVersion = D3DPS_VERSION(1, 0);
  LogLines log;
  RenderIniD3D();
  EXPECT_EQ(LogLines::Count("The graphics device does not support Pixel Shader 1.1"), 1);
  EXPECT_EQ(gvR_PShaders.value + gvR_EnvMap.value + gvR_EnvBump.value + gvR_FogEnable.value, 0);
  EXPECT_EQ(RenderPixelShaderHandle(12), 0u);
}

} // namespace
