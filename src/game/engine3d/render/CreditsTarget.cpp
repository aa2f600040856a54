#include "game/engine3d/core/EngineHost.h"
#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/render/RenderTargetPass.h"
#include "game/engine3d/render/RenderTargetState.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "platform/device/Device.h"

// The credits draw their text into a texture (laid out on a 640 x 480
// screen); each glow step smears it a little in place, and the texture is
// added onto the screen as a fading rectangle.

namespace {

Direct3DTexture8* pCreditsTarget = nullptr;
CMaterial* CreditsMatRTarget = nullptr;
CMaterial* CreditsMatBlur = nullptr;
// Scaled time of the last glow step.
int CreditsLastTime = 0;
SavedViewports CreditsSavedViewports;
float CreditsSavedScreenWidth = 0.0f, CreditsSavedScreenHeight = 0.0f;

bool CreditsUsable() {
  return pCreditsTarget && gvR_CreditsRTarget && gvR_PShaders && gvR_CreditsAlpha > 0;
}

// The texture added onto the screen, scaled from the 640 x 480 layout.
void CreditsComposite() {
  RenderCheck(gvR_CreditsRTarget != 0, "gvCreditsRTarget.Value");
  RenderCheck(pCreditsTarget != nullptr, "pCreditsTarget");
  const PassRect screen = TargetViewportRect();
  const float sx = screen.right / 640.0f, sy = screen.bottom / 480.0f;
  const float left = gvR_CreditsX * sx, top = gvR_CreditsY * sy;
  MatLog(CreditsMatRTarget, 0);
  BindPassStage(0, pCreditsTarget, D3DTEXF_LINEAR);
  const float su = SceneLinPow2 ? static_cast<float>(gvR_CreditsSizeX) : 1.0f;
  const float sv = SceneLinPow2 ? static_cast<float>(gvR_CreditsSizeY) : 1.0f;
  const PassTap tap{0.0f, 0.0f, su, sv};
  const D3DCOLOR colour = (static_cast<DWORD>(gvR_CreditsAlpha & 0xFF) << 24) | 0xFFFFFF;
  DrawPassRect({left, top, left + gvR_CreditsSizeX * sx, top + gvR_CreditsSizeY * sy}, colour, &tap, 1);
}

} // namespace

void CreditsTargetCreate() {
  RenderCheck(pCreditsTarget == nullptr, "!pCreditsTarget");
  if (!gvR_CreditsRTarget || !gvR_PShaders || CreditsMatRTarget || CreditsMatBlur) return;
  pCreditsTarget =
      CreateTargetTexture(static_cast<float>(gvR_CreditsSizeX.value), static_cast<float>(gvR_CreditsSizeY.value));
  CreateEffectMaterial(CreditsMatRTarget, "!CreditsMatRTarget",
                       {.name = "Material_CreditsTarget", .blend = true, .orig = D3DBLEND_SRCALPHA,
                        .dest = D3DBLEND_ONE});
  CreateEffectMaterial(CreditsMatBlur, "!CreditsMatBlur",
                       {.name = "Material_CreditsTargetBlur (+shader:MotionBlurAdd)", .flags = 0x240});
}

void CreditsTargetRelease() {
  CreditsMatRTarget = CreditsMatBlur = nullptr;
  ReleaseTexture(pCreditsTarget);
}

bool CreditsTargetBegin() {
  RenderCheck(!pD3DBackBuffer && !pD3DZBuffer, "!pD3DBackBuffer && !pD3DZBuffer");
  // The target is off by default; game code switches it on when it is needed.
  if (gvR_CreditsRTarget && gvR_PShaders && !pCreditsTarget) CreditsTargetCreate();
  if (!CreditsUsable()) return false;
  RenderResetMaterial();
  StoreDeviceTargets();
  RenderIntoTexture(pCreditsTarget, false);
  EnterTargetViewport(CreditsSavedViewports);
  GetVirtualScreen(CreditsSavedScreenWidth, CreditsSavedScreenHeight);
  SetVirtualScreen(static_cast<float>(gvR_CreditsSizeX.value), static_cast<float>(gvR_CreditsSizeY.value));
  if (gvR_CreditsClear) RenderClear(nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  return true;
}

void CreditsTargetEnd() {
  CreditsTargetGlow();
  RenderResetMaterial();
  RestoreDeviceTargets();
  LeaveTargetViewport(CreditsSavedViewports);
  SetVirtualScreen(CreditsSavedScreenWidth, CreditsSavedScreenHeight);
  CreditsComposite();
  RenderResetTextureStages();
}

void CreditsTargetGlow() {
  RenderCheck(gvR_CreditsRTarget != 0, "gvCreditsRTarget.Value");
  RenderCheck(pCreditsTarget != nullptr, "pCreditsTarget");
  // At most one step every 0.04 s of world time, unless the text is drawn
  // afresh every frame.
  const float elapsed = static_cast<float>(EngineTime.scaledTimeMs - CreditsLastTime) * 0.001f;
  if (!gvR_CreditsClear && elapsed < EngineWorldTimeSpeed() * 0.04f) return;
  CreditsLastTime = EngineTime.scaledTimeMs;
  RenderResetMaterial();
  RenderIntoTexture(pCreditsTarget, false);
  const PassRect whole = TargetViewportRect();
  MatLog(CreditsMatBlur, 0);
  BindFourTapStages(pCreditsTarget);
  const int phase = gvR_CreditsPhase;
  const float k = phase == 0 ? 0.25f : gvR_CreditsAlpha / 255.0f * 0.05f + 0.2f;
  SetPassConstant(0, 1.0f, 1.0f, 1.0f, 1.0f);
  SetPassConstant(1, k, k, k, k);
  const float reach = phase == 0 ? 0.75f : 1.5f;
  const PassTexture texture{static_cast<float>(gvR_CreditsSizeX.value), static_cast<float>(gvR_CreditsSizeY.value),
                            SceneLinPow2};
  const float du = reach / texture.width, dv = reach / texture.height;
  const PassTap across[4] = {HalfTexelTap(texture, -2 * du, 0), HalfTexelTap(texture, -du, 0),
                             HalfTexelTap(texture, du, 0), HalfTexelTap(texture, 2 * du, 0)};
  const PassTap down[4] = {HalfTexelTap(texture, 0, -2 * dv), HalfTexelTap(texture, 0, -dv),
                           HalfTexelTap(texture, 0, dv), HalfTexelTap(texture, 0, 2 * dv)};
  const auto shifted = [&](float dy) { return PassRect{whole.left, whole.top + dy, whole.right, whole.bottom + dy}; };
  // Phase 0 blurs across and down twice; phase 1 blurs down half a pixel up
  // and back; other phases move the text up half a pixel a pass.
  const float shiftB = phase == 0 ? 0.0f : phase == 1 ? 0.5f : -0.5f;
  for (int step = 0; step < (phase == 0 ? 2 : 1); ++step) {
    if (phase == 0)
      DrawPassRect(whole, 0xFFFFFFFF, across, 4);
    else
      DrawPassRect(shifted(-0.5f), 0xFFFFFFFF, down, 4);
    DrawPassRect(shifted(shiftB), 0xFFFFFFFF, down, 4);
  }
}
