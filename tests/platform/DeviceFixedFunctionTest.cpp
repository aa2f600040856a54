// The fixed-function pipeline as the interface it stands in for computes it,
// read back from untransformed, lit and textured draws.

#include "DeviceFixture.h"

#include <cstring>

namespace {

struct LitVertex {
  float x, y, z, nx, ny, nz;
  float u, v;
};
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

class DeviceFixedFunctionTest : public DeviceSceneTest {
 protected:
  void SetUp() override {
    DeviceSceneTest::SetUp();
    D3DMATERIAL8 mat = {};
    mat.Diffuse = {1, 1, 1, 1};
    dev_->SetMaterial(&mat);
    dev_->SetRenderState(D3DRS_LIGHTING, 1);
  }
  void TearDown() override {
    if (dev_) dev_->SetTexture(0, nullptr);
    if (texture_) texture_->Release();
    DeviceSceneTest::TearDown();
  }

  // A square at depth z facing the camera, centred at x = `cx`, texture
  // coordinates 0..`uMax`.
  void DrawLitSquare(float z, float half = 2, float uMax = 1, float cx = 0) {
    LitVertex v[4] = {{cx - half, half, z, 0, 0, -1, 0, 0},
                      {cx + half, half, z, 0, 0, -1, uMax, 0},
                      {cx - half, -half, z, 0, 0, -1, 0, 1},
                      {cx + half, -half, z, 0, 0, -1, uMax, 1}};
    dev_->SetVertexShader(kLitFvf);
    ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex)), D3D_OK);
  }
  void Light(DWORD slot, const D3DLIGHT8& light) {
    dev_->SetLight(slot, &light);
    dev_->LightEnable(slot, 1);
  }
  static D3DLIGHT8 Directional(float intensity) {
    D3DLIGHT8 l = {};
    l.Type = D3DLIGHT_DIRECTIONAL;
    l.Diffuse = {intensity, intensity, intensity, 1};
    l.Direction = {0, 0, 1};
    return l;
  }
  static D3DLIGHT8 Point(float z, float range, float a0, float a1) {
    D3DLIGHT8 l = {};
    l.Type = D3DLIGHT_POINT;
    l.Diffuse = {1, 1, 1, 1};
    l.Position = {0, 0, z};
    l.Range = range;
    l.Attenuation0 = a0;
    l.Attenuation1 = a1;
    return l;
  }
  // A 2 x 1 texture: red on the left, green on the right.
  void RedGreenTexture() {
    ASSERT_EQ(dev_->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_), D3D_OK);
    D3DLOCKED_RECT locked;
    texture_->LockRect(0, &locked, nullptr, 0);
    const uint32_t texels[2] = {0xFFFF0000, 0xFF00FF00};
    std::memcpy(locked.pBits, texels, sizeof texels);
    texture_->UnlockRect(0);
    dev_->SetTexture(0, texture_);
  }
  uint32_t Red() { return Centre() >> 16; }
  void Clear() { dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0); }

  Direct3DTexture8* texture_ = nullptr;
};

TEST_F(DeviceFixedFunctionTest, TwoDimensionalCoordinatesMeetTheTextureMatrixAsUV10) {
  RedGreenTexture();
  Light(0, Directional(1));
  dev_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  // Coordinates 0..0.5 read the red texel; the third row moves them, the
  // fourth does not.
  struct Case {
    int row;
    uint32_t colour;
  } cases[] = {{2, 0x00FF00}, {3, 0xFF0000}};
  for (const Case& c : cases) {
    D3DMATRIX m = IdentityMatrix();
    m.m[c.row][0] = 0.5f;
    dev_->SetTransform(D3DTS_TEXTURE0, &m);
    Clear();
    DrawLitSquare(5, 2, 0.5f);
    EXPECT_EQ(Centre(), c.colour) << "row " << c.row;
  }
}

