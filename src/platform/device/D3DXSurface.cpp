/*
 * Fits texture requests to a device's limits and writes pixels from memory into a surface. A load
 * first checks its rectangles and formats, then takes one of two paths: unscaled 32-bit colours go
 * straight from the source, anything else through an array of 32-bit colours that is keyed and
 * resampled as needed. On both, ColorsToSurface writes the surface's own format between LockRect
 * and UnlockRect.
 */
#include "platform/device/D3DX.h"

#include "platform/device/SurfaceFormats.h"
#include "platform/device/TextureFormats.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Right and bottom are exclusive. The sign and order tests come first, so the casts to UINT never
// see a negative number.
bool RectOk(const RECT& r, UINT width, UINT height) {
  return r.left >= 0 && r.top >= 0 && r.right > r.left && r.bottom > r.top && UINT(r.right) <= width &&
         UINT(r.bottom) <= height;
}

} // namespace

HRESULT D3DXCheckTextureRequirements(Direct3DDevice8* device, UINT* width, UINT* height, UINT* levels, DWORD,
                                     D3DFORMAT* format, D3DPOOL) {
  if (!device) return D3DERR_INVALIDCALL;
  D3DCAPS8 caps{};
  device->GetDeviceCaps(&caps);
  auto fit = [&](UINT* side, DWORD max) {
    if (!side) return;
    // A side left open, as 0 or D3DX_DEFAULT, becomes 256.
    UINT v = *side == 0 || *side == D3DX_DEFAULT ? 256 : *side;
    if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) {
      // Rounds up: 300 becomes 512. The device's maximum is applied afterwards and has the last
      // word.
      UINT p = 1;
      while (p < v) p <<= 1;
      v = p;
    }
    if (max && v > max) v = max;
    *side = v;
  };
  fit(width, caps.MaxTextureWidth);
  fit(height, caps.MaxTextureHeight);
  if (format && (*format == D3DFMT_UNKNOWN || !IsTextureFormat(*format))) *format = D3DFMT_A8R8G8B8;
  if (levels && width && height) {
    UINT full = 1;
    // Counts halvings until both sides are 1, on the sizes already fitted above: 256 x 64 gives 9
    // levels.
    for (UINT w = *width, h = *height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2)) ++full;
    if (*levels == 0 || *levels == D3DX_DEFAULT || *levels > full) *levels = full;
  }
  return D3D_OK;
}

HRESULT D3DXLoadSurfaceFromMemory(Direct3DSurface8* dest, const PALETTEENTRY* destPalette, const RECT* destRect,
                                  const void* src, D3DFORMAT srcFormat, UINT srcPitch, const PALETTEENTRY*,
                                  const RECT* srcRect, DWORD, D3DCOLOR colorKey) {
  if (!dest || !src || !srcRect) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc{};
  if (FAILED(dest->GetDesc(&desc))) return D3DERR_INVALIDCALL;
  const RECT whole{0, 0, int32_t(desc.Width), int32_t(desc.Height)};
  const RECT dr = destRect ? *destRect : whole;
  // The source has no stated size, so only the sign and order of its rectangle can be checked; the
  // caller must supply memory that covers it.
  if (!RectOk(dr, desc.Width, desc.Height) || srcRect->left < 0 || srcRect->top < 0 ||
      srcRect->right <= srcRect->left || srcRect->bottom <= srcRect->top)
    return D3DERR_INVALIDCALL;
  // Compressed formats store blocks of 4 x 4 pixels, so a write has to begin on a block's corner.
  if (IsCompressedFormat(desc.Format) && (dr.left % 4 || dr.top % 4)) return D3DERR_INVALIDCALL;
  const UINT sw = UINT(srcRect->right - srcRect->left), sh = UINT(srcRect->bottom - srcRect->top);
  const UINT dw = UINT(dr.right - dr.left), dh = UINT(dr.bottom - dr.top);
  const BYTE* base = static_cast<const BYTE*>(src);
  const UINT bpp = FormatBytesPerPixel(srcFormat);
  if (bpp == 0) return D3DERR_INVALIDCALL;
  // Whole rows of 32-bit colours go straight to the destination.
  if (srcFormat == D3DFMT_A8R8G8B8 && srcPitch == sw * 4 && sw == dw && sh == dh && !colorKey) {
    D3DLOCKED_RECT locked{};
    if (FAILED(dest->LockRect(&locked, &dr, 0))) return D3DERR_INVALIDCALL;
    ColorsToSurface(desc.Format,
                    reinterpret_cast<const uint32_t*>(base + size_t(srcRect->top) * srcPitch + size_t(srcRect->left) * 4),
                    dw, dh, static_cast<BYTE*>(locked.pBits), locked.Pitch, destPalette);
    dest->UnlockRect();
    return D3D_OK;
  }
  // The source rectangle as colours, then resampled to the destination.
  std::vector<uint32_t> colors(size_t(sw) * sh);
  // Goes row by row because source rows lie srcPitch apart, while `colors` packs them sw apart.
  for (UINT y = 0; y < sh; ++y)
    ConvertToBGRA8(srcFormat, base + size_t(srcRect->top + y) * srcPitch + size_t(srcRect->left) * bpp, int(srcPitch),
                   sw, 1, reinterpret_cast<BYTE*>(&colors[size_t(y) * sw]));
  // A key of 0 turns keying off. Alpha is forced to full on both sides of the comparison, so key
  // 0xFFFF00FF also matches pixel 0x00FF00FF.
  if (colorKey)
    for (uint32_t& c : colors)
      if ((c | 0xFF000000u) == (colorKey | 0xFF000000u)) c = 0;
  std::vector<uint32_t> scaled;
  const uint32_t* pixels = colors.data();
  if (sw != dw || sh != dh) {
    scaled.resize(size_t(dw) * dh);
    // Takes the source pixel at the scaled position, rounded down: 4 columns to 2 picks columns 0
    // and 2, 2 to 4 picks 0, 0, 1, 1. The index stays below sw because x is below dw.
    for (UINT y = 0; y < dh; ++y)
      for (UINT x = 0; x < dw; ++x) scaled[size_t(y) * dw + x] = colors[size_t(y * sh / dh) * sw + x * sw / dw];
    pixels = scaled.data();
  }
  D3DLOCKED_RECT locked{};
  if (FAILED(dest->LockRect(&locked, &dr, 0))) return D3DERR_INVALIDCALL;
  ColorsToSurface(desc.Format, pixels, dw, dh, static_cast<BYTE*>(locked.pBits), locked.Pitch, destPalette);
  dest->UnlockRect();
  return D3D_OK;
}
