/*
 * Makes, tests and runs the distortion step of the post-effect chain. DuDvTargetCreate sets up the
 * map, an optional scene copy and the materials, and a self test there can turn the effect off.
 * DuDvApply lets the game draw its offsets and, if something was drawn, filters the map, refreshes
 * the copy and composites into pSceneTargetSurface. A frame without offsets passes the scene on
 * and raises SceneSwapSkip. DuDvFrameStamp ties this together: it decides both whether the map
 * needs wiping and whether the composite runs. The self test drives the same filter, copy and
 * composite with fixed images.
 */
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/PostEffects.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/render/RenderTargetPass.h"
#include "game/engine3d/render/RenderTargetSelfTest.h"
#include "game/engine3d/render/RenderTargetState.h"
#include "game/global/Log.h"
#include "platform/device/Device.h"

// Distortion: game effects draw offsets into a screen-sized distortion map
// (render pass 100), and the composite redraws the scene with each pixel's
// sample point moved by the map.

namespace {

// The map's neutral content: no offset.
constexpr D3DCOLOR kNeutralOffsets = 0x00FF8080;

Direct3DTexture8* pSceneDuDvBumpTarget = nullptr;
// Null when the composite reads pSceneSourceTexture directly; CopyWidth and CopyHeight are filled
// in even then, because the composite's coordinates divide by them.
Direct3DTexture8* pSceneDuDvCopyTarget = nullptr;
float CopyWidth = 0.0f, CopyHeight = 0.0f;
// Whether the copy is the power-of-two one (as made, whatever the GVar
// became since).
bool CopyIsPow2 = false;
CMaterial* SceneDuDvMatRTarget = nullptr;
CMaterial* SceneDuDvMatFilterTarget = nullptr;
CMaterial* SceneDuDvMatCopyTarget = nullptr;
CMaterial* SceneDuDvMatDebugTarget = nullptr;
// Frame number of the last frame whose distortion pass drew, 0 for none
// since creation.
unsigned DuDvFrameStamp = 0;
// The GVar's value as the last creation left it, handed to SelfTestNeeded when the targets are
// made again; -1 before the first creation.
int DuDvCapsCache = -1;

unsigned CurrentFrame() { return gRenderFramework.frameNumber; }

void DuDvRenderDistortion() {
  RenderCheck(gvR_SceneDuDvRTarget != 0, "gvSceneDuDvRTarget.Value");
  RenderCheck(pSceneDuDvBumpTarget != nullptr, "pSceneDuDvBumpTarget");
  // The scene's depth hides distortion behind the scene's geometry.
  RenderIntoTexture(pSceneDuDvBumpTarget, true);
  const unsigned frame = CurrentFrame();
  // The map is wiped in the frame after one that drew, then left alone while nothing draws. With
  // the last drawing in frame 10, frame 11 clears it (10 + 1 >= 11) and frame 12 finds it still
  // neutral (10 + 1 >= 12 fails).
  if (DuDvFrameStamp == 0 || DuDvFrameStamp + 1 >= frame || gvR_SceneDuDvForced)
    RenderClear(nullptr, D3DCLEAR_TARGET, kNeutralOffsets, 1.0f, 0);
  const int savedPass = StencilPass;
  StencilPass = 100;
  // A material set during the hook is taken as the sign that something was drawn.
  const unsigned changes = gRenderCounters.materialChanges;
  if (RenderTargetHooksInUse().drawDistortionGeometry) RenderTargetHooksInUse().drawDistortionGeometry();
  StencilPass = savedPass;
  // With stamp 0 the frame is stamped even if the hook drew nothing, so the first pass after
  // creation counts as drawn and the composite runs once.
  if (gRenderCounters.materialChanges != changes || DuDvFrameStamp == 0) DuDvFrameStamp = frame;
  RenderResetMaterial();
}

// The map through its filter shader, in place.
void DuDvFilter() {
  RenderCheck(gvR_SceneDuDvRTarget != 0, "gvSceneDuDvRTarget.Value");
  RenderCheck(pSceneSourceTexture && pSceneTargetSurface, "pSceneSourceTexture && pSceneTargetSurface");
  RenderIntoTexture(pSceneDuDvBumpTarget, false);
  MatLog(SceneDuDvMatFilterTarget, 0);
  BindPassStage(0, pSceneDuDvBumpTarget, D3DTEXF_POINT);
  const PassTap tap = HalfTexelTap(ScenePassTexture());
  DrawPassRect(TargetViewportRect(), 0xFFFFFFFF, &tap, 1);
}

// The source, texture colour and alpha only, over `rect` of the current target.
void CopySource(const PassRect& rect, bool texels) {
  Direct3DDevice8* d = _pd3dDevice;
  MatLog(SceneDuDvMatCopyTarget, 0);
  BindPassStage(0, pSceneSourceTexture, D3DTEXF_POINT);
  // The stage states are read after MatLog has set the material and put back after the draw, so
  // the stage is left as the material had it. SELECTARG1 ignores the vertex colour, so the
  // 0x40404040 passed below does not darken the copy.
  DWORD colourOp = D3DTOP_MODULATE, alphaOp = D3DTOP_SELECTARG1;
  d->GetTextureStageState(0, D3DTSS_COLOROP, &colourOp);
  d->GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaOp);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  const PassTap tap = HalfTexelTap({SceneWidth, SceneHeight, texels});
  DrawPassRect(rect, 0x40404040, &tap, 1);
  d->SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
}