TEST_F(DeviceFixedFunctionTest, NormalsFollowTheInverseTransposeAndAreNormalisedOnlyWhenAsked) {
  Light(0, Directional(1));
  // World scaled by 2 (and the square drawn at half size): normals shrink to
  // half their length under the inverse transpose.
  D3DMATRIX world = IdentityMatrix();
  world.m[0][0] = world.m[1][1] = world.m[2][2] = 2;
  dev_->SetTransform(D3DTS_WORLD, &world);
  DrawLitSquare(2.5f, 1);
  EXPECT_NEAR(int(Red()), 128, 2);
  dev_->SetRenderState(D3DRS_NORMALIZENORMALS, 1);
  Clear();
  DrawLitSquare(2.5f, 1);
  EXPECT_EQ(Red(), 255u);
  // A non-uniform scale turns a slanted normal towards the thinner axis.
  dev_->SetRenderState(D3DRS_NORMALIZENORMALS, 1);
  world = IdentityMatrix();
  world.m[0][0] = 4;
  dev_->SetTransform(D3DTS_WORLD, &world);
  D3DLIGHT8 fromSide = Directional(1);
  fromSide.Direction = {-1, 0, 0};  // lights faces looking along +x
  Light(0, fromSide);
  LitVertex v[4] = {{-0.5f, 2, 5, 1, 0, -1, 0, 0}, {0.5f, 2, 5, 1, 0, -1, 0, 0},
                    {-0.5f, -2, 5, 1, 0, -1, 0, 0}, {0.5f, -2, 5, 1, 0, -1, 0, 0}};
  Clear();
  dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex));
  // Normal (1/4, 0, -1) normalised: x = 0.2425 (the plain matrix would give 0.97).
  EXPECT_NEAR(int(Red()), 62, 3);
}

TEST_F(DeviceFixedFunctionTest, FlatShadingTakesTheFirstVertexColour) {
  struct ColourVertex {
    float x, y, z;
    D3DCOLOR c;
  } tri[3] = {{-3, 3, 5, 0xFFFF0000}, {3, 3, 5, 0xFF00FF00}, {0, -3, 5, 0xFF0000FF}};
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  dev_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
  dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(ColourVertex));
  EXPECT_EQ(Centre(), 0xFF0000u);
}

TEST_F(DeviceFixedFunctionTest, BothSourceAlphaFactorsSetTheDestinationFactorToo) {
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);  // overridden
  dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  dev_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  struct Case {
    DWORD src;
    int red, blue;
  } cases[] = {{D3DBLEND_BOTHSRCALPHA, 64, 191}, {D3DBLEND_BOTHINVSRCALPHA, 191, 64}};
  for (const Case& c : cases) {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    dev_->SetRenderState(D3DRS_SRCBLEND, c.src);
    DrawScreenRect(dev_, 0, 0, 4, 4, 0x40FF0000);  // a quarter alpha
    EXPECT_NEAR(int(Rgb(1, 1) >> 16), c.red, 2) << c.src;
    EXPECT_NEAR(int(Rgb(1, 1) & 255), c.blue, 2) << c.src;
  }
}

TEST_F(DeviceFixedFunctionTest, LightsAtSparseSlotsSixteenAtOnce) {
  // Sixteen dim lights at scattered slot numbers add up to full light.
  const DWORD slots[16] = {4, 5, 9, 17, 100, 1028, 1029, 1500, 2000, 7, 8, 30, 31, 64, 65, 4096};
  for (DWORD s : slots) Light(s, Directional(1.0f / 16));
  DrawLitSquare(5);
  EXPECT_GE(Red(), 250u);
  BOOL on = 0;
  EXPECT_EQ(dev_->GetLightEnable(1028, &on), D3D_OK);
  EXPECT_TRUE(on);
  dev_->LightEnable(1028, 0);
  Clear();
  DrawLitSquare(5);
  EXPECT_NEAR(int(Red()), 239, 2);
}

