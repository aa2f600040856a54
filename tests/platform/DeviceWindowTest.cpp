// The back buffer drawn straight into the window (identity ramp) against the
// back buffer copied there through the ramp: the same pixels, row for row
// and edge for edge, and no copy when none is needed.
#include "DeviceFixture.h"

#include <cstring>
#include <vector>

namespace {

class DeviceWindowTest : public DeviceSceneTest {
 protected:
  void SetRamp(bool identity) {
    D3DGAMMARAMP ramp;
    for (int i = 0; i < 256; ++i)
      ramp.red[i] = ramp.green[i] = ramp.blue[i] = WORD(identity ? i * 257 : (255 - i) * 257);
    dev_->SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
  }

  // Clears with rectangles, screen rectangles on whole and half pixels, a
  // culled and drawn triangles in a smaller viewport, with depth and stencil.
  void DrawScene() {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF102030, 1.0f, 0);
    const RECT bands[2] = {{0, 0, 64, 3}, {5, 40, 20, 48}};
    dev_->Clear(2, bands, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    dev_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    DrawScreenRect(dev_, 0, 0, 32, 24, 0xFFFF0000, 0.5f);
    DrawScreenRect(dev_, 3.5f, 2.5f, 10.5f, 30.5f, 0xFF0000FF, 0.2f);
    dev_->SetRenderState(D3DRS_STENCILENABLE, 1);
    dev_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    dev_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    dev_->SetRenderState(D3DRS_STENCILREF, 1);
    DrawScreenRect(dev_, 40, 10, 60, 30, 0xFFFFFF00, 0.9f);  // behind the red, where they meet
    dev_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    dev_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    DrawScreenRect(dev_, 30, 20, 64, 48, 0xFFFF00FF, 0.1f);  // only where the yellow went
    dev_->SetRenderState(D3DRS_STENCILENABLE, 0);
    D3DVIEWPORT8 part = {8, 20, 40, 24, 0, 1};
    dev_->SetViewport(&part);
    struct Vertex {
      float x, y, z;
      D3DCOLOR c;
    } front[3] = {{-4, -3, 5, 0xFF00FFFF}, {0, 3, 5, 0xFF00FFFF}, {4, -3, 5, 0xFF00FFFF}},
      back[3] = {{-4, 3, 4, 0xFFFFFFFF}, {0, -3, 4, 0xFFFFFFFF}, {4, 3, 4, 0xFFFFFFFF}};
    dev_->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, front, sizeof(Vertex));
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, back, sizeof(Vertex));  // culled
    dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, back, sizeof(Vertex));
    dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    D3DVIEWPORT8 whole = {0, 0, kWidth, kHeight, 0, 1};
    dev_->SetViewport(&whole);
  }

  std::vector<uint32_t> BackBufferPixels() {
    Direct3DSurface8* back = nullptr;
    dev_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    D3DLOCKED_RECT locked;
    back->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    std::vector<uint32_t> pixels(kWidth * kHeight);
    for (UINT y = 0; y < kHeight; ++y)
      for (UINT x = 0; x < kWidth; ++x) {
        std::memcpy(&pixels[y * kWidth + x], static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        pixels[y * kWidth + x] &= 0xFFFFFF;
      }
    back->UnlockRect();
    back->Release();
    return pixels;
  }

  void Present() {
    dev_->EndScene();
    ASSERT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    dev_->BeginScene();
  }
};

TEST_F(DeviceWindowTest, TheWindowShowsWhatACopiedFrameShows) {
  const DWORD copies = dev_->PresentCopyCount();
  DrawScene();
  const std::vector<uint32_t> inWindow = BackBufferPixels();
  EXPECT_EQ(Rgb(33, 1), 0x00FF00u);
  EXPECT_EQ(Rgb(4, 4), 0x0000FFu);
  EXPECT_EQ(Rgb(45, 25), 0xFF00FFu);
  Present();
  EXPECT_EQ(dev_->PresentCopyCount(), copies) << "an identity ramp needs no copy";

  SetRamp(false);
  Present();  // the frame after this one is drawn off-screen
  DrawScene();
  const std::vector<uint32_t> copied = BackBufferPixels();
  Present();
  EXPECT_EQ(dev_->PresentCopyCount(), copies + 2);
  size_t different = 0;
  for (size_t i = 0; i < inWindow.size(); ++i) different += inWindow[i] != copied[i];
  EXPECT_EQ(different, 0u);
  SetRamp(true);
}

