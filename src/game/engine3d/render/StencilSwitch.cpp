#include "game/engine3d/render/StencilSwitch.h"

#include "game/engine3d/render/Render.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Log.h"

int bSombrasStencil = 0;

bool StencilCheckBits() {
  int bits = RenderGetStencilBits();
  if (bits == 0) {
    LogWarning("No stencil bits\n");
    return false;
  }
  if (bits < 4) {
    LogWarning("Not enought stencil bits\n");
    return false;
  }
  return true;
}

bool StencilEnable(bool on) {
  bool result = on && StencilCheckBits();
  CEngineLog::Info("Stencil shadows %s", result ? "ON" : "OFF");
  bSombrasStencil = result ? 1 : 0;
  return result;
}
