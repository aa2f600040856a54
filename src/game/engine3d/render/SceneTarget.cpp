/*
 * Draws the scene into a texture, runs the active post effects over it and brings the result to
 * the back buffer. SceneTargetCreate has to make the textures before SceneTargetBegin can open the
 * target, and SceneTargetEnd closes what a successful begin opened. In between, the source and
 * target pointers move along the ping-pong. The last effect writes the back buffer itself, except
 * in split screen, where a composing copy does. GVars choose the path, and a failed creation or
 * self-test turns the target's GVar off.
 */
#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/PostEffects.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/render/RenderTargetPass.h"
#include "game/engine3d/render/RenderTargetState.h"
#include "game/global/Log.h"
#include "platform/device/Device.h"

#include <utility>

float SceneWidth = 0.0f, SceneHeight = 0.0f;
Direct3DTexture8* pSceneRenderTarget = nullptr;
Direct3DTexture8* pSceneRenderTargetSwap = nullptr;
Direct3DTexture8* pSceneRenderTargetSplitScreen = nullptr;
CMaterial* SceneMatSplitCopy = nullptr;
Direct3DTexture8* pSceneSourceTexture = nullptr;
Direct3DSurface8* pSceneSourceSurface = nullptr;
Direct3DTexture8* pSceneTargetTexture = nullptr;
Direct3DSurface8* pSceneTargetSurface = nullptr;
bool SceneSwapSkip = false;
bool SceneLinNonPow2 = false, SceneLinPow2 = false;
bool PostEffectActive[kPostEffectCount] = {};
int PostEffectLast = -1;

namespace {

// The self-test decision of the last creation; kept across device resets.
int SceneCapsCache = -1;
// The full-height device viewport taken at creation in split screen; SceneTargetEnd puts it back
// after the effects ran at half height.
D3DVIEWPORT8 SplitViewport{};
D3DCOLOR SceneBackground = 0xFF000000u;
// The device's draws when the scene target opened.
DWORD DrawsAtBegin = 0;

// Tests the texture as well as the GVar, so switching the GVar on after creation does not lead to
// a null target.
bool Swapping() { return gvR_SceneRTargetSwap != 0 && pSceneRenderTargetSwap != nullptr; }

// Whether the effects would only copy this frame's scene to the screen: it
// is plain black, nothing having been drawn into it, and no active effect
// changes that or brings earlier frames back.
bool EffectsShowOnlyBlack() {
  // The mask drops alpha: 0xFF000000 counts as black, 0xFF000001 does not.
  if (_pd3dDevice->DrawCount() != DrawsAtBegin || (SceneBackground & 0xFFFFFFu) != 0) return false;
  for (int i = 0; i <= PostEffectLast; ++i)
    if (PostEffectActive[i] && !PostEffectTable[i].keepsBlack()) return false;
  return true;
}
bool SplitScreenOn() { return gvR_SplitScreen != 0 && pSceneRenderTargetSplitScreen != nullptr; }

// After the last effect in split screen: refreshes this frame's half of the
// split-screen texture from the result and shows both halves.
void SceneSplitScreenCompose() {
  RenderCheck(gvR_SceneRTarget != 0, "gvSceneRTarget.Value");
  RenderCheck(pSceneRenderTargetSplitScreen != nullptr, "pSceneRenderTargetSplitScreen");
  // Each update redraws one half and flips the camera for the next, so the other half keeps its
  // earlier picture. With a viewport 600 high at Y 0, camera 1 fills rows 300 to 600 and camera 0
  // rows 0 to 300.
  if (gvR_SplitScreenUpdate) {
    RenderIntoTexture(pSceneRenderTargetSplitScreen, false);
    D3DVIEWPORT8 vp{};
    _pd3dDevice->GetViewport(&vp);
    const int camera = gvR_SplitScreenCamera;
    gvR_SplitScreenCamera = camera ^ 1;
    const float top = static_cast<float>(vp.Y) + (camera == 1 ? vp.Height * 0.5f : 0.0f);
    MatLog(SceneMatSplitCopy, 0);
    BindPassStage(0, pSceneSourceTexture, D3DTEXF_POINT);
    const PassTap tap = HalfTexelTap(ScenePassTexture());
    DrawPassRect({static_cast<float>(vp.X), top, static_cast<float>(vp.X + vp.Width), top + vp.Height * 0.5f},
                 PassShowColour(64), &tap, 1);
  }
  SceneTargetToBackBuffer();
  RenderIntoSurface(pSceneTargetSurface, false);
  const PassRect whole = TargetViewportRect();
  MatLog(SceneMatSplitCopy, 0);
  BindPassStage(0, pSceneRenderTargetSplitScreen, D3DTEXF_POINT);
  const PassTap tap = HalfTexelTap({whole.right, whole.bottom, SceneLinNonPow2});
  DrawPassRect(whole, PassShowColour(64), &tap, 1);
}

} // namespace

