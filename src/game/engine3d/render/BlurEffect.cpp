/*
 * Two full-screen blurs that share one drawing routine: each computes four texture taps and hands
 * them, with its material, to DrawFourTaps, which reads the scene source and writes the chain's
 * target surface. The Active functions decide whether an effect may run and should be asked before
 * Apply. Each Apply resets the material before and after, so no effect state leaks into later
 * drawing.
 */
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/PostEffects.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/render/RenderTargetPass.h"
#include "game/engine3d/render/RenderTargetState.h"
#include "platform/device/Device.h"

// The whole-screen blur (one four-tap pass) and the radial blur, which has no
// material: nothing makes one, so it is never active.

namespace {

CMaterial* SceneBlurMatTarget = nullptr;
CMaterial* SceneRadialBlurMat = nullptr;

// A four-tap pass of the source into the chain's target.
void DrawFourTaps(CMaterial* material, const PassTap taps[4]) {
  // The target is set first because the rectangle drawn below is that of the current target.
  RenderIntoSurface(pSceneTargetSurface, false);
  MatLog(material, 0);
  BindFourTapStages(pSceneSourceTexture);
  DrawPassRect(TargetViewportRect(), 0xFFFFFFFF, taps, 4);
}

} // namespace

void BlurCreate() {
  RenderCheck(pSceneRenderTarget != nullptr, "pSceneRenderTarget");
  if (gvR_SceneBlurRTarget)
    CreateEffectMaterial(SceneBlurMatTarget, "!SceneBlurMatTarget",
                         {.name = "Material_BlurTarget (+shader:BlurTarget)", .flags = 0x240});
}

void BlurRelease() { SceneBlurMatTarget = nullptr; }

// The blur value only switches the effect on or off; the width of the blur comes from
// gvR_SceneBlurOffset. The material is null if the setting was off when BlurCreate ran.
bool BlurActive() { return gvR_SceneBlurRTarget != 0 && SceneBlurMatTarget && gvR_SceneBlurValue > 0.0f; }

void BlurApply() {
  RenderResetMaterial();
  RenderCheck(gvR_SceneBlurRTarget != 0, "gvSceneBlurRTarget.Value");
  RenderCheck(pSceneRenderTarget != nullptr, "pSceneRenderTarget");
  const PassTexture scene = ScenePassTexture();
  const float dx = gvR_SceneBlurOffset / SceneWidth, dy = gvR_SceneBlurOffset / SceneHeight;
  const PassTap taps[4] = {HalfTexelTap(scene, -dx, 0), HalfTexelTap(scene, dx, 0), HalfTexelTap(scene, 0, -dy),
                           HalfTexelTap(scene, 0, dy)};
  DrawFourTaps(SceneBlurMatTarget, taps);
  RenderResetMaterial();
}

void RadialBlurRelease() { SceneRadialBlurMat = nullptr; }

bool RadialBlurActive() {
  return gvR_SceneRadialBlurRTarget != 0 && gvR_SceneMotionBlurRTarget != 0 && SceneRadialBlurMat &&
         gvR_SceneRadialBlurValue > 0.0f;
}

void RadialBlurApply() {
  RenderResetMaterial();
  // Four taps zoomed towards the centre by growing steps.
  const float step = gvR_SceneRadialBlurValue * gvR_SceneRadialBlurOffset / SceneWidth;
  const PassTexture scene = ScenePassTexture();
  // The last argument grows by one step a tap: a step of 0.002 gives 0, 0.002, 0.004 and 0.006,
  // the first tap being the unzoomed scene.
  const PassTap taps[4] = {HalfTexelTap(scene, 0, 0, 0), HalfTexelTap(scene, 0, 0, step),
                           HalfTexelTap(scene, 0, 0, 2 * step), HalfTexelTap(scene, 0, 0, 3 * step)};
  DrawFourTaps(SceneRadialBlurMat, taps);
  RenderResetMaterial();
}
