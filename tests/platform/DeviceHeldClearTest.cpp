// A clear of a whole target may be made late, but whatever uses the target
// afterwards must see it exactly as if it had been made at once.

#include "DeviceFixture.h"

#include <cstring>
#include <functional>

namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// A render-target texture the size of the back buffer, drawn into with the
// automatic depth buffer, and a smaller one that shares that depth buffer.
class HeldClearTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (!dev_) return;
    ASSERT_EQ(dev_->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                  &target_),
              D3D_OK);
    ASSERT_EQ(dev_->CreateTexture(kWidth / 2, kHeight / 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                  D3DPOOL_DEFAULT, &small_),
              D3D_OK);
    ASSERT_EQ(dev_->CreateImageSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, &image_), D3D_OK);
    target_->GetSurfaceLevel(0, &targetSurface_);
    small_->GetSurfaceLevel(0, &smallSurface_);
    dev_->GetRenderTarget(&backBuffer_);
    dev_->GetDepthStencilSurface(&depth_);
    dev_->SetRenderState(D3DRS_LIGHTING, 0);
    DrawDiffuse();
    dev_->BeginScene();
  }

  void TearDown() override {
    if (dev_) {
      dev_->EndScene();
      dev_->SetTexture(0, nullptr);
      dev_->SetRenderTarget(backBuffer_, depth_);
      for (Direct3DSurface8* s : {targetSurface_, smallSurface_, backBuffer_, depth_, image_})
        if (s) s->Release();
      for (Direct3DTexture8* t : {target_, small_})
        if (t) t->Release();
    }
    DeviceTest::TearDown();
  }

  void Into(Direct3DSurface8* surface) { ASSERT_EQ(dev_->SetRenderTarget(surface, depth_), D3D_OK); }
  void DrawDiffuse() {
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    dev_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  }
  // One pixel (0x00RRGGBB) of a colour surface, copied out through memory;
  // the back buffer (of another format) is read while it is the target.
  uint32_t PixelOf(Direct3DSurface8* surface, int x, int y) {
    if (surface == backBuffer_) return Rgb(x, y);
    if (surface != image_ && dev_->CopyRects(surface, nullptr, 0, image_, nullptr) != D3D_OK) return 0xDEAD;
    D3DLOCKED_RECT locked{};
    if (image_->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK) return 0xDEAD;
    uint32_t pixel = 0;
    std::memcpy(&pixel, static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
    image_->UnlockRect();
    return pixel & 0xFFFFFF;
  }

  Direct3DTexture8 *target_ = nullptr, *small_ = nullptr;
  Direct3DSurface8 *targetSurface_ = nullptr, *smallSurface_ = nullptr, *backBuffer_ = nullptr, *depth_ = nullptr,
                   *image_ = nullptr;
};

// Each case starts with the target bound and cleared whole to red (depth 1,
// stencil 0) over other contents, uses it one way and names the surface whose corner (1, 1) and
// far corner are then compared.
struct HeldClearCase {
  const char* name;
  std::function<Direct3DSurface8*()> use;
  uint32_t corner, rest;
};

