#include "game/engine3d/render/PostEffects.h"

#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/render/RenderTargetState.h"

namespace {

bool Always() { return true; }
bool Never() { return false; }
// The distortion's second mode shows its offset map instead of the scene.
bool DistortionShowsScene() { return gvR_SceneDuDvRTarget != 2; }

} // namespace

// Bloom adds only what passes its bright filter, and blurring a plain
// picture leaves it plain; the motion trails carry earlier frames.
const PostEffect PostEffectTable[kPostEffectCount] = {
    {DuDvActive, DuDvApply, DistortionShowsScene},
    {BloomActive, BloomApply, Always},
    {MotionBlurActive, MotionBlurApply, Never},
    {RadialBlurActive, RadialBlurApply, Never},
    {BlurActive, BlurApply, Always},
};
