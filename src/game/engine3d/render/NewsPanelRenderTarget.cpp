/*
 * Creates, fills and releases an off-screen square with a depth buffer of its own. Drawing goes
 * between NewsPanelTargetBegin and NewsPanelTargetEnd, and End belongs only after a Begin that
 * answered true. Begin stores the device's targets and viewport and End puts them back, so the
 * pair cannot be nested in another pass that has stored targets.
 */
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/render/RenderTargetPass.h"
#include "game/engine3d/render/RenderTargetState.h"
#include "game/engine3d/texture/NewsPanelTarget.h"
#include "platform/device/Device.h"

// The news panel's picture: a square texture that game code draws into and
// the news-panel texture effect shows in the world.

namespace {

Direct3DTexture8* pNewsPanelTarget = nullptr;
Direct3DSurface8* pNewsPanelZBuffer = nullptr;
SavedViewports NewsPanelSavedViewports;

// The device's current colour and depth formats.
void DeviceFormats(D3DFORMAT& colour, D3DFORMAT& depth) {
  D3DSURFACE_DESC desc{};
  Direct3DSurface8* surface = nullptr;
  // These stay in force when a query fails.
  colour = D3DFMT_A8R8G8B8;
  depth = D3DFMT_D24S8;
  if (SUCCEEDED(_pd3dDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface))) {
    if (SUCCEEDED(surface->GetDesc(&desc))) colour = desc.Format;
    surface->Release();
  }
  if (SUCCEEDED(_pd3dDevice->GetDepthStencilSurface(&surface))) {
    if (SUCCEEDED(surface->GetDesc(&desc))) depth = desc.Format;
    surface->Release();
  }
}

} // namespace

// Either creation may fail and leave a null pointer; Begin then answers false and nothing is
// drawn.
void NewsPanelTargetCreate() {
  RenderCheck(pNewsPanelTarget == nullptr, "!pNewsPanelTarget");
  if (!gvR_NewsPanelRTarget) return;
  const UINT size = static_cast<UINT>(gvR_NewsPanelSize.value);
  D3DFORMAT colour, depth;
  DeviceFormats(colour, depth);
  if (FAILED(_pd3dDevice->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, colour, D3DPOOL_DEFAULT,
                                        &pNewsPanelTarget)))
    pNewsPanelTarget = nullptr;
  if (FAILED(_pd3dDevice->CreateDepthStencilSurface(size, size, depth, D3DMULTISAMPLE_NONE, &pNewsPanelZBuffer)))
    pNewsPanelZBuffer = nullptr;
  SetNewsPanelTarget(pNewsPanelTarget);
}

void NewsPanelTargetRelease() {
  // The texture effect lets go of the pointer before the texture is released, so it never holds a
  // dead one.
  SetNewsPanelTarget(nullptr);
  ReleaseTexture(pNewsPanelTarget);
  ReleaseSurface(pNewsPanelZBuffer);
}

bool NewsPanelTargetBegin() {
  RenderCheck(!pD3DBackBuffer && !pD3DZBuffer, "!pD3DBackBuffer && !pD3DZBuffer");
  if (!pNewsPanelTarget || !pNewsPanelZBuffer || !gvR_NewsPanelRTarget) return false;
  RenderResetMaterial();
  Direct3DSurface8* surface = nullptr;
  if (FAILED(pNewsPanelTarget->GetSurfaceLevel(0, &surface))) return false;
  StoreDeviceTargets();
  _pd3dDevice->SetRenderTarget(surface, pNewsPanelZBuffer);
  // GetSurfaceLevel added a reference, and the device holds its own while the surface is the
  // target.
  surface->Release();
  EnterTargetViewport(NewsPanelSavedViewports);
  if (gvR_NewsPanelWire) _pd3dDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  return true;
}

void NewsPanelTargetEnd() {
  // Flushes queued drawing while the panel is still the target; after the restore it would land on
  // the screen.
  RenderResetMaterial();
  RestoreDeviceTargets();
  // Comes after the targets because setting a render target in Direct3D 8 resets the viewport.
  LeaveTargetViewport(NewsPanelSavedViewports);
  if (gvR_NewsPanelWire) _pd3dDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
}