void DuDvCopyScene() {
  RenderCheck(pSceneSourceTexture && pSceneDuDvCopyTarget, "pSceneSourceTexture && pSceneDuDvCopyTarget");
  RenderIntoTexture(pSceneDuDvCopyTarget, false);
  PassRect rect = TargetViewportRect();
  // The scene fills just the upper left part of a power-of-two copy. If 640 pixels go into a copy
  // 1024 wide, the right edge shrinks by 640 / 1024 = 0.625, the same factor DuDvComposite puts
  // into its sample points.
  if (CopyIsPow2) {
    rect.right *= SceneWidth / CopyWidth;
    rect.bottom *= SceneHeight / CopyHeight;
  }
  CopySource(rect, SceneLinNonPow2 && !CopyIsPow2);
}

// The unchanged scene into the chain's target.
void DuDvPlainCopy() {
  RenderCheck(pSceneTargetSurface && pSceneSourceTexture, "pSceneTargetSurface && pSceneSourceTexture");
  RenderIntoSurface(pSceneTargetSurface, false);
  CopySource(TargetViewportRect(), SceneLinNonPow2);
}

// Puts the map itself on screen in place of the composite, read with the same filter choice the
// composite makes.
void DuDvShowDebug() {
  RenderIntoSurface(pSceneTargetSurface, false);
  MatLog(SceneDuDvMatDebugTarget, 0);
  BindPassStage(0, pSceneDuDvBumpTarget, gvR_SceneDuDvFilter ? D3DTEXF_LINEAR : D3DTEXF_POINT);
  const PassTap tap = HalfTexelTap(ScenePassTexture());
  DrawPassRect(TargetViewportRect(), PassShowColour(0), &tap, 1);
}

// The composite's vertex: the map's pair, then the two rows of the 3 x 2
// matrix that turns the map's offsets into the scene's sample point.
struct DuDvVertex {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float map[2];
  // Each row is multiplied with the map's colour: the neutral red of FF counts as 1 and brings in
  // the base coordinate, green moves u through row1 and blue moves v through row2.
  float row1[3];
  float row2[3];
};
constexpr DWORD kDuDvFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX3 | D3DFVF_TEXCOORDSIZE2(0) |
                           D3DFVF_TEXCOORDSIZE3(1) | D3DFVF_TEXCOORDSIZE3(2);

