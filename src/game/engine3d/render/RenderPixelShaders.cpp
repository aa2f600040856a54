/*
 * Turns each listed shader text into a device shader and keeps its handle under the same list
 * index. A text is read, translated and then created on the device; a failure at one step is
 * logged, leaves handle 0 and lets the loop go on to the next file. Mode code can ask whether an
 * index is usable before it takes the handle.
 */
#include "game/engine3d/render/RenderPixelShaders.h"

#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderShader.h"
#include "game/engine3d/util/EngineFileText.h"
#include "platform/device/Device.h"
#include "platform/device/PixelShader11.h"

#include <string>

namespace {

DWORD gPixelShaderHandles[kPixelShaderFileCount] = {};

} // namespace

// Stored handles are overwritten without being deleted, so RenderDeletePixelShaders must run
// before a second call.
void RenderCreatePixelShaders() {
  for (int i = 0; i < kPixelShaderFileCount; ++i) {
    gPixelShaderHandles[i] = 0;
    if (!gvR_PShaders) continue;
    const char* name = PixelShaderFileName(i);
    std::string text;
    if (!ReadEngineFile(name, text)) {
      report_error_text(0, "Pixel Shader Errors (%s):\n%s", name, "Could not open file");
      continue;
    }
    PixelShader11Program program;
    std::string errors;
    if (!TranslatePixelShader11(text.data(), text.size(), program, errors)) {
      report_error_text(0, "Pixel Shader Errors (%s):\n%s", name, errors.c_str());
      continue;
    }
    DWORD handle = 0;
    if (FAILED(_pd3dDevice->CreatePixelShader(program.source.c_str(), &handle))) {
      gPixelShaderHandles[i] = 0;
      CEngineLog::Warning("WARN: CreatePixelShader failed: %s", name);
      continue;
    }
    gPixelShaderHandles[i] = handle;
  }
}

void RenderDeletePixelShaders() {
  for (DWORD& handle : gPixelShaderHandles) {
    if (handle && _pd3dDevice) _pd3dDevice->DeletePixelShader(handle);
    handle = 0;
  }
}

bool RenderPixelShaderUsable(int index) {
  // Bit `index` of gvR_PSMask turns that shader off: a mask of 8 blocks index 3 alone. The index
  // is not range-checked here.
  return gvR_PShaders != 0 && gPixelShaderHandles[index] != 0 && !(gvR_PSMask & (1 << index));
}

DWORD RenderPixelShaderHandle(int index) { return gPixelShaderHandles[index]; }
