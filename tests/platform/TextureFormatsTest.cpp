// Texture formats OpenGL has no match for (P8, the signed bump formats),
// texture LOD, and the helper library's conversions into them.

#include "DeviceFixture.h"

#include "platform/device/D3DX.h"

#include <cstring>
#include <vector>

namespace {

// Makes a texture and fills its levels from the top one down; the caller must release it. Each
// level is copied in one piece without looking at the locked pitch, so data of several rows has to
// be laid out at that pitch. The checks are EXPECTs because an ASSERT can only stand in a function
// returning void.
Direct3DTexture8* MakeTexture(Direct3DDevice8* dev, UINT w, UINT h, UINT levels, D3DFORMAT format,
                              const std::vector<std::vector<BYTE>>& levelBytes) {
  Direct3DTexture8* t = nullptr;
  EXPECT_EQ(dev->CreateTexture(w, h, levels, 0, format, D3DPOOL_MANAGED, &t), D3D_OK);
  for (UINT l = 0; l < levelBytes.size(); ++l) {
    D3DLOCKED_RECT locked;
    EXPECT_EQ(t->LockRect(l, &locked, nullptr, 0), D3D_OK);
    std::memcpy(locked.pBits, levelBytes[l].data(), levelBytes[l].size());
    t->UnlockRect(l);
  }
  return t;
}

DWORD FloatBits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}

// Stage 0 reads an offset from the bump texture and adds it to the coordinates with which stage 1
// reads a red and a green texel. At the left pixel u is 0.25, which hits red; an offset of about
// 0.5 moves it to 0.75, which hits green. A zero offset serves as the control, so green cannot
// come from anything but the bump value.
TEST_F(DeviceTest, SignedBumpFormatsOffsetTheNextStage) {
  struct Case {
    D3DFORMAT format;
    // The signed formats can't hold 0.5 exactly: 64 of 127 is about 0.504 and 8 of 15 about 0.533.
    // Both still land well inside the second texel.
    std::vector<BYTE> half; // du = +0.5
    std::vector<BYTE> zero;
  } cases[] = {
      {D3DFMT_V8U8, {64, 0}, {0, 0}},
      {D3DFMT_L6V5U5, {8, 0xFC}, {0, 0xFC}}, // u5 = 8 of 15, luminance 63
      {D3DFMT_X8L8V8U8, {64, 0, 255, 0}, {0, 0, 255, 0}},
      {D3DFMT_Q8W8V8U8, {64, 0, 0, 0}, {0, 0, 0, 0}},
  };
  // A8R8G8B8 lies in memory as blue, green, red, alpha, so these bytes are a red texel and then a
  // green one.
  Direct3DTexture8* image = MakeTexture(dev_, 2, 1, 1, D3DFMT_A8R8G8B8, {{0, 0, 255, 255, 0, 255, 0, 255}});
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev_->SetTexture(1, image);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
  // With a 1 on the diagonal, du is added to u unscaled.
  dev_->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, FloatBits(1));
  dev_->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, FloatBits(1));
  dev_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  // Stage 1 would by default take the second coordinate set; it has to share the first with stage
  // 0.
  dev_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
  dev_->SetTextureStageState(1, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  for (const Case& c : cases) {
    for (bool offset : {true, false}) {
      Direct3DTexture8* bump = MakeTexture(dev_, 1, 1, 1, c.format, {offset ? c.half : c.zero});
      dev_->SetTexture(0, bump);
      DrawScreenRect(dev_, 0, 0, 2, 1, 0xFFFFFFFF);
      EXPECT_EQ(Rgb(0, 0), offset ? 0x00FF00u : 0xFF0000u) << c.format << " " << offset;
      // Unbound before the release, so that the stage does not go on using a texture the test has
      // given up.
      dev_->SetTexture(0, nullptr);
      bump->Release();
    }
  }
  dev_->SetTexture(1, nullptr);
  image->Release();
}

