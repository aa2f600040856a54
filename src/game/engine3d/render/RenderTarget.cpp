/*
 * Routes drawing into one named target at a time and holds the helpers its targets share.
 * RenderTargetBegin turns a name into a number, calls that target's begin and remembers whether
 * drawing was redirected; RenderTargetEnd uses both to choose what to undo. The device's own
 * surfaces are kept in two globals between StoreDeviceTargets and RestoreDeviceTargets, so these
 * calls come in pairs and do not nest. Creation runs at set-up and decides from the settings which
 * effect targets exist.
 */
#include "game/engine3d/render/RenderTarget.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/PostEffects.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/render/RenderTargetPass.h"
#include "game/engine3d/render/RenderTargetState.h"
#include "game/global/Check.h"
#include "platform/device/Device.h"

#include <cstdlib>
#include <cstring>

Direct3DSurface8* pD3DBackBuffer = nullptr;
Direct3DSurface8* pD3DZBuffer = nullptr;

namespace {

int RenderTargetMode = kRenderTargetNone;
// Whether the open target's begin redirected the drawing: only then has its
// end anything to undo, whatever the settings became in between.
bool Redirected = false;
RenderTargetHooks gHooks;

} // namespace

int RenderTargetFind(const char* name) {
  if (!name) return RenderTargetMode;
  if (std::strcmp(name, "Scene") == 0) return kRenderTargetScene;
  if (std::strcmp(name, "NewsPanel") == 0) return kRenderTargetNewsPanel;
  if (std::strcmp(name, "Credits") == 0) return kRenderTargetCredits;
  FatalError("RenderTarget not found: %s", name);
  return kRenderTargetNone;
}

bool RenderTargetBegin(const char* name) {
  RenderCheck(RenderTargetMode == kRenderTargetNone, "!RenderTargetMode");
  RenderTargetMode = RenderTargetFind(name);
  switch (RenderTargetMode) {
    case kRenderTargetScene: Redirected = SceneTargetBegin(); break;
    case kRenderTargetNewsPanel: Redirected = NewsPanelTargetBegin(); break;
    default: Redirected = CreditsTargetBegin(); break;
  }
  return Redirected;
}

// A null name resolves to the open target, so the check then holds by itself; a named target must
// match the one that is open.
bool RenderTargetEnd(const char* name) {
  const int mode = RenderTargetFind(name);
  RenderCheck(RenderTargetMode == mode, "RenderTargetMode == Mode");
  // Cleared before the target's end runs, so that code already sees no target open; the local copy
  // still picks the case below.
  RenderTargetMode = kRenderTargetNone;
  if (!Redirected) return true;
  Redirected = false;
  switch (mode) {
    case kRenderTargetScene: SceneTargetEnd(); break;
    case kRenderTargetNewsPanel: NewsPanelTargetEnd(); break;
    default: CreditsTargetEnd(); break;
  }
  return true;
}

void InitRenderTargets() {
  if (bEngineDedicated) return;
  NewsPanelTargetCreate();
  CreditsTargetCreate();
  if (gvR_PShaders == 0) gvR_SceneRTarget = 0;
  SceneTargetCreate();
  // The remaining targets serve effects on the scene, so without a scene target they are not made.
  // ReleaseRenderTargets still calls their release functions, which must therefore accept a target
  // that was never created.
  if (gvR_SceneRTarget == 0) return;
  DuDvTargetCreate();
  BloomTargetCreate();
  MotionBlurCreate();
  // The radial blur has no material to make.
  BlurCreate();
}

void ReleaseRenderTargets() {
  NewsPanelTargetRelease();
  CreditsTargetRelease();
  SceneTargetRelease();
  DuDvTargetRelease();
  BloomTargetRelease();
  MotionBlurRelease();
  RadialBlurRelease();
  BlurRelease();
}

void SetRenderTargetHooks(const RenderTargetHooks& hooks) { gHooks = hooks; }
const RenderTargetHooks& RenderTargetHooksInUse() { return gHooks; }

