#pragma once

// The renderer set up on a headless window in the game root, as the
// benchmarks of drawing use it: a device of the window's size, the
// framework's record filled in and the renderer's device objects made.

#include "GameRoot.h"

#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/texture/Material.h"
#include "game/global/GVar.h"
#include "support/HeadlessDevice.h"

#include <cstdlib>
#include <utility>
#include <vector>

class HeadlessRenderer {
public:
  // False when there is no game root, video or device.
  bool Open(const char* title, UINT width, UINT height) {
    if (!EnterGameRoot()) return false;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!PlatformVideoInit()) return false;
    window_ = CreatePlatformWindow(title, width, height);
    d3d_ = window_ ? Direct3DCreate8(D3D_SDK_VERSION) : nullptr;
    if (!d3d_ || CreateHeadlessDevice(d3d_, window_, width, height, &dev_) != D3D_OK) return false;
    IndexGVarsOnce();
    gRenderFramework.device = dev_;
    // The surfaces as the framework describes them (what the stencil switch reads).
    gRenderFramework.backBuffer = D3DSURFACE_DESC{D3DFMT_X8R8G8B8, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET,
                                                  D3DPOOL_DEFAULT, 0, D3DMULTISAMPLE_NONE, width, height};
    gRenderFramework.depthBuffer = D3DSURFACE_DESC{D3DFMT_D24S8, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL,
                                                   D3DPOOL_DEFAULT, 0, D3DMULTISAMPLE_NONE, width, height};
    dev_->GetDeviceCaps(&gRenderFramework.caps);
    d3d_->GetAdapterIdentifier(0, 0, &gRenderFramework.adapter);
    gRenderFramework.surfaceDescReads = 1;
    gRenderFramework.frameNumber = 1;
    RenderIniD3D();
    return true;
  }

  // Ends the renderer, empties the material list and frees the device.
  void Close() {
    Close([] {});
  }
  // The same, with `releaseDeviceObjects` letting go of what else the
  // benchmark made on the device once the materials are gone.
  template <typename Release>
  void Close(Release releaseDeviceObjects) {
    if (dev_) {
      RenderFinD3D();
      ListaMat.DeleteAll();
      releaseDeviceObjects();
      dev_->Release();
      dev_ = nullptr;
    }
    if (d3d_) d3d_->Release();
    d3d_ = nullptr;
    if (window_) DestroyPlatformWindow(window_);
    window_ = nullptr;
  }

  Direct3DDevice8* Device() const { return dev_; }

  // A frame as the engine opens and closes it; the end waits until the
  // device has drawn it.
  void BeginFrame() {
    ++gRenderFramework.frameNumber;
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    dev_->BeginScene();
    RenderBeginScene();
  }
  void EndFrame() {
    RenderEndScene();
    dev_->EndScene();
    dev_->ReadPixel(0, 0);
  }

private:
  PlatformWindow* window_ = nullptr;
  Direct3D8* d3d_ = nullptr;
  Direct3DDevice8* dev_ = nullptr;
};

// The rectangles of one graphic at given positions, prepared once and drawn
// in one device call: what 2D drawing is measured against.
class PreparedQuads {
public:
  void Prepare(Grafico2D* quad, const std::vector<std::pair<float, float>>& positions) {
    quad_ = quad;
    Grafico2D::Layout layout;
    quad->GetLayout(layout);
    vertices_.resize(positions.size() * 4);
    indices_.clear();
    for (size_t q = 0; q < positions.size(); ++q) {
      quad->PosX = positions[q].first;
      quad->PosY = positions[q].second;
      quad->MakeRect(layout, &vertices_[q * 4]);
      const WORD b = WORD(q * 4);
      for (WORD i : {b, WORD(b + 1), WORD(b + 2), WORD(b + 2), WORD(b + 1), WORD(b + 3)}) indices_.push_back(i);
    }
  }
  bool Empty() const { return vertices_.empty(); }
  void Draw(Direct3DDevice8* dev) {
    quad_->ApplyMaterial();
    dev->SetVertexShader(kVertex2DFvf);
    dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(vertices_.size()), UINT(indices_.size() / 3),
                                indices_.data(), D3DFMT_INDEX16, vertices_.data(), sizeof(Vertex2D));
  }

private:
  Grafico2D* quad_ = nullptr;
  std::vector<Vertex2D> vertices_;
  std::vector<WORD> indices_;
};
