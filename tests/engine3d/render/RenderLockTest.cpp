// The frame lock's modes on a device: what each one reads, writes and
// draws, and the ring of textures it keeps.
#include "RenderFixture.h"

#include "game/engine3d/render/RenderLock.h"

#include <cstring>

namespace {

// Tall enough that the strip of mode 2 (0.2 % of the height) is 2 pixels.
class RenderLockTest : public RenderTest {
protected:
  static constexpr UINT kW = 32, kH = 1000;
  RenderLockTest() : RenderTest(kW, kH) {}

  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    savedIndex_ = RenderLockIndex;
    RenderLockIndex = 0;
    ASSERT_TRUE(pTextLock[0] && pTextLock[1] && pTextLock[2] && pTextMem && pTextBack);
  }
  void TearDown() override {
    RenderLockIndex = savedIndex_;
    RenderTest::TearDown();
  }

  // A frame whose background is `background`, locked as the engine does:
  // started before the frame's clear, ended after the renderer's scene and
  // before the device's.
  void Frame(D3DCOLOR background = 0xFF000000) {
    RenderLockFrameStart();
    BeginScene(background);
    RenderEndScene();
    RenderLockFrame();
    dev_->EndScene();
  }
  // The first texel of a 4 x 4 R5G6B5 texture, and whether all 32 bytes are `byte`.
  WORD Texel(Direct3DTexture8* texture, bool* allBytes = nullptr, BYTE byte = 0) {
    Direct3DSurface8 *level = nullptr, *image = nullptr;
    texture->GetSurfaceLevel(0, &level);
    dev_->CreateImageSurface(4, 4, D3DFMT_R5G6B5, &image);
    dev_->CopyRects(level, nullptr, 0, image, nullptr);
    D3DLOCKED_RECT locked{};
    image->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    WORD first;
    std::memcpy(&first, locked.pBits, 2);
    if (allBytes) {
      *allBytes = true;
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) *allBytes &= static_cast<BYTE*>(locked.pBits)[y * locked.Pitch + x] == byte;
    }
    image->UnlockRect();
    image->Release();
    level->Release();
    return first;
  }

  int savedIndex_ = 0;
};

TEST_F(RenderLockTest, ShownUploadIsAStripOfItsBytesAlongTheTop) {
  ScopedGVar<GVarInt, int> mode(gvR_VideoLockMode, 2), show(gvR_VideoLockShow, 1);
  Frame();
  bool allAA = false;
  Texel(pTextLock[0], &allAA, 0xAA);
  EXPECT_TRUE(allAA);
  // 0xAAAA as red 21/31, green 21/63, blue 10/31.
  for (int x : {0, int(kW) - 1}) {
    EXPECT_PRED3(Near, Rgb(x, 0), 0xAD5552u, 3) << x;
    EXPECT_PRED3(Near, Rgb(x, 1), 0xAD5552u, 3) << x;
  }
  EXPECT_EQ(Rgb(0, 2), 0u);
  EXPECT_EQ(RenderLockIndex, 0);
  // Unshown: zeros, and nothing on the screen.
  ScopedGVar<GVarInt, int> hidden(gvR_VideoLockShow, 0);
  Frame();
  EXPECT_EQ(Texel(pTextLock[0]), 0);
  EXPECT_EQ(Rgb(0, 0), 0u);
}

TEST_F(RenderLockTest, RingUsesItsPositionOnceMoreWhenShortened) {
  ScopedGVar<GVarInt, int> mode(gvR_VideoLockMode, 2), ring(gvR_VideoLockBuf, 3), show(gvR_VideoLockShow, 0);
  for (int i = 0; i < 3; ++i) Frame();
  gvR_VideoLockShow.value = 1;
  Frame();
  Frame();
  ASSERT_EQ(RenderLockIndex, 2);
  // Lowered to one texture at position 2: texture 2 once more, then 0.
  gvR_VideoLockBuf.value = 1;
  Frame();
  EXPECT_EQ(Texel(pTextLock[2]), 0xAAAA);
  EXPECT_EQ(RenderLockIndex, 0);
  gvR_VideoLockShow.value = 0;
  Frame();
  EXPECT_EQ(Texel(pTextLock[0]), 0);
  EXPECT_EQ(Texel(pTextLock[2]), 0xAAAA);
  EXPECT_EQ(RenderLockIndex, 0);
}

TEST_F(RenderLockTest, RingSizesOutsideOneToThreeAndUnknownModesDoNothing) {
  struct Case {
    int mode, ring;
  } cases[] = {{2, 0}, {2, 4}, {3, 0}, {3, 4}, {4, 1}, {0, 1}};
  for (const Case& c : cases) {
    ScopedGVar<GVarInt, int> mode(gvR_VideoLockMode, c.mode), ring(gvR_VideoLockBuf, c.ring),
        show(gvR_VideoLockShow, 1);
    Frame();
    EXPECT_EQ(RenderLockIndex, 0) << c.mode << " " << c.ring;
    EXPECT_EQ(Rgb(0, 0), 0u) << c.mode << " " << c.ring;
    EXPECT_EQ(Texel(pTextMem), 0) << c.mode << " " << c.ring;
  }
}

TEST_F(RenderLockTest, ReadBackModesTakeTheCornerAndTheOldestClearedTexture) {
  ScopedGVar<GVarInt, int> mode(gvR_VideoLockMode, 1);
  Frame(0xFFFF0000);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(pTextBack->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  uint32_t corner;
  std::memcpy(&corner, static_cast<BYTE*>(locked.pBits) + 3 * locked.Pitch + 3 * 4, 4);
  pTextBack->UnlockRect(0);
  EXPECT_EQ(corner & 0xFFFFFF, 0xFF0000u);

  // Mode 3 with two textures: the one cleared a frame ago comes back green,
  // and drawing goes on into the back buffer.
  gvR_VideoLockMode.value = 3;
  ScopedGVar<GVarInt, int> ring(gvR_VideoLockBuf, 2);
  Frame();
  Frame(0xFF0000FF);
  EXPECT_EQ(Texel(pTextMem), 0x07E0);
  EXPECT_EQ(Rgb(5, 5), 0x0000FFu);
  BeginScene(0xFF00FF00);
  EndScene();
  EXPECT_EQ(Rgb(5, 5), 0x00FF00u);
}

} // namespace
