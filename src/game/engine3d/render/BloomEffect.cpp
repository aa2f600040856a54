/*
 * Builds a glow from the scene in three steps that BloomApply runs in fixed order: filter the
 * scene into the first small texture, blur it back and forth through the second, then combine the
 * result with the scene. The two textures, their size and the materials are shared by all steps
 * and set up by BloomTargetCreate, which needs the scene target to exist already. BloomActive
 * tells whether the textures are there, and should be asked before BloomApply, whose steps check
 * for them.
 */
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/PostEffects.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/render/RenderTargetPass.h"
#include "game/engine3d/render/RenderTargetState.h"
#include "platform/device/Device.h"

// Bloom: the bright parts of the scene, filtered into a small texture,
// blurred there and added back onto the scene.

namespace {

Direct3DTexture8* pSceneBloomFilterTarget1 = nullptr;
Direct3DTexture8* pSceneBloomFilterTarget2 = nullptr;
// Set only when the textures are created, so the tap offsets keep matching the real textures if
// the size setting changes later.
float BloomWidth = 0.0f, BloomHeight = 0.0f;
CMaterial* SceneBloomMatShow = nullptr;
CMaterial* SceneBloomMatFilter = nullptr;
CMaterial* SceneBloomMatBlur = nullptr;
CMaterial* SceneBloomMatTarget = nullptr;

PassTexture BloomPassTexture() { return {BloomWidth, BloomHeight, SceneLinNonPow2}; }

// Four taps of the scene around each texel into the first bloom texture.
void BloomFilter() {
  RenderCheck(gvR_SceneBloomRTarget != 0, "gvSceneBloomRTarget.Value");
  RenderCheck(pSceneBloomFilterTarget1 != nullptr, "pSceneBloomFilterTarget1");
  RenderIntoTexture(pSceneBloomFilterTarget1, false);
  MatLog(SceneBloomMatFilter, 0);
  BindFourTapStages(pSceneSourceTexture);
  const PassTexture scene = ScenePassTexture();
  // The offset setting counts scene texels: 2 on a scene 1000 wide moves a tap by 0.002 of the
  // width. The taps form a cross without a centre tap.
  const float dx = gvR_SceneBloomBlurOffset / SceneWidth, dy = gvR_SceneBloomBlurOffset / SceneHeight;
  const PassTap taps[4] = {HalfTexelTap(scene, -dx, 0), HalfTexelTap(scene, dx, 0), HalfTexelTap(scene, 0, -dy),
                           HalfTexelTap(scene, 0, dy)};
  DrawPassRect(TargetViewportRect(), 0xFFFFFFFF, taps, 4);
}

// Horizontal then vertical four-tap blurs between the two bloom textures,
// ending in the first.
void BloomBlurPasses() {
  MatLog(SceneBloomMatBlur, 0);
  const PassTexture bloom = BloomPassTexture();
  // Here the same setting counts bloom texels. With an offset of 1 and a width of 256, the across
  // taps lie 1/256 and 2/256 to either side.
  const float du = gvR_SceneBloomBlurOffset / BloomWidth, dv = gvR_SceneBloomBlurOffset / BloomHeight;
  const PassTap across[4] = {HalfTexelTap(bloom, -2 * du, 0), HalfTexelTap(bloom, -du, 0), HalfTexelTap(bloom, du, 0),
                             HalfTexelTap(bloom, 2 * du, 0)};
  const PassTap down[4] = {HalfTexelTap(bloom, 0, -2 * dv), HalfTexelTap(bloom, 0, -dv), HalfTexelTap(bloom, 0, dv),
                           HalfTexelTap(bloom, 0, 2 * dv)};
  // Each half reads one texture while writing the other, as a texture cannot be sampled while it
  // is the target. Every pass ends in the first texture, the one BloomComposite reads; with zero
  // passes that is the plain filter result.
  for (int pass = 0; pass < gvR_SceneBloomBlurPasses; ++pass) {
    RenderIntoTexture(pSceneBloomFilterTarget2, false);
    BindFourTapStages(pSceneBloomFilterTarget1);
    DrawPassRect(TargetViewportRect(), 0xFFFFFFFF, across, 4);
    RenderIntoTexture(pSceneBloomFilterTarget1, false);
    BindFourTapStages(pSceneBloomFilterTarget2);
    DrawPassRect(TargetViewportRect(), 0xFFFFFFFF, down, 4);
  }
}

// The scene plus its bloom into the chain's target; with R_SceneBloomRTarget
// 2 the bloom alone.
void BloomComposite() {
  RenderCheck(gvR_SceneBloomRTarget != 0, "gvSceneBloomRTarget.Value");
  RenderCheck(pSceneRenderTarget != nullptr, "pSceneRenderTarget");
  RenderIntoSurface(pSceneTargetSurface, false);
  const PassRect whole = TargetViewportRect();
  if (gvR_SceneBloomRTarget == 2) {
    MatLog(SceneBloomMatShow, 0);
    BindPassStage(0, pSceneBloomFilterTarget1, D3DTEXF_LINEAR);
    const PassTap tap = HalfTexelTap(BloomPassTexture());
    DrawPassRect(whole, PassShowColour(64), &tap, 1);
    return;
  }
  MatLog(SceneBloomMatTarget, 0);
  // Stage order must match the taps below: stage 0 takes the scene's, stage 1 the bloom's. The
  // small bloom texture is stretched over the target, hence its linear filter.
  BindPassStage(0, pSceneSourceTexture, D3DTEXF_POINT);
  BindPassStage(1, pSceneBloomFilterTarget1, D3DTEXF_LINEAR);
  const PassTap taps[2] = {HalfTexelTap(ScenePassTexture()), HalfTexelTap(BloomPassTexture())};
  DrawPassRect(whole, 0xFFFFFFFF, taps, 2);
}

} // namespace

