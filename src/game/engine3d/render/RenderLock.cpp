#include "game/engine3d/render/RenderLock.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderFramework.h"
#include "game/engine3d/render/Render.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "platform/device/Device.h"

#include <cstring>
#include <initializer_list>

GVarInt gvR_VideoLockMode("R_VideoLockMode", 2, 2, "Video frame lock mode (0/1/2/3)");
GVarInt gvR_VideoLockBuf("R_VideoLockBuf", 2, 1, "Video frame lock buffers (1/2/3)");
GVarInt gvR_VideoLockShow("R_VideoLockShow", 0, 0, "Video frame lock show quad");

Direct3DTexture8* pTextLock[3] = {};
Direct3DTexture8* pTextMem = nullptr;
Direct3DTexture8* pTextBack = nullptr;
int RenderLockIndex = 0;

namespace {

constexpr UINT kSize = 4;
constexpr BYTE kShownByte = 0xAA;

Direct3DTexture8* Create(DWORD usage, D3DFORMAT format, D3DPOOL pool) {
  Direct3DTexture8* texture = nullptr;
  if (FAILED(_pd3dDevice->CreateTexture(kSize, kSize, 1, usage, format, pool, &texture))) return nullptr;
  return texture;
}

// The level-0 surface of a texture; the caller releases it.
Direct3DSurface8* Level0(Direct3DTexture8* texture) {
  Direct3DSurface8* surface = nullptr;
  if (FAILED(texture->GetSurfaceLevel(0, &surface))) return nullptr;
  return surface;
}

bool RingReady(int size) {
  return size >= 1 && size <= 3 && pTextLock[0] && pTextLock[1] && pTextLock[2] && pTextMem;
}

void CopyLevel0(Direct3DTexture8* from, Direct3DTexture8* to) {
  Direct3DSurface8* source = Level0(from);
  Direct3DSurface8* dest = source ? Level0(to) : nullptr;
  if (dest) _pd3dDevice->CopyRects(source, nullptr, 0, dest, nullptr);
  if (dest) dest->Release();
  if (source) source->Release();
}

void ReadBackBuffer() {
  if (!pTextBack) return;
  Direct3DSurface8* corner = Level0(pTextBack);
  if (!corner) return;
  Direct3DSurface8* back = nullptr;
  if (SUCCEEDED(_pd3dDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back))) {
    const RECT rect = {0, 0, int32_t(kSize), int32_t(kSize)};
    _pd3dDevice->CopyRects(back, &rect, 1, corner, nullptr);
    back->Release();
  }
  corner->Release();
}

// The upload opens the frame, before its first clear: the device waits
// there for the frames that drew the texture, and the frame's own drawing,
// not yet begun, goes on in one piece. Uploaded in the middle of the frame,
// the texture (still bound from the last frame's draw) would make the device
// finish what the frame had drawn so far and start over.
void Upload() {
  D3DLOCKED_RECT locked{};
  if (FAILED(pTextMem->LockRect(0, &locked, nullptr, 0))) return;
  const BYTE byte = gvR_VideoLockShow.value != 0 ? kShownByte : 0;
  for (UINT y = 0; y < kSize; ++y) std::memset(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, byte, kSize * 2);
  pTextMem->UnlockRect(0);
  CopyLevel0(pTextMem, pTextLock[RenderLockIndex]);
}

void Draw(int size) {
  const bool show = gvR_VideoLockShow.value != 0;
  // Drawn even when empty, so that the frame binds the texture; over the
  // finished frame and without the depth buffer, which the device then
  // needs not bring to where the frame is drawn.
  static const float kStrip[4] = {0, 0, 1.0f, 0.002f};
  static const float kNothing[4] = {0, 0, 0, 0};
  DWORD depth = D3DZB_TRUE;
  _pd3dDevice->GetRenderState(D3DRS_ZENABLE, &depth);
  _pd3dDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  RenderDrawScreenRect(show ? kStrip : kNothing, 0xFFFFFFFF, 0xFFFFFFFF, pTextLock[RenderLockIndex]);
  _pd3dDevice->SetRenderState(D3DRS_ZENABLE, depth);
  RenderLockIndex = (RenderLockIndex + 1) % size;
}

void ClearAndReadOldest(int size) {
  Direct3DSurface8* target = nullptr;
  Direct3DSurface8* depth = nullptr;
  _pd3dDevice->GetRenderTarget(&target);
  _pd3dDevice->GetDepthStencilSurface(&depth);
  if (Direct3DSurface8* ring = Level0(pTextLock[RenderLockIndex])) {
    if (SUCCEEDED(_pd3dDevice->SetRenderTarget(ring, nullptr)))
      _pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0x0000FF00, 1.0f, 0);
    ring->Release();
  }
  _pd3dDevice->SetRenderTarget(target, depth);
  if (target) target->Release();
  if (depth) depth->Release();
  RenderLockIndex = (RenderLockIndex + 1) % size;
  CopyLevel0(pTextLock[RenderLockIndex], pTextMem);
}

} // namespace

void RenderLockCreate() {
  if (bEngineDedicated || !_pd3dDevice) return;
  Check(!pTextLock[0] && !pTextLock[1] && !pTextLock[2] && !pTextMem && !pTextBack);
  for (Direct3DTexture8*& t : pTextLock) t = Create(D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5, D3DPOOL_DEFAULT);
  pTextMem = Create(0, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM);
  pTextBack = Create(0, gRenderFramework.backBuffer.Format, D3DPOOL_SYSTEMMEM);
}

void RenderLockRelease() {
  for (Direct3DTexture8** t : {&pTextLock[0], &pTextLock[1], &pTextLock[2], &pTextMem, &pTextBack}) {
    if (*t) (*t)->Release();
    *t = nullptr;
  }
}

void RenderLockFrameStart() {
  if (bEngineDedicated || !_pd3dDevice) return;
  if (gvR_VideoLockMode.value == 2 && RingReady(gvR_VideoLockBuf.value)) Upload();
}

void RenderLockFrame() {
  if (bEngineDedicated || !_pd3dDevice) return;
  const int size = gvR_VideoLockBuf.value;
  switch (gvR_VideoLockMode.value) {
  case 1: ReadBackBuffer(); break;
  case 2:
    if (RingReady(size)) Draw(size);
    break;
  case 3:
    if (RingReady(size)) ClearAndReadOldest(size);
    break;
  default: break;
  }
}
