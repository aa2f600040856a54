/*
 * Clears or draws on a headless device, then reads single pixels back to check where the colour
 * landed. Row 0 is the top of the image. The drawing test sets lighting, the texture stage and the
 * scene itself, because its fixture sets up a window and device but no scene.
 */
#include "DeviceFixture.h"

namespace {

TEST_F(DeviceTest, ClearFillsTheViewportAndReadsBackTopRowFirst) {
  ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF204080, 1.0f, 0),
            D3D_OK);
  EXPECT_EQ(Rgb(0, 0), 0x204080u);
  EXPECT_EQ(Rgb(kWidth - 1, kHeight - 1), 0x204080u);
  // A viewport on the top-left quarter limits the clear to it.
  D3DVIEWPORT8 quarter = {0, 0, kWidth / 2, kHeight / 2, 0, 1};
  ASSERT_EQ(dev_->SetViewport(&quarter), D3D_OK);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  EXPECT_EQ(Rgb(0, 0), 0xFF0000u);
  // The quarter spans x 0..31 and y 0..23, so (31, 23) is its last pixel and (32, 24) lies just
  // past its corner.
  EXPECT_EQ(Rgb(kWidth / 2 - 1, kHeight / 2 - 1), 0xFF0000u);
  EXPECT_EQ(Rgb(kWidth / 2, kHeight / 2), 0x204080u);
  EXPECT_EQ(Rgb(0, kHeight - 1), 0x204080u);
  EXPECT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(DeviceTest, PretransformedRectangleLandsOnItsPixels) {
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  dev_->SetRenderState(D3DRS_LIGHTING, 0);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  dev_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  ASSERT_EQ(dev_->BeginScene(), D3D_OK);
  DrawScreenRect(dev_, 4, 2, 10, 6, 0xFF00FF00);
  ASSERT_EQ(dev_->EndScene(), D3D_OK);
  EXPECT_EQ(Rgb(4, 2), 0x00FF00u);
  EXPECT_EQ(Rgb(9, 5), 0x00FF00u);
  // Each of these four probes lies one pixel outside a different side of [4, 10) x [2, 6).
  EXPECT_EQ(Rgb(3, 2), 0u);
  EXPECT_EQ(Rgb(10, 5), 0u);
  EXPECT_EQ(Rgb(4, 1), 0u);
  EXPECT_EQ(Rgb(4, 6), 0u);
}

} // namespace
