#pragma once

// The full-screen effects the scene passes through, in the fixed order of the
// table: distortion, bloom, motion blur, radial blur, blur. Each renders from
// the ping-pong's source into its target (RenderTargetState.h); an effect
// found inactive when the scene target opens is skipped for the frame.

struct PostEffect {
  bool (*active)();
  void (*apply)();
  // Whether a scene of plain black comes out of the effect as it went in:
  // the effect keeps nothing of earlier frames and adds nothing of its own.
  bool (*keepsBlack)();
};
extern const PostEffect PostEffectTable[];

// Made by InitRenderTargets while the scene target is on (the radial blur has
// nothing to make), released by ReleaseRenderTargets.
void DuDvTargetCreate();
void DuDvTargetRelease();
void BloomTargetCreate();
void BloomTargetRelease();
void MotionBlurCreate();
void MotionBlurRelease();
void RadialBlurRelease();
void BlurCreate();
void BlurRelease();

// The table's entries.
bool DuDvActive();
void DuDvApply();
bool BloomActive();
void BloomApply();
bool MotionBlurActive();
void MotionBlurApply();
bool RadialBlurActive();
void RadialBlurApply();
bool BlurActive();
void BlurApply();

// The distortion effect's self-test against its three test images.
bool DuDvSelfTest();
