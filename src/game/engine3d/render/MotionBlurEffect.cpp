/*
 * Keeps a fading trail of past frames in a texture and mixes it into the scene. MotionBlurCreate
 * makes the texture and the two materials, and MotionBlurApply runs an accumulation step and then
 * the composite, which reads what the step wrote. Call MotionBlurApply only while MotionBlurActive
 * holds, because both passes check that the effect is switched on and the first needs the texture.
 * pSceneSourceTexture feeds both passes and pSceneTargetSurface receives the result.
 */
#include "game/engine3d/core/EngineHost.h"
#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/PostEffects.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/render/RenderTargetPass.h"
#include "game/engine3d/render/RenderTargetState.h"
#include "platform/device/Device.h"

#include <algorithm>

// Motion blur: each step blends the scene, zoomed in a little about the
// centre, into an accumulation texture; the frame shows the scene mixed with
// that trail.

namespace {

Direct3DTexture8* pSceneMotionBlurAdd = nullptr;
float MotionWidth = 0.0f, MotionHeight = 0.0f;
// False until the new texture has been cleared once, since its first contents are undefined.
bool MotionBlurValid = false;
// Scaled time of the last accumulation step; kept across device resets.
int MotionBlurLastTime = 0;
CMaterial* SceneMotionBlurMatTarget = nullptr;
CMaterial* SceneMotionBlurMatAdd = nullptr;

// One step at most every 0.04 s of world time: the blend weight grows with
// the time beyond that (a paused world steps every frame with 0.15).
void MotionBlurAccumulate() {
  RenderCheck(gvR_SceneMotionBlurRTarget != 0, "gvSceneMotionBlurRTarget.Value");
  RenderCheck(pSceneMotionBlurAdd != nullptr, "pSceneMotionBlurAdd");
  RenderIntoTexture(pSceneMotionBlurAdd, false);
  if (!MotionBlurValid) {
    MotionBlurValid = true;
    // Done ahead of the time gate, so the composite reads black rather than garbage even when the
    // first step is skipped.
    RenderClear(nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  }
  MatLog(SceneMotionBlurMatAdd, 0);
  BindFourTapStages(pSceneSourceTexture);
  const float gate = EngineWorldTimeSpeed() * 0.04f;
  const float elapsed = static_cast<float>(EngineTime.scaledTimeMs - MotionBlurLastTime) * 0.001f;
  // The last time is left alone on a skip, so short frames add up: at speed 1, frames of 25 ms
  // skip at 25 and step at 50, with weight 2 * 0.01 + 0.15 = 0.17.
  if (elapsed < gate) return;
  MotionBlurLastTime = EngineTime.scaledTimeMs;
  SetPassConstant(0, 0.0f, 0.0f, 0.0f, 2.0f * (elapsed - gate) + 0.15f);
  SetPassConstant(1, 0.25f, 0.25f, 0.25f, 0.25f);
  const PassTexture scene = ScenePassTexture();
  const float zoom = gvR_SceneMotionBlurOff;
  // Divides a distance in scene pixels into texture coordinates: 2 pixels in a width of 640 give
  // 0.003125. The taps lie left, right, above and below, each with a quarter of the weight.
  const float dx = gvR_SceneMotionBlurOffset / SceneWidth, dy = gvR_SceneMotionBlurOffset / SceneHeight;
  const PassTap taps[4] = {HalfTexelTap(scene, -dx, 0, zoom), HalfTexelTap(scene, dx, 0, zoom),
                           HalfTexelTap(scene, 0, -dy, zoom), HalfTexelTap(scene, 0, dy, zoom)};
  DrawPassRect(TargetViewportRect(), 0xFFFFFFFF, taps, 4);
}

// The scene with v of the trail mixed in.
void MotionBlurComposite() {
  RenderCheck(gvR_SceneMotionBlurRTarget != 0, "gvSceneMotionBlurRTarget.Value");
  RenderCheck(pSceneTargetSurface != nullptr, "pSceneTargetSurface");
  RenderIntoSurface(pSceneTargetSurface, false);
  MatLog(SceneMotionBlurMatTarget, 0);
  BindPassStage(0, pSceneSourceTexture, D3DTEXF_POINT);
  BindPassStage(1, pSceneMotionBlurAdd, D3DTEXF_LINEAR);
  // Clamped so that the two weights add up to 1 and keep the brightness: 0.3 of trail goes with
  // 0.7 of scene.
  const float v = std::clamp(gvR_SceneMotionBlurValue.value, 0.0f, 1.0f);
  SetPassConstant(0, v, v, v, v);
  SetPassConstant(1, 1.0f - v, 1.0f - v, 1.0f - v, 1.0f - v);
  const PassTap taps[2] = {HalfTexelTap(ScenePassTexture()),
                           HalfTexelTap({MotionWidth, MotionHeight, SceneLinNonPow2})};
  DrawPassRect(TargetViewportRect(), 0xFFFFFFFF, taps, 2);
}

} // namespace

void MotionBlurCreate() {
  RenderCheck(pSceneRenderTarget != nullptr, "pSceneRenderTarget");
  if (!gvR_SceneMotionBlurRTarget || gvR_SplitScreen) return;
  MotionWidth = SceneWidth * gvR_SceneMotionBlurSize;
  MotionHeight = SceneHeight * gvR_SceneMotionBlurSize;
  pSceneMotionBlurAdd = CreateTargetTexture(MotionWidth, MotionHeight);
  MotionBlurValid = false;
  // A new target starts with the effect inactive until something raises this value.
  gvR_SceneMotionBlurValue = 0.0f;
  CreateEffectMaterial(SceneMotionBlurMatTarget, "!SceneMotionBlurMatTarget",
                       {.name = "Material_BlurTarget (+shader:MotionBlurTarget)", .flags = 0x240});
  // Source-alpha blending makes the step's weight fade the trail: at 0.15, 85 percent of the old
  // trail remains.
  CreateEffectMaterial(SceneMotionBlurMatAdd, "!SceneMotionBlurMatAdd",
                       {.name = "Material_BlurAdd (+shader:MotionBlurAdd)", .flags = 0x240, .blend = true,
                        .orig = D3DBLEND_SRCALPHA, .dest = D3DBLEND_INVSRCALPHA});
}

void MotionBlurRelease() {
  ReleaseTexture(pSceneMotionBlurAdd);
  SceneMotionBlurMatTarget = SceneMotionBlurMatAdd = nullptr;
}

bool MotionBlurActive() {
  return gvR_SceneMotionBlurRTarget != 0 && pSceneMotionBlurAdd && gvR_SceneMotionBlurValue > 0.0f;
}

void MotionBlurApply() {
  // Clears the overrides, which would otherwise replace the effect's own materials in MatLog. The
  // second reset makes later drawing set its state anew.
  RenderResetMaterial();
  MotionBlurAccumulate();
  MotionBlurComposite();
  RenderResetMaterial();
}