TEST_F(HeldClearTest, EveryUseOfAClearedTargetSeesTheClear) {
  const int farX = kWidth - 2, farY = kHeight - 2;
  const RECT cornerRect = {0, 0, 4, 4};
  const HeldClearCase cases[] = {
      {"draw then read", [&] {
         DrawScreenRect(dev_, 0, 0, 4, 4, kGreen);
         return targetSurface_;
       },
       0x00FF00, 0xFF0000},
      {"read without draw", [&] {
         EXPECT_EQ(Rgb(farX, farY), 0xFF0000u);
         return targetSurface_;
       },
       0xFF0000, 0xFF0000},
      {"sample as texture", [&] {
         Into(backBuffer_);
         dev_->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
         dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
         dev_->SetTexture(0, target_);
         dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
         DrawScreenRect(dev_, 0, 0, float(kWidth), float(kHeight), kGreen);
         dev_->SetTexture(0, nullptr);
         DrawDiffuse();
         dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
         return backBuffer_;
       },
       0xFF0000, 0xFF0000},
      {"switch away and back", [&] {
         Into(backBuffer_);
         dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
         DrawScreenRect(dev_, 0, 0, 8, 8, kGreen);
         EXPECT_EQ(Rgb(farX, farY), 0x0000FFu);
         Into(targetSurface_);
         DrawScreenRect(dev_, 0, 0, 4, 4, kGreen);
         return targetSurface_;
       },
       0x00FF00, 0xFF0000},
      {"clear twice", [&] {
         dev_->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
         return targetSurface_;
       },
       0x0000FF, 0x0000FF},
      {"clear part after", [&] {
         dev_->Clear(1, &cornerRect, D3DCLEAR_TARGET, kGreen, 1.0f, 0);
         return targetSurface_;
       },
       0x00FF00, 0xFF0000},
      {"copy into part", [&] {
         dev_->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1.0f, 0);
         dev_->CopyRects(targetSurface_, &cornerRect, 1, image_, nullptr);
         dev_->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.0f, 0);
         dev_->CopyRects(image_, &cornerRect, 1, targetSurface_, nullptr);
         return targetSurface_;
       },
       0x00FF00, 0xFF0000},
      {"lock and write part", [&] {
         D3DLOCKED_RECT locked{};
         if (targetSurface_->LockRect(&locked, &cornerRect, 0) == D3D_OK) {
           for (int y = 0; y < 4; ++y)
             for (int x = 0; x < 4; ++x)
               std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, &kGreen, 4);
           targetSurface_->UnlockRect();
         }
         return targetSurface_;
       },
       0x00FF00, 0xFF0000},
      {"depth kept across a smaller target", [&] {
         // Made first through a target smaller than the depth buffer, the
         // depth clear must still reach all of it.
         dev_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.25f, 0);
         Into(smallSurface_);
         dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
         DrawScreenRect(dev_, 0, 0, 4, 4, kGreen, 0.5f);
         EXPECT_EQ(PixelOf(smallSurface_, 1, 1), 0u);
         Into(targetSurface_);
         DrawScreenRect(dev_, 0, 0, float(kWidth), float(kHeight), kBlue, 0.5f);
         DrawScreenRect(dev_, 0, 0, 4, 4, kGreen, 0.1f);
         return targetSurface_;
       },
       0x00FF00, 0xFF0000},
      {"stencil", [&] {
         dev_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0x101);
         dev_->SetRenderState(D3DRS_STENCILENABLE, TRUE);
         dev_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
         dev_->SetRenderState(D3DRS_STENCILREF, 1);
         DrawScreenRect(dev_, 0, 0, 4, 4, kGreen);
         dev_->SetRenderState(D3DRS_STENCILREF, 0);
         DrawScreenRect(dev_, 4, 4, float(kWidth), float(kHeight), kBlue);
         dev_->SetRenderState(D3DRS_STENCILENABLE, FALSE);
         return targetSurface_;
       },
       0x00FF00, 0xFF0000},
      {"front buffer", [&] {
         Into(backBuffer_);
         dev_->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1.0f, 0);
         EXPECT_EQ(dev_->GetFrontBuffer(image_), D3D_OK);
         return image_;
       },
       0x00FF00, 0x00FF00},
  };
  for (const HeldClearCase& c : cases) {
    SCOPED_TRACE(c.name);
    Into(targetSurface_);
    // Grey, depth 0 and stencil 2 reach the buffers first: a clear made too
    // late, or never, leaves them showing.
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF808080, 0.0f, 2);
    dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    DrawScreenRect(dev_, 0, 0, 1, 1, 0xFF808080);
    dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kRed, 1.0f, 0), D3D_OK);
    Direct3DSurface8* probed = c.use();
    EXPECT_EQ(PixelOf(probed, 1, 1), c.corner);
    EXPECT_EQ(PixelOf(probed, farX, farY), c.rest);
  }
}

TEST_F(HeldClearTest, ATargetReleasedWithAClearHeldLeavesNothingBehind) {
  Direct3DTexture8* scratch = nullptr;
  ASSERT_EQ(dev_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &scratch), D3D_OK);
  Direct3DSurface8* surface = nullptr;
  scratch->GetSurfaceLevel(0, &surface);
  ASSERT_EQ(dev_->SetRenderTarget(surface, nullptr), D3D_OK);
  ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.0f, 0), D3D_OK);
  Into(backBuffer_);
  surface->Release();
  scratch->Release();
  // Draws and reads look through the held clears: none may name the texture.
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
  DrawScreenRect(dev_, 0, 0, 4, 4, kGreen);
  EXPECT_EQ(Rgb(1, 1), 0x00FF00u);
  EXPECT_EQ(Rgb(kWidth - 2, kHeight - 2), 0x0000FFu);
}

} // namespace