void BloomTargetCreate() {
  RenderCheck(pSceneRenderTarget != nullptr, "pSceneRenderTarget");
  if (!gvR_SceneBloomRTarget) return;
  // The setting is a fraction of the scene size: 0.25 on a 1024 x 768 scene gives 256 x 192.
  BloomWidth = SceneWidth * gvR_SceneBloomBlurSize;
  BloomHeight = SceneHeight * gvR_SceneBloomBlurSize;
  pSceneBloomFilterTarget1 = CreateTargetTexture(BloomWidth, BloomHeight);
  pSceneBloomFilterTarget2 = CreateTargetTexture(BloomWidth, BloomHeight);
  CreateEffectMaterial(SceneBloomMatShow, "!SceneBloomMatShow",
                       {.name = "Material_BloomShow", .map0 = "bmp/rgb_black.tga"});
  CreateEffectMaterial(SceneBloomMatFilter, "!SceneBloomMatFilter",
                       {.name = "Material_BloomFilter (+shader:BloomFilter)", .flags = 0x240});
  CreateEffectMaterial(SceneBloomMatBlur, "!SceneBloomMatBlur",
                       {.name = "Material_BloomBlur (+shader:BloomBlur)", .flags = 0x240});
  CreateEffectMaterial(SceneBloomMatTarget, "!SceneBloomMatTarget",
                       {.name = "Material_BloomTarget (+shader:BloomTarget)", .map0 = "bmp/rgb_black.tga", .flags = 0x240});
}

void BloomTargetRelease() {
  ReleaseTexture(pSceneBloomFilterTarget1);
  ReleaseTexture(pSceneBloomFilterTarget2);
  // The materials are only forgotten here; the textures above are the ones released.
  SceneBloomMatShow = SceneBloomMatFilter = SceneBloomMatBlur = SceneBloomMatTarget = nullptr;
}

// Switching the setting on is not enough: until BloomTargetCreate has run with it on, the textures
// are null and this stays false.
bool BloomActive() { return gvR_SceneBloomRTarget != 0 && pSceneBloomFilterTarget1 && pSceneBloomFilterTarget2; }

void BloomApply() {
  RenderResetMaterial();
  BloomFilter();
  BloomBlurPasses();
  BloomComposite();
  RenderResetMaterial();
}
