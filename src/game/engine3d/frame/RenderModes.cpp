/*
 * Reads and switches the debug modes, whose state is spread over GVars, the engine object, the
 * capture request, the stencil switch and one local flag. SetRenderMode filters the numbers, Set
 * makes the change, and GetRenderMode supplies the answer, so callers get the state as stored.
 * Without an engine object, specular reads 0 and cannot be switched.
 */
#include "game/engine3d/frame/RenderModes.h"

#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/frame/EngineGVars.h"
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/render/StencilSwitch.h"
#include "game/engine3d/screen/ScreenCapture.h"
#include "game/global/Log.h"

namespace {

bool g_wireframe = false;

const char* const kTextureFilters[] = {"Point", "Linear", "Anisotropic"};

int Set(int mode, int value) {
  switch (mode) {
    // Steps through 0 to 2 only; from page 5 it goes to (5 + 1) % 3 = 0.
    case kRenderModeStats: gvR_ShowInfo = (gvR_ShowInfo.value + 1) % 3; break;
    case kRenderModeScreenShot:
      if (Motor3D) SetCaptureRequest(true);
      break;
    case kRenderModeWireframe: g_wireframe = value != 0; break;
    case kRenderModeSpecular:
      if (Motor3D) {
        Motor3D->vertexSpecular = !Motor3D->vertexSpecular;
        LogNotice("Vertex specular: %d\n", Motor3D->vertexSpecular ? 1 : 0);
      }
      break;
    case kRenderModeTexFilter: {
      // The second modulo keeps the index inside the name table for negative values: -5 gives -1,
      // then 2.
      int filter = ((gvR_TexFilter.value + 1) % 3 + 3) % 3;
      gvR_TexFilter = filter;
      LogNotice("Texture Filter Mode: %s\n", kTextureFilters[filter]);
      break;
    }
    case kRenderModeStencil: StencilEnable(value != 0); break;
    default: break;
  }
  return GetRenderMode(mode);
}

}  // namespace

int GetRenderMode(int mode) {
  switch (mode) {
    case kRenderModeStats: return gvR_ShowInfo.value;
    case kRenderModeScreenShot: return CaptureRequested() ? 1 : 0;
    case kRenderModeWireframe: return g_wireframe ? 1 : 0;
    case kRenderModeSpecular: return Motor3D && Motor3D->vertexSpecular ? 1 : 0;
    case kRenderModeTexFilter: return gvR_TexFilter.value;
    case kRenderModeStencil: return bSombrasStencil;
    default: LogWarning("%sRenderMode(): Invalid RenderMode\n", "Get"); return 0;
  }
}

int SetRenderMode(int mode, int value, bool set) {
  if (!set) return GetRenderMode(mode);
  switch (mode) {
    case kRenderModeStats:
    case kRenderModeScreenShot:
    case kRenderModeWireframe:
    case kRenderModeSpecular:
    case kRenderModeTexFilter:
    case kRenderModeStencil: return Set(mode, value);
    default: LogWarning("%sRenderMode(): Invalid RenderMode\n", "Set"); return 0;
  }
}

// Only wireframe and stencil use the negated value; a pending screenshot is not cancelled.
int ToggleRenderMode(int mode) { return SetRenderMode(mode, !GetRenderMode(mode), true); }
