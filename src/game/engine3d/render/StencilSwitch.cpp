/*
 * Decides whether stencil shadows run and holds the state they share. StencilEnable tests the
 * device and hands the outcome to Switch, which resets that state whether shadows go on or off.
 * During a frame StencilBeginCapture opens and closes the collection that StencilSetLight and
 * StencilAddMesh obey.
 */
#include "game/engine3d/render/StencilSwitch.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/render/Stencil.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"

GVarInt gvR_StencilShadows("R_StencilShadows", 6, 1, "Enable stencil shadows (req. reset3d) (-1/0/1)");
GVarInt gvR_ShowStencil("R_ShowStencil", 0, 0, "Show stencil shadows (0/1/2/3/4)");
GVarInt gvR_StencilSelf("R_StencilSelf", 2, 1, "Self-proyected stencil shadows (0/1)");
GVarInt gvR_StencilTog("R_StencilTog", 0, 0, "Toggle stencil shadows");
GVarFloat gvR_StencilMult("R_StencilMult", 2, 1.0f, "Stencil shadows distance mult");
GVarInt gvR_StencilBBox("R_StencilBBox", 0, 1, "Discard by approx. object bbox (0/1)");
GVarInt gvR_StencilFisq("R_StencilFisq", 0, 0, "Use fast inverse sqrt (0/1)");
GVarFloat gvR_StencilLDir("R_StencilLDir", 0, 2000.0f, "Dir light shadow distance");

int bSombrasStencil = 0;
int bSombrasStencilCapturar = 0;
float StencilDistFactor = 1.0f;
void (*StencilMapCallback)() = nullptr;

bool StencilCheckBits() {
  int bits = RenderGetStencilBits();
  if (bits == 0) {
    LogWarning("No stencil bits\n");
    return false;
  }
  // 1 to 3 bits end here with their own warning; 4 or more pass.
  if (bits < 4) {
    LogWarning("Not enought stencil bits\n");
    return false;
  }
  return true;
}

namespace {

void Switch(bool on) {
  bSombrasStencilCapturar = 0;
  StencilMapCallback = nullptr;
  RenderFilter = RenderFilterData{};
  StencilPass = 0;
  StencilClearVolumes();
  bSombrasStencil = on ? 1 : 0;
}

} // namespace

bool StencilEnable(bool on) {
  // A request for off stops at the &&, so it logs no warning about bits.
  bool result = on && StencilCheckBits();
  if (result && !StencilVolumeBuffersReady()) {
    CEngineLog::Error("ERROR: Stencil shadows: the shadow volumes have no device buffers");
    result = false;
  }
  CEngineLog::Info("Stencil shadows %s", result ? "ON" : "OFF");
  // Runs after a refusal too, so a failed request for on leaves shadows off.
  Switch(result);
  return result;
}

void StencilSwitchOffWithTheDevice() { Switch(false); }

void StencilBeginCapture(bool flag) {
  if (bEngineDedicated || !bSombrasStencil) return;
  bSombrasStencilCapturar = flag ? 1 : 0;
  // Sampled here, so that all meshes of one collection share one factor.
  StencilDistFactor = gvR_StencilMult.value;
}