void RenderTargetSceneBackground(D3DCOLOR colour) { SceneBackground = colour; }

void SceneTargetCreate() {
  // Recording 0 here makes a later switch to a non-zero value count as a change, which calls for
  // the self-test.
  if (gvR_SceneRTarget == 0) {
    SceneCapsCache = 0;
    return;
  }
  RenderCheck(pSceneRenderTarget == nullptr, "!pSceneRenderTarget");
  const RenderTextureCaps& caps = RenderGetTextureCaps();
  // Both kinds of texture start with the same answer from the device; a force GVar other than -1
  // then overrides its own kind.
  SceneLinNonPow2 = SceneLinPow2 = !caps.nonPow2Conditional && caps.pow2Only;
  if (gvR_SceneForceLinPow2 != -1) SceneLinPow2 = gvR_SceneForceLinPow2 != 0;
  if (gvR_SceneForceLinNonPow2 != -1) SceneLinNonPow2 = gvR_SceneForceLinNonPow2 != 0;
  SceneSwapSkip = false;
  D3DVIEWPORT8 vp{};
  _pd3dDevice->GetViewport(&vp);
  SceneWidth = static_cast<float>(vp.Width);
  SceneHeight = static_cast<float>(vp.Height);
  bool created = true;
  // The split-screen texture gets the full size before the height is halved for the scene. An 800
  // x 600 viewport gives a split texture of 800 x 600 and a scene texture of 800 x 300.
  if (gvR_SplitScreen && !gvR_SceneRTargetSwap) {
    RenderCheck(pSceneRenderTargetSplitScreen == nullptr, "!pSceneRenderTargetSplitScreen");
    pSceneRenderTargetSplitScreen = CreateTargetTexture(SceneWidth, SceneHeight);
    created = pSceneRenderTargetSplitScreen != nullptr;
    SplitViewport = RenderGetDeviceViewport();
    SceneHeight *= 0.5f;
  }
  pSceneRenderTarget = CreateTargetTexture(SceneWidth, SceneHeight);
  created = created && pSceneRenderTarget;
  if (gvR_SceneRTargetSwap) {
    pSceneRenderTargetSwap = CreateTargetTexture(SceneWidth, SceneHeight);
    created = created && pSceneRenderTargetSwap;
  }
  // Has to exist before the self-test below, which draws its copy with this material.
  CreateEffectMaterial(SceneMatSplitCopy, "!SceneMatSplitCopy", {.name = "Material_SceneCopy", .shareable = true});
  if (!created) {
    gvR_SceneRTarget = 0;
    SceneCapsCache = 0;
    return;
  }
  // A negative GVar value keeps the target without testing it. A forced test (3) that passes is
  // stored as 1, so the next creation does not force it again.
  if (gvR_SceneRTarget > 0 && SelfTestNeeded(gvR_SceneRTarget, SceneCapsCache)) {
    if (SceneTargetSelfTest()) {
      gvR_SceneRTarget = 1;
    } else {
      gvR_SceneRTarget = 0;
      gvR_SceneBloomRTarget = 0;
      gvR_SceneMotionBlurRTarget = 0;
      gvR_SceneDuDvRTarget = 0;
      SceneTargetRelease();
    }
    LogWarning("WARN: Checking RenderTarget Caps. Result: %d\n", gvR_SceneRTarget.value);
  }
  SceneCapsCache = gvR_SceneRTarget;
}

void SceneTargetRelease() {
  SceneMatSplitCopy = nullptr;
  ReleaseTexture(pSceneRenderTarget);
  ReleaseTexture(pSceneRenderTargetSwap);
  ReleaseTexture(pSceneRenderTargetSplitScreen);
}

