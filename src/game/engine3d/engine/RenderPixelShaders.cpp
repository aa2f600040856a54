/*
 * Loads the pixel shader texts, translates them, creates them on the device and keeps their
 * handles under the same index as PixelShaderFileName. A handle of zero marks a shader that cannot
 * be used. A failure is logged and the loop goes on, so one bad file does not stop the rest.
 * RenderPixelShaderUsable and RenderPixelShaderHandle do not check the index range.
 */
#include "game/engine3d/engine/RenderPixelShaders.h"

#include "game/engine3d/engine/Render.h"
#include "game/engine3d/engine/RenderGVars.h"
#include "game/engine3d/engine/RenderLog.h"
#include "game/engine3d/engine/RenderShader.h"
#include "game/engine3d/util/ArchFile.h"
#include "game/filesys/Packs.h"
#include "platform/device/Device.h"
#include "platform/device/PixelShader11.h"

#include <cstdio>
#include <string>

namespace {

DWORD gPixelShaderHandles[kPixelShaderFileCount] = {};

// A shader text through the packs (or the file list being recorded); without
// either, from the disk. A missing file is an answer here, not an end.
bool ReadShaderFile(const char* name, std::string& text) {
  if (GetOpenPackCount() > 0 || !isPackFile()) {
    // Access is tested before opening, so a missing file ends here with false.
    if (arch_access_pack(name, 0) != 0) return false;
    ARCH_FILE* file = arch_fopen(name, "rb");
    if (!file) return false;
    const int size = arch_fsize(file);
    text.resize(size > 0 ? size : 0);
    // The whole text is read as one item, so a short read fails; an empty file succeeds with empty
    // text.
    const bool ok = size <= 0 || arch_fread(text.data(), size, 1, file) == 1;
    arch_fclose(file);
    return ok;
  }
  FILE* file = arch_fopen_disk(name, "rb");
  if (!file) return false;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return true;
}

} // namespace

void RenderCreatePixelShaders() {
  for (int i = 0; i < kPixelShaderFileCount; ++i) {
    // Cleared first so that each early continue leaves zero. An old handle is overwritten, not
    // released, so RenderDeletePixelShaders must run before a second call.
    gPixelShaderHandles[i] = 0;
    if (!gvR_PShaders) continue;
    const char* name = PixelShaderFileName(i);
    std::string text;
    if (!ReadShaderFile(name, text)) {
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
    // Without a device the handles are just forgotten.
    if (handle && _pd3dDevice) _pd3dDevice->DeletePixelShader(handle);
    handle = 0;
  }
}

bool RenderPixelShaderUsable(int index) {
  // Each set bit in the mask blocks the shader of that index: 5 blocks indices 0 and 2.
  return gvR_PShaders != 0 && gPixelShaderHandles[index] != 0 && !(gvR_PSMask & (1 << index));
}

DWORD RenderPixelShaderHandle(int index) { return gPixelShaderHandles[index]; }
