#include "game/engine3d/frame/RenderTargetHooks.h"

#include "game/engine3d/fx/EffectServices.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/RenderTarget.h"
#include "game/engine3d/screen/ScreenCapture.h"

namespace {

// What the distortion pass draws into its map: the models' distortion nodes
// and the distortion trails.
void DrawDistortionGeometry() {
  render_model_list();
  RenderFlush();
  trails_render(16);
}

} // namespace

void InstallRenderTargetHooks() {
  RenderTargetHooks hooks;
  hooks.drawDistortionGeometry = DrawDistortionGeometry;
  hooks.saveScreenshot = capturar_pantalla;
  SetRenderTargetHooks(hooks);
}