// The scene sampled at the points the map moves, into the chain's target.
// The test images were made for a 640 x 480 screen: in test mode the offsets
// scale to keep their size in pixels.
void DuDvComposite(bool test) {
  RenderCheck(gvR_SceneDuDvRTarget != 0, "gvSceneDuDvRTarget.Value");
  RenderCheck(pSceneSourceTexture && pSceneTargetSurface, "pSceneSourceTexture && pSceneTargetSurface");
  RenderIntoSurface(pSceneTargetSurface, false);
  const PassRect whole = TargetViewportRect();
  MatLog(SceneDuDvMatRTarget, 0);
  BindPassStage(0, pSceneDuDvBumpTarget, gvR_SceneDuDvFilter ? D3DTEXF_LINEAR : D3DTEXF_POINT);
  // Stage 1 only carries row1 and has no texture of its own; the scene is looked up in stage 2,
  // whose coordinates are row2.
  BindPassStage(1, nullptr, D3DTEXF_POINT);
  BindPassStage(2, pSceneDuDvCopyTarget ? pSceneDuDvCopyTarget : pSceneSourceTexture, D3DTEXF_POINT);
  const float s = gvR_SceneDuDvScale;
  // On a screen 1280 wide su is 0.5, so an offset of 0.1, which is 64 pixels at 640, becomes 0.05
  // and still moves the sample by 64 pixels.
  const float su = test ? 640.0f / SceneWidth : 1.0f, sv = test ? 480.0f / SceneHeight : 1.0f;
  // An offset byte of 128 reads as 2 * 128 / 255 - 1 = 0.0039 instead of 0. The rows multiply that
  // remainder by s, so the correction has to carry s as well.
  const RenderTextureCaps& caps = RenderGetTextureCaps();
  // Cancels the half step of 128 / 255 that the neutral offset leaves.
  const float bias = caps.repeatNotScaledBySize && caps.nonPow2Conditional ? 0.0f : s * -0.0039215088f;
  DuDvVertex v[4];
  // Bit 0 of the corner chooses right, bit 1 chooses bottom, which gives the strip order left top,
  // right top, left bottom, right bottom.
  for (int corner = 0; corner < 4; ++corner) {
    const float fu = static_cast<float>(corner & 1), fv = static_cast<float>(corner >> 1);
    DuDvVertex& p = v[corner];
    // The half texel puts samples on texel centres. The factor SceneWidth / CopyWidth ends the
    // scene at its own edge inside the copy: 1 for a copy of equal size, 0.625 for 640 in 1024.
    p = {fu ? whole.right : whole.left, fv ? whole.bottom : whole.top, 0.0f, 1.0f, 0x00FFFFFF,
         {0.5f / SceneWidth + fu, 0.5f / SceneHeight + fv},
         {0.5f / CopyWidth + fu * SceneWidth / CopyWidth + bias, su * s, 0.0f},
         {0.5f / CopyHeight + fv * SceneHeight / CopyHeight + bias, 0.0f, sv * s}};
    const auto scale = [](float* row, float x, float y, float z) {
      row[0] *= x;
      row[1] *= y;
      row[2] *= z;
    };
    // Here coordinates count texels instead of running from 0 to 1: 0.5 on a map 640 wide becomes
    // 320.
    if (SceneLinNonPow2) {
      p.map[0] *= SceneWidth;
      p.map[1] *= SceneHeight;
    }
    // A power-of-two copy depends on SceneLinPow2 alone; the scalings after this block use the
    // scene's size and must not touch it.
    if (CopyIsPow2) {
      if (SceneLinPow2) {
        scale(p.row1, CopyWidth, CopyWidth, CopyWidth);
        scale(p.row2, CopyHeight, CopyHeight, CopyHeight);
      }
      continue;
    }
    if (SceneLinNonPow2) {
      scale(p.row1, SceneWidth, SceneWidth, SceneWidth);
      scale(p.row2, SceneHeight, SceneHeight, SceneHeight);
    }
    if (!caps.repeatNotScaledBySize && caps.nonPow2Conditional) {
      scale(p.row1, SceneWidth, SceneWidth, SceneWidth);
      scale(p.row2, SceneHeight / SceneWidth, 1.0f, SceneHeight);
    }
  }
  // Direct3D 8 takes a vertex format code through SetVertexShader. The code must describe
  // DuDvVertex field by field, so change both together.
  _pd3dDevice->SetVertexShader(kDuDvFvf);
  _pd3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(DuDvVertex));
}

} // namespace

void DuDvTargetCreate() {
  // Zero makes the next distortion pass clear the map, which a new texture needs and which also
  // wipes the offsets the self test leaves in it.
  DuDvFrameStamp = 0;
  if (gvR_SceneDuDvRTarget == 0) {
    DuDvCapsCache = 0;
    return;
  }
  pSceneDuDvBumpTarget = CreateTargetTexture(SceneWidth, SceneHeight);
  CopyIsPow2 = gvR_SceneDuDvPow2 != 0;
  if (CopyIsPow2) {
    CopyWidth = static_cast<float>(RenderTargetPow2Size(static_cast<int>(SceneWidth)));
    CopyHeight = static_cast<float>(RenderTargetPow2Size(static_cast<int>(SceneHeight)));
  } else {
    CopyWidth = SceneWidth;
    CopyHeight = SceneHeight;
  }
  // The composite goes without a copy only when gvR_SceneRTargetSwap is on and no power-of-two
  // copy is asked for.
  if (CopyIsPow2 || !gvR_SceneRTargetSwap) pSceneDuDvCopyTarget = CreateTargetTexture(CopyWidth, CopyHeight);
  CreateEffectMaterial(SceneDuDvMatRTarget, "!SceneDuDvMatRTarget",
                       {.name = "Material_DuDvTarget (+shader:DUDVTarget)", .flags = 0x240,
                        .map3 = "bmp/rgb_white.tga"});
  CreateEffectMaterial(SceneDuDvMatFilterTarget, "!SceneDuDvMatFilterTarget",
                       {.name = "Material_DuDvFilter (+shader:DUDVFilter)", .flags = 0x240});
  CreateEffectMaterial(SceneDuDvMatCopyTarget, "!SceneDuDvMatCopyTarget", {.name = "Material_DuDvCopy"});
  CreateEffectMaterial(SceneDuDvMatDebugTarget, "!SceneDuDvMatDebugTarget", {.name = "Material_DuDvDebug"});
  // The test draws with the textures and materials made above, so it comes after them. It
  // overwrites the GVar with 1 or 0: a value of 2 or 3 becomes 1 after a passed test, and a
  // failure releases the targets and leaves the effect inactive.
  if (gvR_SceneDuDvRTarget > 0 && SelfTestNeeded(gvR_SceneDuDvRTarget, DuDvCapsCache)) {
    const bool passed = DuDvSelfTest();
    gvR_SceneDuDvRTarget = passed ? 1 : 0;
    if (!passed) DuDvTargetRelease();
    LogWarning("WARN: Checking DuDv Caps. Result: %d\n", gvR_SceneDuDvRTarget.value);
  }
  DuDvCapsCache = gvR_SceneDuDvRTarget;
}