void StoreDeviceTargets() {
  // Direct3D 8 adds a reference to each surface it returns here; RestoreDeviceTargets gives both
  // back and leaves the pointers null.
  _pd3dDevice->GetRenderTarget(&pD3DBackBuffer);
  if (FAILED(_pd3dDevice->GetDepthStencilSurface(&pD3DZBuffer))) pD3DZBuffer = nullptr;
}

void RestoreDeviceTargets() {
  _pd3dDevice->SetRenderTarget(pD3DBackBuffer, pD3DZBuffer);
  ReleaseSurface(pD3DBackBuffer);
  ReleaseSurface(pD3DZBuffer);
}

// Call after the new target is set: SetRenderTarget resets the device viewport to the whole
// surface, and that is what GetViewport reads here.
void EnterTargetViewport(SavedViewports& saved) {
  saved.scene = vp8;
  saved.device = RenderGetDeviceViewport();
  D3DVIEWPORT8 whole{};
  _pd3dDevice->GetViewport(&whole);
  RenderSetDeviceViewport(whole);
  vp8 = whole;
}

void LeaveTargetViewport(const SavedViewports& saved) {
  vp8 = saved.scene;
  RenderSetDeviceViewport(saved.device);
  // A saved scene viewport of zero width was never filled in, so the device viewport is used
  // instead. Setting the target back resets the viewport, so this has to follow
  // RestoreDeviceTargets.
  _pd3dDevice->SetViewport(vp8.Width ? &vp8 : &saved.device);
}

// An earlier result counts only on the same, named device and with a cache of -1 or equal to the
// setting. With value 1 and cache 1 on that device no test runs; cache 0, another device name or
// value 3 asks for one.
bool SelfTestNeeded(int value, int cache) {
  const char* device = RenderGetDeviceName();
  const char* last = gvR_LastDevice.Str();
  const bool known = (cache == -1 || cache == value) && device[0] && last[0] && std::strcmp(device, last) == 0;
  return value == 3 || !known;
}

void RenderTargetDrawQuad(const float fractions[4], D3DCOLOR colour, Direct3DBaseTexture8* texture) {
  RenderCheck(fractions != nullptr, "quad");
  RenderCheck(texture != nullptr, "tex");
  BindPassStage(0, texture, D3DTEXF_POINT);
  RECT r;
  RenderViewportRect(r, RenderGetDeviceViewport(), fractions);
  const PassTap whole{0.0f, 0.0f, 1.0f, 1.0f};
  // Direct3D 8 puts pixel centres at whole coordinates. Moved by half a pixel, a 256-wide quad
  // runs from -0.5 to 255.5, and pixel 0 samples u = 0.5/256, the centre of texel 0 and not its
  // edge.
  DrawPassRect({r.left - 0.5f, r.top - 0.5f, r.right - 0.5f, r.bottom - 0.5f}, colour, &whole, 1);
  UnbindPassStages(0, 0);
}

bool RenderTargetComparePixel(int pitchA, const void* bitsA, int pitchB, const void* bitsB, int bytesPerPixel, int x,
                              int y, int tolerance) {
  const auto* a = static_cast<const unsigned char*>(bitsA) + y * pitchA + x * bytesPerPixel;
  const auto* b = static_cast<const unsigned char*>(bitsB) + y * pitchB + x * bytesPerPixel;
  for (int i = 0; i < 3; ++i) {
    // Three bytes are read whatever the pixel size, so alpha in a four-byte pixel is ignored. With
    // tolerance 32, 100 against 132 matches and 100 against 133 does not.
    if (tolerance <= 0 ? a[i] != b[i] : std::abs(a[i] - b[i]) > tolerance) return false;
  }
  return true;
}

// Sizes are capped as well as rounded up: 200 gives 256, 512 stays 512, 640 gives 1024, and so
// does 1280.
int RenderTargetPow2Size(int n) { return n > 512 ? 1024 : n > 256 ? 512 : 256; }
