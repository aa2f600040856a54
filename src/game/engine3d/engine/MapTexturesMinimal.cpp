/*
 * Reads a texture file into memory through the engine's file layer, lets D3DX build a managed
 * texture from it, and judges alpha by the pixel format that the file itself declares.
 */
#include "game/engine3d/engine/MapaMat.h"

#include "game/engine3d/engine/EngineFileText.h"
#include "game/engine3d/engine/Render.h"
#include "game/engine3d/util/EngineLog.h"
#include "platform/device/D3DX.h"

#include <string>

// The least texture loading the renderer needs: the named file through the
// engine's file layer, with its full mipmap chain, in its own format.

namespace {

// Tells from the format alone, without looking at pixels; DXT1 and formats not listed count as
// opaque.
bool FormatHasAlpha(D3DFORMAT format) {
  switch (format) {
  case D3DFMT_A8R8G8B8:
  case D3DFMT_A1R5G5B5:
  case D3DFMT_A4R4G4B4:
  case D3DFMT_A8:
  case D3DFMT_A8L8:
  case D3DFMT_DXT3:
  case D3DFMT_DXT5: return true;
  default: return false;
  }
}

} // namespace

Direct3DTexture8* LoadMapTexture(const char* fileName, bool* hasAlpha) {
  *hasAlpha = false;
  // Without a device the answer is null and nothing is logged, unlike the two failures below.
  if (!_pd3dDevice) return nullptr;
  std::string data;
  if (!ReadEngineFile(fileName, data)) {
    CEngineLog::Warning("WARN: Texture not found: %s", fileName);
    return nullptr;
  }
  D3DXIMAGE_INFO info{};
  Direct3DTexture8* texture = nullptr;
  // D3DFMT_UNKNOWN takes the format from the file, and `info` reports that format for the alpha
  // test.
  if (FAILED(D3DXCreateTextureFromFileInMemoryEx(_pd3dDevice, data.data(), static_cast<UINT>(data.size()),
                                                 D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                 D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_FILTER_BOX, 0, &info,
                                                 nullptr, &texture))) {
    CEngineLog::Warning("WARN: Texture not loaded: %s (%s)", fileName, D3DXLastImageError());
    return nullptr;
  }
  *hasAlpha = FormatHasAlpha(info.Format);
  return texture;
}
