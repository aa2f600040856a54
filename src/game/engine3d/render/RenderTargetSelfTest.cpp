/*
 * Supplies the steps of a test that draws a known image into a render target and checks that the
 * device reproduced it. A caller loads the expected image, sets plain texture states, draws,
 * copies the result back, compares the two and finally leaves the test state. The loaded texture
 * and the read-back surface belong to the caller, since the comparison releases neither. A failed
 * load or copy yields null, which the comparison takes as a failed test.
 */
#include "game/engine3d/render/RenderTargetSelfTest.h"

#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/render/RenderTargetPass.h"
#include "game/engine3d/render/RenderTargetState.h"
#include "platform/device/Device.h"
#include "game/engine3d/util/EngineFileText.h"
#include "game/global/Log.h"
#include "platform/device/D3DX.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

namespace {

// The corner table in CompareSelfTest is written for this size, with 255 as the last pixel, so the
// two must change together.
constexpr int kTestSize = 256;

// Locks a surface for reading; false (and nothing locked) when it is not an
// A8R8G8B8 image of at least the test's size.
bool LockTestImage(Direct3DSurface8* surface, D3DLOCKED_RECT& locked) {
  D3DSURFACE_DESC desc{};
  // The comparison reads four bytes a pixel over the full square, so a smaller image or another
  // format would be misread or overrun.
  if (FAILED(surface->GetDesc(&desc)) || desc.Format != D3DFMT_A8R8G8B8 || desc.Width < kTestSize ||
      desc.Height < kTestSize)
    return false;
  return SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY));
}

} // namespace

// Returns null after a warning when the file is empty, unreadable or not an image. The managed
// pool matters: CompareSelfTest locks the texture, which an ordinary default-pool texture does not
// allow. One level and no filtering keep the pixels as stored.
Direct3DTexture8* LoadSelfTestImage(const char* file, const char* what) {
  std::string bytes;
  ReadEngineFile(file, bytes);
  Direct3DTexture8* texture = nullptr;
  if (bytes.empty()) {
    LogWarning("WARN: Checking %s Caps. Can't read %s\n", what, file);
  } else if (FAILED(D3DXCreateTextureFromFileInMemoryEx(_pd3dDevice, bytes.data(), static_cast<UINT>(bytes.size()),
                                                        D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8,
                                                        D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0,
                                                        nullptr, nullptr, &texture))) {
    LogWarning("WARN: Checking %s Caps. Can't read %s (%s)\n", what, file, D3DXLastImageError());
    texture = nullptr;
  }
  return texture;
}

void BeginSelfTestState() {
  Direct3DDevice8* d = _pd3dDevice;
  d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  // Colour and alpha get the same set-up: texture times vertex colour.
  for (auto [op, arg1, arg2] : {std::tuple{D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2},
                                std::tuple{D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2}}) {
    d->SetTextureStageState(0, op, D3DTOP_MODULATE);
    d->SetTextureStageState(0, arg1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, arg2, D3DTA_DIFFUSE);
  }
  // With ONE and ONE, blended drawing adds to what the target already holds, so the contents
  // before the draw count in the result.
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
}

Direct3DSurface8* ReadBackSelfTest(Direct3DSurface8* target) {
  Direct3DSurface8* image = nullptr;
  if (FAILED(_pd3dDevice->CreateImageSurface(kTestSize, kTestSize, D3DFMT_A8R8G8B8, &image))) return nullptr;
  // Cut to the scene's size, because CopyRects fails when the rectangle reaches outside the
  // source.
  const RECT square{0, 0, std::min(static_cast<int>(SceneWidth), kTestSize),
                    std::min(static_cast<int>(SceneHeight), kTestSize)};
  const POINT origin{0, 0};
  // The copy goes to an image surface because that can be locked, while a render target often
  // cannot. CopyRects does not convert formats, so a target that is not A8R8G8B8 ends here with
  // null.
  if (!target || FAILED(_pd3dDevice->CopyRects(target, &square, 1, image, &origin))) ReleaseSurface(image);
  return image;
}

bool CompareSelfTest(Direct3DSurface8* readBack, Direct3DTexture8* expected, const SelfTestCheck& check) {
  Direct3DSurface8* wanted = nullptr;
  if (!readBack || !expected || FAILED(expected->GetSurfaceLevel(0, &wanted))) return false;
  if (check.screenshot && RenderTargetHooksInUse().saveScreenshot) RenderTargetHooksInUse().saveScreenshot(readBack);
  D3DLOCKED_RECT got{}, want{};
  // Each lock keeps its own result, so that if just one succeeds, that one is still unlocked
  // below.
  const bool gotLocked = LockTestImage(readBack, got);
  const bool wantLocked = LockTestImage(wanted, want);
  bool passed = gotLocked && wantLocked;
  if (passed) {
    // The four corners and the four points four pixels in from them (255 - 4 = 251) must match
    // exactly, which catches an image that is shifted or scaled by a pixel.
    static const int kCorners[8][2] = {{0, 0}, {255, 0}, {0, 255}, {255, 255}, {4, 4}, {251, 4}, {4, 251}, {251, 251}};
    for (const auto& p : kCorners)
      passed = passed && RenderTargetComparePixel(got.Pitch, got.pBits, want.Pitch, want.pBits, 4, p[0], p[1], 0);
    if (!passed) LogWarning("WARN: Checking %s Caps. Different Square Pixels\n", check.what);
  }
  if (passed) {
    // The second check is looser: a pixel counts as different when one of its colour bytes is off
    // by more than 32. With maxPixels 512, 512 such pixels pass and 513 fail. The count is logged
    // in both cases.
    int differing = 0;
    for (int y = 0; y < kTestSize; ++y)
      for (int x = 0; x < kTestSize; ++x)
        differing += !RenderTargetComparePixel(got.Pitch, got.pBits, want.Pitch, want.pBits, 4, x, y, 32);
    passed = differing <= check.maxPixels;
    LogWarning("WARN: Checking %s Caps. PixelCount: %d\n", check.what, differing);
  }
  if (gotLocked) readBack->UnlockRect();
  if (wantLocked) wanted->UnlockRect();
  // Gives back the reference from GetSurfaceLevel; the texture itself stays with the caller.
  wanted->Release();
  return passed;
}

// Sets fixed values and does not restore what was there before BeginSelfTestState, which saves
// nothing. Callers cannot count on their earlier blend or stage 0 states afterwards. A null
// material just skips the MatLog call.
void EndSelfTestState(CMaterial* last) {
  Direct3DDevice8* d = _pd3dDevice;
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCALPHA);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  RenderResetTextureStages();
  if (last) MatLog(last, 0);
  RenderResetMaterial();
}
