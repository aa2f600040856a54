// Texture palettes of the device: P8 textures are expanded to colours with
// the current palette when their levels are sent to GL.

#include "platform/device/GLDevice.h"

#include <cstring>

namespace {
constexpr UINT kPaletteEntries = 256;
// The palette of a number never set: a grey ramp, opaque.
const PALETTEENTRY* GreyRamp() {
  static PALETTEENTRY ramp[kPaletteEntries];
  static bool made = false;
  if (!made) {
    for (UINT i = 0; i < kPaletteEntries; ++i) ramp[i] = {BYTE(i), BYTE(i), BYTE(i), 255};
    made = true;
  }
  return ramp;
}
} // namespace

HRESULT GLDevice::SetPaletteEntries(UINT paletteNumber, const PALETTEENTRY* entries) {
  if (!entries || paletteNumber > 0xFFFF) return D3DERR_INVALIDCALL;
  palettes_[paletteNumber].assign(entries, entries + kPaletteEntries);
  return D3D_OK;
}

HRESULT GLDevice::GetPaletteEntries(UINT paletteNumber, PALETTEENTRY* entries) {
  if (!entries) return D3DERR_INVALIDCALL;
  auto it = palettes_.find(paletteNumber);
  if (it == palettes_.end()) return D3DERR_INVALIDCALL;
  std::memcpy(entries, it->second.data(), kPaletteEntries * sizeof(PALETTEENTRY));
  return D3D_OK;
}

HRESULT GLDevice::SetCurrentTexturePalette(UINT paletteNumber) {
  if (palettes_.find(paletteNumber) == palettes_.end()) return D3DERR_INVALIDCALL;
  currentPalette_ = paletteNumber;
  return D3D_OK;
}

HRESULT GLDevice::GetCurrentTexturePalette(UINT* paletteNumber) {
  if (!paletteNumber) return D3DERR_INVALIDCALL;
  *paletteNumber = currentPalette_;
  return D3D_OK;
}

const PALETTEENTRY* GLDevice::CurrentPalette() const {
  auto it = palettes_.find(currentPalette_);
  return it == palettes_.end() ? GreyRamp() : it->second.data();
}
