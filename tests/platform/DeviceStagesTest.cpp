/*
 * Renders small quads through the fixed-function texture stages and reads single pixels back to
 * check how colours are combined, when stage state takes effect and how a bump map shifts
 * coordinates. Textures are one texel high, so a sample depends on u alone, and each expected
 * colour can be worked out by hand. Device state persists between draws, so every test sets what
 * it relies on before drawing, and unbinds and releases its textures at the end. Lighting and
 * depth testing are turned off, leaving the stages to decide the pixel.
 */
#include "DeviceFixture.h"

#include <cstring>
#include <initializer_list>

namespace {

// A texture one texel high with `texels` from left to right.
Direct3DTexture8* RowTexture(Direct3DDevice8* dev, std::initializer_list<D3DCOLOR> texels) {
  // The caller owns the returned reference and has to release it. Creation and locking are not
  // checked here, so a failure shows up at the lock or in the test that uses the texture.
  Direct3DTexture8* tex = nullptr;
  dev->CreateTexture(UINT(texels.size()), 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex);
  D3DLOCKED_RECT locked;
  tex->LockRect(0, &locked, nullptr, 0);
  // One copy is enough because there is a single row, so the pitch never matters. Each A8R8G8B8
  // texel is 4 bytes, the same as a D3DCOLOR.
  std::memcpy(locked.pBits, texels.begin(), texels.size() * 4);
  tex->UnlockRect(0);
  return tex;
}

// The colour half of one texture stage. A non-zero `resultTemp` sends the result to the temp
// register instead of the current colour.
struct StageSetup {
  DWORD op, arg1, arg2;
  DWORD resultTemp;
};

// Each case programs two stages, draws one quad and compares one pixel. Both textures are a single
// texel, so the colour is the same wherever the quad is sampled.
TEST_F(DeviceTest, TextureStageOperationsCombineTheirArguments) {
  // The alphas differ on purpose: 0x80 is about a half and 0x40 about a quarter, so a blend that
  // takes its factor from the wrong source gives a visibly different colour.
  constexpr D3DCOLOR kTex0 = 0x804080C0, kTex1 = 0xFF804020, kDiffuse = 0x40FF8000, kFactor = 0x80202020;
  Direct3DTexture8* tex0 = RowTexture(dev_, {kTex0});
  Direct3DTexture8* tex1 = RowTexture(dev_, {kTex1});
  const DWORD T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, C = D3DTA_CURRENT, F = D3DTA_TFACTOR, M = D3DTA_TEMP;
  // Expected colours follow from the constants. "blend diffuse alpha" takes a quarter of tex0 and
  // three quarters of the factor: red is 0x10 + 0x18 = 0x28. "subtract" clamps at zero: 0x40 -
  // 0x80 gives 0. In "temp register" stage 0 writes only the temp register, so the current colour
  // is still the diffuse one when stage 1 adds them: 0x4080C0 + 0xFF8000 saturates to 0xFFFFC0.
  struct Case {
    const char* name;
    StageSetup s0, s1;
    uint32_t rgb;
  } cases[] = {
      {"modulate", {D3DTOP_MODULATE, T, D, 0}, {D3DTOP_DISABLE, T, C, 0}, 0x404000},
      {"modulate2x", {D3DTOP_MODULATE2X, T, D, 0}, {D3DTOP_DISABLE, T, C, 0}, 0x808000},
      {"add factor", {D3DTOP_ADD, T, F, 0}, {D3DTOP_DISABLE, T, C, 0}, 0x60A0E0},
      {"blend current alpha", {D3DTOP_SELECTARG1, T, D, 0}, {D3DTOP_BLENDCURRENTALPHA, T, C, 0}, 0x606070},
      {"alpha modulate add", {D3DTOP_SELECTARG1, T, D, 0}, {D3DTOP_MODULATEALPHA_ADDCOLOR, C, T, 0}, 0x80A0D0},
      {"complement", {D3DTOP_SELECTARG2, T, D | D3DTA_COMPLEMENT, 0}, {D3DTOP_DISABLE, T, C, 0}, 0x007FFF},
      {"alpha replicate", {D3DTOP_SELECTARG1, F | D3DTA_ALPHAREPLICATE, D, 0}, {D3DTOP_DISABLE, T, C, 0}, 0x808080},
      {"subtract", {D3DTOP_SELECTARG1, T, D, 0}, {D3DTOP_SUBTRACT, C, T, 0}, 0x0040A0},
      {"blend diffuse alpha", {D3DTOP_BLENDDIFFUSEALPHA, T, F, 0}, {D3DTOP_DISABLE, T, C, 0}, 0x283848},
      {"temp register", {D3DTOP_SELECTARG1, T, D, 1}, {D3DTOP_ADD, M, C, 0}, 0xFFFFC0},
  };
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev_->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
  dev_->SetTexture(0, tex0);
  dev_->SetTexture(1, tex1);
  // Stage 1 reads coordinate set 1 by default, but a ScreenVertex carries one set, so it is
  // pointed at set 0.
  dev_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
  for (const Case& c : cases) {
    const StageSetup* stages[2] = {&c.s0, &c.s1};
    // Both stages are written in full for each case, since anything left out would carry over from
    // the case before.
    for (DWORD s = 0; s < 2; ++s) {
      dev_->SetTextureStageState(s, D3DTSS_COLOROP, stages[s]->op);
      dev_->SetTextureStageState(s, D3DTSS_COLORARG1, stages[s]->arg1);
      dev_->SetTextureStageState(s, D3DTSS_COLORARG2, stages[s]->arg2);
      dev_->SetTextureStageState(s, D3DTSS_RESULTARG, stages[s]->resultTemp ? D3DTA_TEMP : D3DTA_CURRENT);
    }
    // Stage 1 hands on the alpha it receives. The colour operations that use the current alpha
    // read stage 0's result, tex0's 0x80 under the default alpha states.
    dev_->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    // Clearing to black for each case keeps a draw that did nothing from passing on the previous
    // case's pixel.
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Pixel centres lie on whole coordinates in Direct3D 8, so edges at -0.5 and 3.5 cover exactly
    // pixels 0 to 3.
    ScreenVertex v[4] = {{-0.5f, -0.5f, 0, 1, kDiffuse, 0, 0},
                         {3.5f, -0.5f, 0, 1, kDiffuse, 1, 0},
                         {-0.5f, 3.5f, 0, 1, kDiffuse, 0, 1},
                         {3.5f, 3.5f, 0, 1, kDiffuse, 1, 1}};
    dev_->SetVertexShader(kScreenFvf);
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex));
    uint32_t got = Rgb(1, 1);
    // Channels are compared one at a time, with 2 steps of slack for rounding in 8-bit arithmetic.
    for (int shift = 0; shift < 24; shift += 8)
      EXPECT_NEAR(int((got >> shift) & 255), int((c.rgb >> shift) & 255), 2) << c.name << " bits " << shift;
  }
  dev_->SetTexture(0, nullptr);
  dev_->SetTexture(1, nullptr);
  tex0->Release();
  tex1->Release();
}

} // namespace

