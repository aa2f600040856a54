#pragma once

// The state the render targets and their full-screen passes share. Module
// variables, as the passes move the scene along one ping-pong of textures.

#include "game/engine3d/render/RenderTarget.h"
#include "platform/device/D3DTypes.h"

class CMaterial;
class Direct3DSurface8;
class Direct3DTexture8;

// While a target is open: the device's own colour and depth surfaces (one
// reference each), null otherwise.
extern Direct3DSurface8* pD3DBackBuffer;
extern Direct3DSurface8* pD3DZBuffer;

// The scene target: its size (the height halved in split screen), its
// textures and the split-screen copy material.
extern float SceneWidth, SceneHeight;
extern Direct3DTexture8* pSceneRenderTarget;
extern Direct3DTexture8* pSceneRenderTargetSwap;
extern Direct3DTexture8* pSceneRenderTargetSplitScreen;
extern CMaterial* SceneMatSplitCopy;

// The ping-pong of the post-effect chain: what the next pass reads (the scene
// as processed so far) and where it writes (a texture, or the back buffer for
// the last pass, whose surface holds no reference). A pass that drew nothing
// sets SceneSwapSkip so that the next one reads the same source.
extern Direct3DTexture8* pSceneSourceTexture;
extern Direct3DSurface8* pSceneSourceSurface;
extern Direct3DTexture8* pSceneTargetTexture;
extern Direct3DSurface8* pSceneTargetSurface;
extern bool SceneSwapSkip;

// Texel addressing of screen-sized and of power-of-two render textures: the
// passes then give texture coordinates in texels.
extern bool SceneLinNonPow2, SceneLinPow2;

// The effects of the post-effect table found active when the scene target
// opened, and the index of the last one (-1 for none).
constexpr int kPostEffectCount = 5;
extern bool PostEffectActive[kPostEffectCount];
extern int PostEffectLast;

// Moves along the ping-pong after a pass (unless it drew nothing); makes the
// back buffer the target of the last pass.
void SceneTargetSwap();
void SceneTargetToBackBuffer();

// Takes and gives back the device's own surfaces around an open target.
void StoreDeviceTargets();
void RestoreDeviceTargets();

// The scene's viewport and the renderer's device viewport while a texture
// target of its own size is open: saved, replaced by the whole texture, put
// back.
struct SavedViewports {
  D3DVIEWPORT8 scene{}, device{};
};
void EnterTargetViewport(SavedViewports& saved);
void LeaveTargetViewport(const SavedViewports& saved);

// Whether a target whose GVar has `value` and whose last decision was `cache`
// (-1 for none) runs its self-test: when forced (3), when the GVar changed
// since, or on a device other than the one last used.
bool SelfTestNeeded(int value, int cache);

// What the scene target's begin and end do.
void SceneTargetCreate();
void SceneTargetRelease();
bool SceneTargetBegin();
void SceneTargetEnd();
// Sets up the ping-pong from the scene texture (begin, self-test).
void SceneSetUpPingPong();
void SceneReleasePingPong();
bool SceneTargetSelfTest();

// The other two targets.
void NewsPanelTargetCreate();
void NewsPanelTargetRelease();
bool NewsPanelTargetBegin();
void NewsPanelTargetEnd();
void CreditsTargetCreate();
void CreditsTargetRelease();
bool CreditsTargetBegin();
void CreditsTargetEnd();
void CreditsTargetGlow();

// The hooks given by the engine above.
const RenderTargetHooks& RenderTargetHooksInUse();