// A frame in the window whose back buffer is written through a lock, and
// whose depth buffer is used with a texture target: the pixels move to
// where they are used next.
TEST_F(DeviceWindowTest, PixelsFollowTheBackBufferAndDepthBufferOutOfTheWindow) {
  DrawScene();
  Direct3DSurface8 *back = nullptr, *depth = nullptr, *image = nullptr;
  dev_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
  dev_->GetDepthStencilSurface(&depth);
  ASSERT_EQ(dev_->CreateImageSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, &image), D3D_OK);
  ASSERT_EQ(dev_->CopyRects(back, nullptr, 0, image, nullptr), D3D_OK);
  D3DLOCKED_RECT locked;
  image->LockRect(&locked, nullptr, 0);
  const uint32_t white = 0xFFFFFFFF;
  std::memcpy(static_cast<BYTE*>(locked.pBits) + 47 * locked.Pitch + 63 * 4, &white, 4);
  image->UnlockRect();
  ASSERT_EQ(dev_->CopyRects(image, nullptr, 0, back, nullptr), D3D_OK);
  DrawScreenRect(dev_, 0, 44, 2, 48, 0xFF00FF00, 0.0f);
  EXPECT_EQ(Rgb(63, 47), 0xFFFFFFu) << "written through the lock";
  EXPECT_EQ(Rgb(1, 46), 0x00FF00u) << "drawn after it";
  EXPECT_EQ(Rgb(4, 4), 0x0000FFu) << "drawn before it";

  // The red rectangle's depth (0.5) hides what lies behind it in the target.
  Direct3DTexture8* target = nullptr;
  ASSERT_EQ(dev_->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
            D3D_OK);
  Direct3DSurface8* surface = nullptr;
  target->GetSurfaceLevel(0, &surface);
  ASSERT_EQ(dev_->SetRenderTarget(surface, depth), D3D_OK);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  DrawScreenRect(dev_, 0, 0, 64, 48, 0xFFFFFFFF, 0.7f);
  EXPECT_EQ(Rgb(20, 20), 0x000000u) << "behind the red rectangle";
  EXPECT_EQ(Rgb(40, 40), 0xFFFFFFu) << "in front of the cleared depth";
  ASSERT_EQ(dev_->SetRenderTarget(back, depth), D3D_OK);
  DrawScreenRect(dev_, 0, 0, 64, 48, 0xFF808080, 0.6f);
  EXPECT_EQ(Rgb(20, 20), 0xFF0000u) << "the depth came back with the back buffer";
  EXPECT_EQ(Rgb(40, 40), 0x808080u);
  for (auto* s : {image, surface, back, depth}) s->Release();
  EXPECT_EQ(target->Release(), 0u);
}

// Draws that neither test nor write depth go between the depth buffer's uses
// in the window and in a texture target: the depth comes along with the
// draws that use it.
TEST_F(DeviceWindowTest, DepthFollowsOnlyTheDrawsThatUseIt) {
  DrawScene();
  Direct3DSurface8 *back = nullptr, *depth = nullptr, *surface = nullptr;
  dev_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
  dev_->GetDepthStencilSurface(&depth);
  Direct3DTexture8* target = nullptr;
  ASSERT_EQ(dev_->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
            D3D_OK);
  target->GetSurfaceLevel(0, &surface);
  ASSERT_EQ(dev_->SetRenderTarget(surface, depth), D3D_OK);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  DrawScreenRect(dev_, 0, 0, 64, 48, 0xFF0000FF, 0.9f);
  EXPECT_EQ(Rgb(20, 20), 0x0000FFu) << "drawn without depth";
  dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  DrawScreenRect(dev_, 0, 0, 64, 48, 0xFFFFFFFF, 0.7f);
  EXPECT_EQ(Rgb(20, 20), 0x0000FFu) << "behind the red rectangle's depth";
  EXPECT_EQ(Rgb(40, 40), 0xFFFFFFu);

  ASSERT_EQ(dev_->SetRenderTarget(back, depth), D3D_OK);
  dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  DrawScreenRect(dev_, 0, 0, 64, 48, 0xFF00FF00, 0.0f);
  dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  DrawScreenRect(dev_, 0, 0, 64, 48, 0xFF808080, 0.6f);
  EXPECT_EQ(Rgb(20, 20), 0x00FF00u) << "behind the red rectangle's depth again";
  EXPECT_EQ(Rgb(40, 40), 0x808080u) << "in front of the white one's";
  for (auto* s : {surface, back, depth}) s->Release();
  EXPECT_EQ(target->Release(), 0u);
}

} // namespace