void DuDvTargetRelease() {
  ReleaseTexture(pSceneDuDvBumpTarget);
  ReleaseTexture(pSceneDuDvCopyTarget);
  // The materials are not deleted here; only the pointers to them are dropped.
  SceneDuDvMatRTarget = SceneDuDvMatFilterTarget = SceneDuDvMatCopyTarget = SceneDuDvMatDebugTarget = nullptr;
}

// A negative GVar value still creates the textures but does not count as active.
bool DuDvActive() { return gvR_SceneDuDvRTarget >= 1 && pSceneDuDvBumpTarget; }

void DuDvApply() {
  RenderResetMaterial();
  DuDvRenderDistortion();
  if (DuDvFrameStamp == CurrentFrame() || gvR_SceneDuDvForced) {
    // The order matters: the composite reads the filtered map and the fresh copy. A forced run
    // gets here with an empty map too, and the value 2 shows the map instead of the distorted
    // scene.
    DuDvFilter();
    if (gvR_SceneDuDvRTarget == 2) {
      DuDvShowDebug();
    } else {
      if (pSceneDuDvCopyTarget) DuDvCopyScene();
      DuDvComposite(false);
    }
  } else {
    // Nothing distorts: the scene goes on unchanged.
    if (PostEffectLast == 0) DuDvPlainCopy();
    // Raised whether or not the plain copy ran, because no distorted picture went into the chain's
    // target.
    SceneSwapSkip = true;
  }
  RenderResetMaterial();
}

// Sends a known scene and known offsets through the real passes and compares the result with a
// stored picture. An image that fails to load fails the test, but the ping-pong targets are still
// set up and released as a pair.
bool DuDvSelfTest() {
  RenderCheck(gvR_SceneDuDvRTarget != 0, "gvSceneDuDvRTarget.Value");
  RenderCheck(pSceneDuDvBumpTarget != nullptr, "pSceneDuDvBumpTarget");
  Direct3DDevice8* d = _pd3dDevice;
  Direct3DTexture8* scene = LoadSelfTestImage("bmp/DuDvTest.dds", "DuDv");
  Direct3DTexture8* offsets = scene ? LoadSelfTestImage("bmp/DuDvTestBump.dds", "DuDv") : nullptr;
  Direct3DTexture8* expected = scene ? LoadSelfTestImage("bmp/DuDvTestResult.dds", "DuDv") : nullptr;
  const bool loaded = scene && offsets && expected;
  if (loaded) BeginSelfTestState();
  SceneSetUpPingPong();
  StoreDeviceTargets();
  if (loaded && SUCCEEDED(d->BeginScene())) {
    // The test square is 256 pixels a side, given as parts of the screen: on 1024 x 768 that is
    // 0.25 by 0.333.
    const float square[4] = {0.0f, 0.0f, 256.0f / SceneWidth, 256.0f / SceneHeight};
    RenderIntoSurface(pSceneSourceSurface, false);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    RenderTargetDrawQuad(square, 0xFFFFFFFF, scene);
    RenderIntoTexture(pSceneDuDvBumpTarget, false);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, kNeutralOffsets, 1.0f, 0);
    RenderTargetDrawQuad(square, 0xFFFFFFFF, offsets);
    DuDvFilter();
    if (pSceneDuDvCopyTarget) DuDvCopyScene();
    DuDvComposite(true);
    d->EndScene();
  }
  d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  // The result lies in a ping-pong target, so it is read back before those are released.
  Direct3DSurface8* readBack = ReadBackSelfTest(pSceneTargetSurface);
  SceneReleasePingPong();
  RestoreDeviceTargets();
  const bool passed = loaded && CompareSelfTest(readBack, expected, {"DuDv", gvR_SceneDuDvCheckPixels.value,
                                                                     gvR_SceneDuDvRTarget == 3});
  ReleaseSurface(readBack);
  ReleaseTexture(scene);
  ReleaseTexture(offsets);
  ReleaseTexture(expected);
  EndSelfTestState(SceneDuDvMatCopyTarget);
  return passed;
}