TEST_F(DeviceTest, PalettedTexturesTakeTheCurrentPalette) {
  std::vector<PALETTEENTRY> palette(256, PALETTEENTRY{0, 0, 0, 255});
  // The fields are red, green, blue and flags, so entry 1 is red and entry 2 is blue.
  palette[1] = {255, 0, 0, 255};
  palette[2] = {0, 0, 255, 255};
  // A palette can't be made current before its entries are set; the same call succeeds right after
  // they are.
  ASSERT_EQ(dev_->SetCurrentTexturePalette(3), D3DERR_INVALIDCALL); // never set
  ASSERT_EQ(dev_->SetPaletteEntries(3, palette.data()), D3D_OK);
  ASSERT_EQ(dev_->SetCurrentTexturePalette(3), D3D_OK);
  Direct3DTexture8* t = MakeTexture(dev_, 2, 1, 1, D3DFMT_P8, {{1, 2}});
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev_->SetTexture(0, t);
  DrawScreenRect(dev_, 0, 0, 2, 1, 0xFFFFFFFF);
  EXPECT_EQ(Rgb(0, 0), 0xFF0000u);
  EXPECT_EQ(Rgb(1, 0), 0x0000FFu);
  // The helper library writes the nearest palette entry.
  Direct3DSurface8* level = nullptr;
  ASSERT_EQ(t->GetSurfaceLevel(0, &level), D3D_OK);
  // These are 0xAARRGGBB values that no palette entry matches exactly. The first is nearest to
  // blue, entry 2, and the second to red, entry 1, so the two pixels swap their colours in the
  // next draw.
  const uint32_t colours[2] = {0xFF0010F0, 0xFFF01000};
  const RECT rect{0, 0, 2, 1};
  // The palette handed over here is the one the destination indices are chosen from; 8 is the
  // source pitch, two texels of four bytes.
  ASSERT_EQ(D3DXLoadSurfaceFromMemory(level, palette.data(), nullptr, colours, D3DFMT_A8R8G8B8, 8, nullptr, &rect,
                                      D3DX_FILTER_POINT, 0),
            D3D_OK);
  level->Release();
  DrawScreenRect(dev_, 0, 0, 2, 1, 0xFFFFFFFF);
  EXPECT_EQ(Rgb(0, 0), 0x0000FFu);
  EXPECT_EQ(Rgb(1, 0), 0xFF0000u);
  dev_->SetTexture(0, nullptr);
  t->Release();
  D3DCAPS8 caps;
  dev_->GetDeviceCaps(&caps);
  EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE);
  for (D3DFORMAT f : {D3DFMT_P8, D3DFMT_V8U8, D3DFMT_L6V5U5, D3DFMT_X8L8V8U8, D3DFMT_Q8W8V8U8, D3DFMT_A4R4G4B4}) {
    EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, f), D3D_OK) << f;
    // The paletted and bump formats can be sampled but must be refused as render targets. For
    // A4R4G4B4 no answer on that is demanded.
    if (f != D3DFMT_A4R4G4B4) {
      EXPECT_NE(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, f),
                D3D_OK)
          << f;
    }
  }
}

// R5G6B5 keeps its six bits of green: a store at five bits a channel would
// draw the last texel's green as 0x84 instead of 0x86.
TEST_F(DeviceTest, R5G6B5TexelsKeepSixBitsOfGreen) {
  // Red, green, blue, and r 16 / g 33 / b 17.
  Direct3DTexture8* t = MakeTexture(dev_, 4, 1, 1, D3DFMT_R5G6B5, {{0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x31, 0x84}});
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev_->SetTexture(0, t);
  DrawScreenRect(dev_, 0, 0, 4, 1, 0xFFFFFFFF);
  // The last texel is the word 0x8431. Widened to eight bits, 16 of 31 gives 0x84, 33 of 63 gives
  // 0x86 and 17 of 31 gives 0x8C.
  const uint32_t expected[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x84868C};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Rgb(x, 0), expected[x]) << x;
  dev_->SetTexture(0, nullptr);
  t->Release();
}

TEST_F(DeviceTest, TextureLodChoosesTheMostDetailedLevel) {
  // Level 0 takes 16 bytes for its 2 by 2 texels, level 1 four bytes for its only one. The
  // different colours show which level was drawn.
  Direct3DTexture8* t = MakeTexture(dev_, 2, 2, 2, D3DFMT_A8R8G8B8,
                                    {std::vector<BYTE>(16, 0), {255, 0, 0, 255}}); // black, then blue
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev_->SetTexture(0, t);
  dev_->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
  DrawScreenRect(dev_, 0, 0, 2, 2, 0xFFFFFFFF);
  EXPECT_EQ(Rgb(0, 0), 0u);
  // SetLOD returns the previous value, here 0. From now on level 1 is the most detailed one
  // allowed, so the same draw turns blue even though the texture was already used with level 0.
  EXPECT_EQ(t->SetLOD(1), 0u);
  EXPECT_EQ(t->GetLOD(), 1u);
  DrawScreenRect(dev_, 0, 0, 2, 2, 0xFFFFFFFF);
  EXPECT_EQ(Rgb(0, 0), 0x0000FFu);
  dev_->SetTexture(0, nullptr);
  t->Release();
}

