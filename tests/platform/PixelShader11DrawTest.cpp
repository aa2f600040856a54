/*
 * Runs ps.1.1 programs on a real device and compares the pixels drawn with values worked out by
 * hand. Each text goes through TranslatePixelShader11, the source it yields is made into a shader
 * and bound, a rectangle is drawn over the whole back buffer, and one pixel is read back. The
 * fixture keeps the shader handles until the test ends.
 */
#include "DeviceFixture.h"

#include "platform/device/PixelShader11.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

class PixelShader11DrawTest : public DeviceTest {
protected:
  // Translates and binds `text`; the caller draws.
  void Use(const std::string& text) {
    // ASSERT leaves only this function, which must therefore return void; the test itself goes on.
    PixelShader11Program program;
    std::string errors;
    ASSERT_TRUE(TranslatePixelShader11(text.data(), text.size(), program, errors)) << errors;
    DWORD handle = 0;
    ASSERT_EQ(dev_->CreatePixelShader(program.source.c_str(), &handle), D3D_OK) << program.source;
    dev_->SetPixelShader(handle);
    handles_.push_back(handle);
  }
  uint32_t DrawAndRead(D3DCOLOR diffuse, int x = 32, int y = 24) {
    // Colour and depth are cleared for every draw, so that nothing of the rectangle before can
    // show through or hide the new one.
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawScreenRect(dev_, 0, 0, kWidth, kHeight, diffuse);
    return Rgb(x, y);
  }
  void TearDown() override {
    // The device is missing if the setup failed. Otherwise the shader is unbound before the
    // handles are deleted, and both happen before the base class takes its turn.
    if (dev_) {
      dev_->SetPixelShader(0);
      for (DWORD h : handles_) dev_->DeletePixelShader(h);
    }
    DeviceTest::TearDown();
  }
  std::vector<DWORD> handles_;
};