TEST_F(DeviceFixedFunctionTest, PointLightsAttenuateAndStopAtTheirRange) {
  struct Case {
    D3DLIGHT8 light;
    int red;
  } cases[] = {
      {Point(0, 100, 0, 0.4f), 128},  // 1 / (0.4 * 5)
      {Point(0, 100, 1, 0), 255},
      {Point(0, 4, 1, 0), 0},          // the square is 5 away
  };
  for (const Case& c : cases) {
    Light(0, c.light);
    Clear();
    DrawLitSquare(5, 0.2f);
    EXPECT_NEAR(int(Red()), c.red, 2);
  }
}

TEST_F(DeviceFixedFunctionTest, SpotLightsLightInsideTheirConeOnly) {
  D3DLIGHT8 spot = Point(0, 100, 1, 0);
  spot.Type = D3DLIGHT_SPOT;
  spot.Direction = {0, 0, 1};
  spot.Theta = 0.2f;
  spot.Phi = 0.4f;
  spot.Falloff = 1;
  Light(0, spot);
  // Lighting is per vertex: small squares on the axis and 31 degrees off it,
  // on blue so that an unlit square shows black.
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
  DrawLitSquare(5, 0.2f);
  DrawLitSquare(5, 0.2f, 1, 3);
  EXPECT_EQ(Centre(), 0xFFFFFFu);
  EXPECT_EQ(Rgb(46, kHeight / 2), 0u);
  // A cone wide enough takes it in (lit at the light's slant).
  spot.Theta = 1.4f;
  spot.Phi = 1.6f;
  Light(0, spot);
  DrawLitSquare(5, 0.2f, 1, 3);
  EXPECT_NEAR(int(Rgb(46, kHeight / 2) >> 16), 219, 3);
}

TEST_F(DeviceFixedFunctionTest, EmissiveAndAmbientLightWithoutLights) {
  D3DMATERIAL8 mat = {};
  mat.Emissive = {0, 0.5f, 0, 1};
  mat.Ambient = {0, 0, 1, 1};
  dev_->SetMaterial(&mat);
  dev_->SetRenderState(D3DRS_AMBIENT, 0xFF808080);
  DrawLitSquare(5);
  EXPECT_NEAR(int((Centre() >> 8) & 255), 128, 2);
  EXPECT_NEAR(int(Centre() & 255), 128, 2);
}

TEST_F(DeviceFixedFunctionTest, ZBiasDrawsCoplanarDecalsInFront) {
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  struct ColourVertex {
    float x, y, z;
    D3DCOLOR c;
  };
  auto square = [&](D3DCOLOR c) {
    ColourVertex v[4] = {{-2, 2, 20, c}, {2, 2, 20, c}, {-2, -2, 20, c}, {2, -2, 20, c}};
    dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColourVertex));
  };
  square(0xFFFF0000);
  square(0xFF00FF00);
  EXPECT_EQ(Centre(), 0xFF0000u);
  dev_->SetRenderState(D3DRS_ZBIAS, 1);
  square(0xFF00FF00);
  EXPECT_EQ(Centre(), 0x00FF00u);
}

TEST_F(DeviceFixedFunctionTest, FrontBufferOfASixteenBitBackBuffer) {
  D3DPRESENT_PARAMETERS params = params_;
  params.BackBufferFormat = D3DFMT_R5G6B5;
  dev_->EndScene();
  ASSERT_EQ(dev_->Reset(&params), D3D_OK);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0);
  Direct3DSurface8* shot = nullptr;
  ASSERT_EQ(dev_->CreateImageSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, &shot), D3D_OK);
  ASSERT_EQ(dev_->GetFrontBuffer(shot), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(shot->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  const uint32_t last = static_cast<const uint32_t*>(locked.pBits)[(kHeight - 1) * locked.Pitch / 4 + kWidth - 1];
  shot->UnlockRect();
  shot->Release();
  // The grey through 5-6-5 bits, down to the last pixel.
  EXPECT_NEAR(int((last >> 16) & 255), 0x84, 4);
  EXPECT_NEAR(int((last >> 8) & 255), 0x82, 4);
  dev_->BeginScene();
}

} // namespace
