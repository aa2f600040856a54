#pragma once

// A headless device with the renderer set up on it, the game root as the
// working folder: what the drawing benchmarks stand on.

#include "GameRoot.h"

#include "game/engine3d/engine/Render.h"
#include "game/engine3d/engine/RenderFramework.h"
#include "game/global/GVarsCore.h"
#include "support/HeadlessDevice.h"

#include <cstdlib>

class HeadlessRenderer {
public:
  // False without a game root, a video driver or a device.
  bool Open(const char* title, UINT width, UINT height) {
    // The shader files live in the game root next to the benchmark's folder.
    if (!EnterGameRoot()) return false;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!PlatformVideoInit()) return false;
    window_ = CreatePlatformWindow(title, width, height);
    d3d_ = window_ ? Direct3DCreate8(D3D_SDK_VERSION) : nullptr;
    if (!d3d_ || CreateHeadlessDevice(d3d_, window_, width, height, &dev_) != D3D_OK) return false;
    static const bool gvarsReady = (InitGVars(), true);
    (void)gvarsReady;
    gRenderFramework.device = dev_;
    dev_->GetDeviceCaps(&gRenderFramework.caps);
    d3d_->GetAdapterIdentifier(0, 0, &gRenderFramework.adapter);
    gRenderFramework.surfaceDescReads = 1;
    gRenderFramework.frameNumber = 1;
    RenderIniD3D();
    return true;
  }

  // Releases the renderer, then what `releaseDeviceObjects` lets go of, then
  // the device, the window and the video driver's objects.
  template <typename Release>
  void Close(Release releaseDeviceObjects) {
    if (dev_) {
      RenderFinD3D();
      releaseDeviceObjects();
      dev_->Release();
    }
    if (d3d_) d3d_->Release();
    if (window_) DestroyPlatformWindow(window_);
  }

  Direct3DDevice8* Device() const { return dev_; }

private:
  PlatformWindow* window_ = nullptr;
  Direct3D8* d3d_ = nullptr;
  Direct3DDevice8* dev_ = nullptr;
};