// Needs the scene texture to exist. Without swapping, source and target are the same texture and
// its surface is fetched twice, giving two references that SceneReleasePingPong drops one by one.
void SceneSetUpPingPong() {
  pSceneSourceTexture = pSceneRenderTarget;
  pSceneSourceTexture->GetSurfaceLevel(0, &pSceneSourceSurface);
  pSceneTargetTexture = Swapping() ? pSceneRenderTargetSwap : pSceneRenderTarget;
  pSceneTargetTexture->GetSurfaceLevel(0, &pSceneTargetSurface);
}

void SceneReleasePingPong() {
  ReleaseSurface(pSceneSourceSurface);
  // A null target texture marks the surface as the borrowed back buffer, whose reference belongs
  // to the stored device targets and must not be released here.
  if (pSceneTargetTexture) ReleaseSurface(pSceneTargetSurface);
  pSceneSourceTexture = pSceneTargetTexture = nullptr;
  pSceneTargetSurface = nullptr;
}

bool SceneTargetBegin() {
  RenderCheck(!pD3DBackBuffer && !pD3DZBuffer, "!pD3DBackBuffer && !pD3DZBuffer");
  if (!pSceneRenderTarget || !gvR_SceneRTarget || !gvR_PShaders) return false;
  PostEffectLast = -1;
  // The active effects are fixed here for the whole frame, so the end runs the same set even if a
  // GVar changes meanwhile.
  for (int i = 0; i < kPostEffectCount; ++i) {
    PostEffectActive[i] = PostEffectTable[i].active();
    if (PostEffectActive[i]) PostEffectLast = i;
  }
  RenderResetMaterial();
  // Without an effect the frame draws straight into the back buffer.
  if (PostEffectLast < 0) return false;
  if (SplitScreenOn()) {
    D3DVIEWPORT8 half = RenderGetDeviceViewport();
    half.Height = static_cast<DWORD>(SceneHeight);
    RenderSetDeviceViewport(half);
  }
  SceneSetUpPingPong();
  StoreDeviceTargets();
  RenderIntoSurface(pSceneSourceSurface, true);
  // Counted last, so only draws made after the target opened mark the scene as not empty.
  DrawsAtBegin = _pd3dDevice->DrawCount();
  return true;
}

// The skip holds for one call only. After a pass that drew nothing, the next reads the same source
// and writes the same target, and swapping then resumes.
void SceneTargetSwap() {
  if (Swapping() && !SceneSwapSkip) {
    std::swap(pSceneSourceTexture, pSceneTargetTexture);
    std::swap(pSceneSourceSurface, pSceneTargetSurface);
  }
  SceneSwapSkip = false;
}

void SceneTargetToBackBuffer() {
  if (pSceneTargetTexture) ReleaseSurface(pSceneTargetSurface);
  pSceneTargetSurface = pD3DBackBuffer;
  pSceneTargetTexture = nullptr;
}

void SceneTargetEnd() {
  // Split screen is left out because the half not refreshed this frame may still hold a picture to
  // show.
  if (!SplitScreenOn() && EffectsShowOnlyBlack()) {
    // Whole-screen passes for a black screen: the back buffer is cleared.
    RestoreDeviceTargets();
    _pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET, SceneBackground, 1.0f, 0);
    SceneReleasePingPong();
    return;
  }
  DWORD fill = D3DFILL_SOLID;
  _pd3dDevice->GetRenderState(D3DRS_FILLMODE, &fill);
  // A wireframe scene would otherwise turn the full-screen passes into outlines; the scene's fill
  // mode is put back at the end.
  _pd3dDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  // With effects 0, 2 and 4 active, 0 and 2 each draw and swap, and 4 takes the last-pass branch.
  for (int i = 0; i <= PostEffectLast; ++i) {
    if (!PostEffectActive[i]) continue;
    if (i < PostEffectLast) {
      PostEffectTable[i].apply();
      SceneTargetSwap();
    } else if (SplitScreenOn()) {
      PostEffectTable[i].apply();
      // This swap makes the last effect's result the source that the compose step reads. The full
      // viewport must be back before that step, as it covers both halves.
      SceneTargetSwap();
      vp8 = SplitViewport;
      RenderSetDeviceViewport(SplitViewport);
      _pd3dDevice->SetViewport(&SplitViewport);
      SceneSplitScreenCompose();
    } else {
      // The last pass writes the back buffer itself: no final copy.
      SceneTargetToBackBuffer();
      PostEffectTable[i].apply();
    }
  }
  RestoreDeviceTargets();
  RenderResetTextureStages();
  _pd3dDevice->SetRenderState(D3DRS_FILLMODE, fill);
  SceneReleasePingPong();
}