uint32_t Rgb8(double r, double g, double b) {
  // Clamps before it rounds, so expected values may be written unclamped: 1.5 gives 255, and 0.25
  // gives 63.75, thus 64.
  auto c = [](double v) { return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255.0)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

bool Near(uint32_t a, uint32_t b) {
  for (int s = 0; s < 24; s += 8) {
    // Allows two steps of 255 per channel for the rounding of the graphics hardware; bits above
    // the colour are ignored.
    const int d = int((a >> s) & 255) - int((b >> s) & 255);
    if (d > 2 || d < -2) return false;
  }
  return true;
}

TEST_F(PixelShader11DrawTest, ArithmeticAndModifiersGiveTheirValues) {
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  const float c1[4] = {0.2f, 0.4f, 0.6f, 0.8f};
  // Set once for all the cases: c1 comes from the device, while c0 is defined in the texts that
  // use it.
  dev_->SetPixelShaderConstant(1, c1, 1);
  const double v = 128 / 255.0;
  struct Case {
    const char* text;
    D3DCOLOR diffuse;
    uint32_t expected;
  };
  // Some of the sums: add_d2 gives (c1 - (c1 - 0.5)) / 2 = 0.25 in every channel, and dp3 gives
  // 0.04 + 0.16 + 0.36 = 0.56. In the co-issued case alpha becomes 0.8 + 0.8 = 1.6 and shows as 1.
  // For lrp, alpha 0x40 is about 0.25, so red is 0.25 + 0.75 * 0.2 = 0.4. cnd takes c0 when alpha
  // is above 0.5: 0xC0 is about 0.75, 0x40 is not enough.
  const Case cases[] = {
      {"ps.1.1\nmov r0, v0\n", 0xFF336699, 0x336699},
      {"ps.1.1\ndef c0, 0.25, 0.5, 0.75, 1\nmul_x2 r0, v0, c0\n", 0xFF808080, Rgb8(v * 0.5, v, v * 1.5)},
      // 2 (c - 0.5): 0.5, -0.5 (saturated to 0), 0.
      {"ps.1.1\ndef c0, 0.75, 0.25, 0.5, 1\nmov_sat r0, c0_bx2\n", 0xFF000000, Rgb8(0.5, 0, 0)},
      {"ps.1.1\nmov r0, 1-c1\n", 0xFF000000, Rgb8(0.8, 0.6, 0.4)},
      {"ps.1.1\nadd_d2 r0, c1, -c1_bias\n", 0xFF000000, Rgb8(0.25, 0.25, 0.25)},
      {"ps.1.1\nmad r0, v0, c1, c1\n", 0xFF808080, Rgb8(0.2 * v + 0.2, 0.4 * v + 0.4, 0.6 * v + 0.6)},
      {"ps.1.1\ndp3 r0, c1, c1\n", 0xFF000000, Rgb8(0.56, 0.56, 0.56)},
      // Alpha replicate and a co-issued pair that adds into the alpha only.
      {"ps.1.1\nmov r0, c1\nmul r0.rgb, r0, c1\n+add r0.a, r0, c1\nmov r0.rgb, r0.a\n", 0xFF000000,
       Rgb8(1, 1, 1)},
      {"ps.1.1\nmov r0, c1.a\n", 0xFF000000, Rgb8(0.8, 0.8, 0.8)},
      // lrp and cnd choose by the diffuse alpha.
      {"ps.1.1\ndef c0, 1, 0, 0, 1\nlrp r0, v0.a, c0, c1\n", 0x40000000, Rgb8(0.2 + 0.25 * 0.8, 0.4 * 0.75, 0.45)},
      {"ps.1.1\ndef c0, 1, 0, 0, 1\nmov r0, v0\ncnd r0, r0.a, c0, c1\n", 0xC0000000, Rgb8(1, 0, 0)},
      {"ps.1.1\ndef c0, 1, 0, 0, 1\nmov r0, v0\ncnd r0, r0.a, c0, c1\n", 0x40000000, Rgb8(0.2, 0.4, 0.6)},
  };
  for (const Case& c : cases) {
    Use(c.text);
    const uint32_t got = DrawAndRead(c.diffuse);
    EXPECT_TRUE(Near(got, c.expected)) << c.text << std::hex << " got " << got << " expected " << c.expected;
  }
}

TEST_F(PixelShader11DrawTest, RunTimeConstantsKeepTheRangeOfDefConstants) {
  // 2 - 0.5 would still read 1 after the final clamp; clamped first it is 0.5.
  Use("ps.1.1\nadd r0, c0, c1\n");
  // c1 keeps its -0.5 for the second program, where only c0 is replaced by a def; both ways must
  // give 1 - 0.5.
  const float c[2][4] = {{2, 2, 2, 2}, {-0.5f, -0.5f, -0.5f, 0}};
  dev_->SetPixelShaderConstant(0, c, 2);
  EXPECT_TRUE(Near(DrawAndRead(0xFFFFFFFF), Rgb8(0.5, 0.5, 0.5)));
  Use("ps.1.1\ndef c0, 2, 2, 2, 2\nadd r0, c0, c1\n");
  EXPECT_TRUE(Near(DrawAndRead(0xFFFFFFFF), Rgb8(0.5, 0.5, 0.5)));
}

TEST_F(PixelShader11DrawTest, TexturesAndBumpOffsets) {
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  // Stage 0: a uniform offset (u 0.25); stage 1: red left half, green right half.
  Direct3DTexture8* offset = nullptr;
  Direct3DTexture8* halves = nullptr;
  ASSERT_EQ(dev_->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &offset), D3D_OK);
  ASSERT_EQ(dev_->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &halves), D3D_OK);
  D3DLOCKED_RECT lr;
  ASSERT_EQ(offset->LockRect(0, &lr, nullptr, 0), D3D_OK);
  *static_cast<uint32_t*>(lr.pBits) = 0xFF400000; // r = 0.25
  offset->UnlockRect(0);
  ASSERT_EQ(halves->LockRect(0, &lr, nullptr, 0), D3D_OK);
  static_cast<uint32_t*>(lr.pBits)[0] = 0xFFFF0000;
  static_cast<uint32_t*>(lr.pBits)[1] = 0xFF00FF00;
  halves->UnlockRect(0);
  dev_->SetTexture(0, offset);
  dev_->SetTexture(1, halves);
  // Point sampling keeps the border between the halves sharp at u 0.5; a linear filter would blend
  // red and green at the pixels read below.
  for (DWORD s = 0; s < 2; ++s) {
    dev_->SetTextureStageState(s, D3DTSS_MINFILTER, D3DTEXF_POINT);
    dev_->SetTextureStageState(s, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    dev_->SetTextureStageState(s, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  }
  // Stage states are DWORDs, so a float is passed by its bit pattern, not converted to a whole
  // number.
  auto bits = [](float f) {
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
  };
  dev_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0); // the quad has one coordinate set
  // With the identity matrix, the red and green of stage 0 are added to u and v unchanged.
  dev_->SetTextureStageState(1, D3DTSS_BUMPENVMAT00, bits(1.0f));
  dev_->SetTextureStageState(1, D3DTSS_BUMPENVMAT01, bits(0.0f));
  dev_->SetTextureStageState(1, D3DTSS_BUMPENVMAT10, bits(0.0f));
  dev_->SetTextureStageState(1, D3DTSS_BUMPENVMAT11, bits(1.0f));

  // Without the offset, u 0.4 is still red; shifted by 0.25 it is green.
  Use("ps.1.1\ntex t0\ntex t1\nmov r0, t1\n");
  EXPECT_EQ(DrawAndRead(0xFFFFFFFF, 24, 24), 0xFF0000u);
  Use("ps.1.1\ntex t0\ntexbem t1, t0\nmov r0, t1\n");
  // Pixel 24 has its centre at u 24.5 / 64 = 0.38, and 0.38 + 0.25 = 0.63 lies in the green half.
  // Pixel 4 moves from 0.07 to 0.32 and stays red.
  EXPECT_EQ(DrawAndRead(0xFFFFFFFF, 24, 24), 0x00FF00u);
  EXPECT_EQ(DrawAndRead(0xFFFFFFFF, 4, 24), 0xFF0000u);
  // texcoord gives the coordinate itself as a colour.
  Use("ps.1.1\ntexcoord t0\nmov r0, t0\n");
  const uint32_t c = DrawAndRead(0xFFFFFFFF, 48, 12);
  // The half is the pixel's centre: 48.5 / 64 of 255 is about 193.
  EXPECT_NEAR(int(c >> 16), int(255 * 48.5 / kWidth), 3);
  EXPECT_NEAR(int((c >> 8) & 255), int(255 * 12.5 / kHeight), 3);
  // Unbound first, so that the device no longer uses the textures when they are released.
  dev_->SetTexture(0, nullptr);
  dev_->SetTexture(1, nullptr);
  offset->Release();
  halves->Release();
}

} // namespace
