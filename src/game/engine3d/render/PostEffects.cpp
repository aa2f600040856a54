#include "game/engine3d/render/PostEffects.h"

#include "game/engine3d/render/RenderTargetState.h"

const PostEffect PostEffectTable[kPostEffectCount] = {
    {DuDvActive, DuDvApply},
    {BloomActive, BloomApply},
    {MotionBlurActive, MotionBlurApply},
    {RadialBlurActive, RadialBlurApply},
    {BlurActive, BlurApply},
};
