/*
 * Copies a video's pictures into one texture and draws it over the back buffer. Prepare has to
 * succeed first: it works out the bands from the picture's shape, swaps texture coordinates for
 * mirroring and creates the texture that Show fills and presents at each call. The destructor
 * releases that texture.
 */
#include "game/engine3d/frame/VideoScreen.h"

#include "game/engine3d/frame/D3DApp.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/GVar.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cstring>

GVarInt gvPlayVideoFX("PlayVideoFX", GVF_SAVE, 0, "Video playback image fx (1=MirrorY,2=MirrorX)");

namespace {

// Used for the log only; formats not listed count as 32 bits.
int FormatBits(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: return 16;
    default: return 32;
  }
}

}  // namespace

VideoScreen::~VideoScreen() {
  if (picture_) picture_->Release();
}

bool VideoScreen::Prepare(int pictureWidth, int pictureHeight) {
  device_ = AppDevice();
  if (!device_) return false;
  const D3DSURFACE_DESC& back = g_pD3DApp->m_d3dsdBackBuffer;
  int width = int(back.Width), height = int(back.Height);
  width_ = pictureWidth;
  height_ = pictureHeight;
  CEngineLog::Info("  orig: %d x %d x %d", width_, height_, 32);
  CEngineLog::Info("  dest: %d x %d x %d", width, height, FormatBits(back.Format));
  // The picture's shape against 4:3 decides the bands.
  float shape = (float(height_) / 480.0f) / (float(width_) / 640.0f);
  // A 640 x 240 picture has shape 0.5, so a 480-line screen gets bands of (480 - 240) / 2 = 120
  // lines. A picture narrower than 4:3 gives a negative margin, set to 0 below, and is stretched
  // over the whole screen.
  int margin = int((float(height) - float(height) * shape) / 2.0f);
  if (margin < 1) margin = 0;
  CEngineLog::Info("  rect: (%d,%d+%d)x(%d,%d-%d)", 0, 0, margin, width, height, margin);
  if (width <= 0 || height <= 0) return false;
  fractions_[1] = float(margin) / float(height);
  fractions_[3] = float(height - margin) / float(height);
  if (margin > 0) device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  if (gvPlayVideoFX.value & 1) std::swap(uv_[1], uv_[3]);
  if (gvPlayVideoFX.value & 2) std::swap(uv_[0], uv_[2]);
  HRESULT hr =
      device_->CreateTexture(UINT(width_), UINT(height_), 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &picture_);
  if (FAILED(hr)) {
    CEngineLog::Error("ERROR: video: no %d x %d picture texture (0x%08X)", width_, height_, unsigned(hr));
    return false;
  }
  return true;
}

void VideoScreen::Show(const uint8_t* pixels, int pitch) {
  if (!picture_) return;
  if (pixels) {
    D3DLOCKED_RECT locked;
    if (FAILED(picture_->LockRect(0, &locked, nullptr, 0))) return;
    auto* to = static_cast<uint8_t*>(locked.pBits);
    size_t row = size_t(width_) * 4;
    // Copied row by row because the texture's pitch and the source's may differ from each other
    // and from width * 4 bytes.
    for (int y = 0; y < height_; ++y)
      std::memcpy(to + size_t(y) * size_t(locked.Pitch), pixels + size_t(y) * size_t(pitch), row);
    picture_->UnlockRect(0);
  }
  if (SUCCEEDED(device_->BeginScene())) {
    RenderDrawScreenRect(fractions_, 0xFFFFFFFFu, 0xFFFFFFFFu, picture_, uv_);
    device_->EndScene();
  }
  device_->Present(nullptr, nullptr, nullptr, nullptr);
}
