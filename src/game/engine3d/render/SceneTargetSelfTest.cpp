#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/render/RenderTargetPass.h"
#include "game/engine3d/render/RenderTargetSelfTest.h"
#include "game/engine3d/render/RenderTargetState.h"
#include "platform/device/Device.h"

// Draws the test image into the scene texture, copies it with one pass along
// the ping-pong (in place without swapping) and compares what arrived.
bool SceneTargetSelfTest() {
  RenderCheck(gvR_SceneRTarget != 0, "gvSceneRTarget.Value");
  Direct3DDevice8* d = _pd3dDevice;
  Direct3DTexture8* image = LoadSelfTestImage("bmp/DuDvTest.dds", "RenderTarget");
  if (image) BeginSelfTestState();
  SceneSetUpPingPong();
  StoreDeviceTargets();
  if (image && SUCCEEDED(d->BeginScene())) {
    RenderIntoSurface(pSceneSourceSurface, false);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    const float square[4] = {0.0f, 0.0f, 256.0f / SceneWidth, 256.0f / SceneHeight};
    RenderTargetDrawQuad(square, 0xFFFFFFFF, image);
    RenderIntoSurface(pSceneTargetSurface, false);
    MatLog(SceneMatSplitCopy, 0);
    // The copy shows the texture as it is, whatever the material mode
    // multiplies the colour by.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    BindPassStage(0, pSceneSourceTexture, D3DTEXF_POINT);
    const PassTap tap = HalfTexelTap(ScenePassTexture());
    DrawPassRect(TargetViewportRect(), 0xFFFFFFFF, &tap, 1);
    d->EndScene();
  }
  d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  Direct3DSurface8* readBack = ReadBackSelfTest(pSceneTargetSurface);
  SceneReleasePingPong();
  RestoreDeviceTargets();
  const bool passed =
      CompareSelfTest(readBack, image, {"RenderTarget", gvR_SceneCheckPixels.value, gvR_SceneRTarget == 3});
  ReleaseSurface(readBack);
  ReleaseTexture(image);
  EndSelfTestState(SceneMatSplitCopy);
  return passed;
}