namespace {

// The texture and address mode given to a disabled stage are those it samples
// once enabled, even when draws in between changed other stages.
TEST_F(DeviceTest, StageChangesMadeWhileUnsampledReachTheNextSamplingDraw) {
  // The four texels have different colours, so a wrong result tells which state was stale: green
  // means the old texture with the new address mode, blue the new texture with the old mode, and
  // red that both are old.
  Direct3DTexture8* first = RowTexture(dev_, {0xFFFF0000, 0xFF00FF00});
  Direct3DTexture8* second = RowTexture(dev_, {0xFF0000FF, 0xFFFFFFFF});
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  dev_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
  // Pixel 0 reads u = 1.25: the left texel when wrapped, the right one when clamped.
  auto draw = [&] {
    const ScreenVertex v[4] = {{-0.5f, -0.5f, 0, 1, 0xFF404040, 1, 0},
                               {1.5f, -0.5f, 0, 1, 0xFF404040, 2, 0},
                               {-0.5f, 0.5f, 0, 1, 0xFF404040, 1, 1},
                               {1.5f, 0.5f, 0, 1, 0xFF404040, 2, 1}};
    dev_->SetVertexShader(kScreenFvf);
    ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), D3D_OK);
  };
  dev_->SetTexture(1, first);
  dev_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  draw();
  EXPECT_EQ(Rgb(0, 0), 0xFF0000u);
  // With stage 1 disabled, the next draw shows the plain diffuse 0x404040. The texture and address
  // mode set below must still be remembered for the draw after it.
  dev_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  dev_->SetTexture(1, second);
  dev_->SetTextureStageState(1, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  dev_->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);  // the sampled stage changes too
  draw();
  EXPECT_EQ(Rgb(0, 0), 0x404040u);
  dev_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  draw();
  EXPECT_EQ(Rgb(0, 0), 0xFFFFFFu);
  dev_->SetTexture(1, nullptr);
  first->Release();
  second->Release();
}

TEST_F(DeviceTest, BumpMapOffsetsTheNextStage) {
  Direct3DTexture8 *bump = nullptr, *image = nullptr;
  ASSERT_EQ(dev_->CreateTexture(1, 1, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, &bump), D3D_OK);
  D3DLOCKED_RECT locked;
  bump->LockRect(0, &locked, nullptr, 0);
  // V8U8 holds signed bytes with U first, so 64 out of a range of about 127 is roughly +0.5, and
  // the second byte leaves v alone.
  static_cast<BYTE*>(locked.pBits)[0] = 64;  // du = +0.5
  static_cast<BYTE*>(locked.pBits)[1] = 0;
  bump->UnlockRect(0);
  image = RowTexture(dev_, {0xFFFF0000, 0xFF00FF00});
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev_->SetTexture(0, bump);
  dev_->SetTexture(1, image);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
  float one = 1.0f, zero = 0.0f;
  // Texture stage states are DWORDs, so the matrix entries are passed as the bit patterns of
  // floats. An integer 1 would be read as a tiny number, not 1.0.
  DWORD oneBits, zeroBits;
  std::memcpy(&oneBits, &one, 4);
  std::memcpy(&zeroBits, &zero, 4);
  dev_->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, oneBits);
  dev_->SetTextureStageState(0, D3DTSS_BUMPENVMAT01, zeroBits);
  dev_->SetTextureStageState(0, D3DTSS_BUMPENVMAT10, zeroBits);
  dev_->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, oneBits);
  dev_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  dev_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
  dev_->SetTextureStageState(1, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  DrawScreenRect(dev_, 0, 0, 2, 1, 0xFFFFFFFF);
  EXPECT_EQ(Rgb(0, 0), 0x00FF00u);  // u 0.25 + 0.5 lands on the right texel
  // A zero matrix leaves the coordinates alone.
  dev_->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, zeroBits);
  // Clearing the first entry is enough: the last one is still 1, but it scales dv, which is 0.
  // Pixel 0 is back at u = 0.25, the red texel.
  DrawScreenRect(dev_, 0, 0, 2, 1, 0xFFFFFFFF);
  EXPECT_EQ(Rgb(0, 0), 0xFF0000u);
  dev_->SetTexture(0, nullptr);
  dev_->SetTexture(1, nullptr);
  bump->Release();
  image->Release();
}

} // namespace