TEST_F(DeviceTest, HelperLibraryConvertsColoursIntoSignedAndCompressedFormats) {
  // Red is 0xC0, green 0x80 and blue 0x40 in all sixteen texels, so checking the first texel is
  // enough below.
  const uint32_t colours[16] = {0xFFC08040, 0xFFC08040, 0xFFC08040, 0xFFC08040, 0xFFC08040, 0xFFC08040,
                                0xFFC08040, 0xFFC08040, 0xFFC08040, 0xFFC08040, 0xFFC08040, 0xFFC08040,
                                0xFFC08040, 0xFFC08040, 0xFFC08040, 0xFFC08040};
  const RECT rect{0, 0, 4, 4};
  struct Case {
    D3DFORMAT format;
    // Signed channels are the colour minus 128: blue 0x40 gives -64, stored as 0xC0, and alpha
    // 0xFF gives 0x7F. The luminance byte stays unsigned and keeps 0x40.
    std::vector<BYTE> firstBytes;
  } cases[] = {
      {D3DFMT_V8U8, {0x40, 0x00}},               // red 0xC0 - 128, green 0x80 - 128
      {D3DFMT_X8L8V8U8, {0x40, 0x00, 0x40, 255}}, // luminance from blue
      {D3DFMT_Q8W8V8U8, {0x40, 0x00, 0xC0, 0x7F}},
  };
  for (const Case& c : cases) {
    Direct3DTexture8* t = nullptr;
    ASSERT_EQ(dev_->CreateTexture(4, 4, 1, 0, c.format, D3DPOOL_MANAGED, &t), D3D_OK);
    Direct3DSurface8* s = nullptr;
    t->GetSurfaceLevel(0, &s);
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(s, nullptr, nullptr, colours, D3DFMT_A8R8G8B8, 16, nullptr, &rect, 0, 0),
              D3D_OK);
    D3DLOCKED_RECT locked;
    s->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    // The bytes are copied out for the comparison while the surface is locked; the pointer is not
    // valid after UnlockRect.
    EXPECT_EQ(std::vector<BYTE>(static_cast<BYTE*>(locked.pBits), static_cast<BYTE*>(locked.pBits) + c.firstBytes.size()),
              c.firstBytes)
        << c.format;
    s->UnlockRect();
    s->Release();
    t->Release();
  }
  // DXT1 and DXT5 compress and draw back the colour.
  for (D3DFORMAT f : {D3DFMT_DXT1, D3DFMT_DXT5}) {
    Direct3DTexture8* t = nullptr;
    ASSERT_EQ(dev_->CreateTexture(4, 4, 1, 0, f, D3DPOOL_MANAGED, &t), D3D_OK);
    Direct3DSurface8* s = nullptr;
    t->GetSurfaceLevel(0, &s);
    ASSERT_EQ(D3DXLoadSurfaceFromMemory(s, nullptr, nullptr, colours, D3DFMT_A8R8G8B8, 16, nullptr, &rect, 0, 0),
              D3D_OK);
    s->Release();
    dev_->SetRenderState(D3DRS_LIGHTING, 0);
    dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    dev_->SetTexture(0, t);
    DrawScreenRect(dev_, 0, 0, 4, 4, 0xFFFFFFFF);
    const uint32_t got = Rgb(1, 1);
    // Compressed blocks store their colours with five or six bits a channel, so exact values can't
    // come back. Red 0xC0, or 192, rounds to 23 of 31 and returns as 189, well within the 8
    // allowed.
    EXPECT_NEAR(int(got >> 16), 0xC0, 8) << f;
    EXPECT_NEAR(int((got >> 8) & 255), 0x80, 8) << f;
    EXPECT_NEAR(int(got & 255), 0x40, 8) << f;
    dev_->SetTexture(0, nullptr);
    t->Release();
  }
}

} // namespace
