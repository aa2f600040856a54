/*
 * Turns an image file in memory into a texture with its mip levels. DecodeImageFile reads the file
 * and is given g_imageError for its reason when it refuses, which D3DXLastImageError hands out.
 * Creation settles the format and level count first, then fills the levels from the largest down.
 * Each level is either copied as the file has it or written from a 32-bit colour image, which is
 * kept so that the next level can be halved from it.
 */
#include "platform/device/D3DX.h"

#include "platform/device/ImageFiles.h"
#include "platform/device/SurfaceFormats.h"
#include "platform/device/TextureFormats.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

std::string g_imageError;

// Called only once the file has decoded. TGA has no signature at its start, so it is the answer
// when neither of the others matches.
D3DXIMAGE_FILEFORMAT FileFormatOf(const void* data, UINT size) {
  const BYTE* b = static_cast<const BYTE*>(data);
  if (size >= 4 && std::memcmp(b, "DDS ", 4) == 0) return D3DXIFF_DDS;
  if (size >= 4 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return D3DXIFF_PNG;
  return D3DXIFF_TGA;
}

// Halves a BGRA8 image with a 2 x 2 box.
std::vector<BYTE> HalveBgra(const std::vector<BYTE>& src, UINT w, UINT h) {
  // An odd size rounds down, so 5 columns become 2 and the last is not read. A side of 1 stays 1,
  // and the clamp below then reads its single row or column twice.
  UINT nw = std::max(1u, w / 2), nh = std::max(1u, h / 2);
  std::vector<BYTE> out(size_t(nw) * nh * 4);
  for (UINT y = 0; y < nh; ++y)
    for (UINT x = 0; x < nw; ++x)
      for (int c = 0; c < 4; ++c) {
        UINT sum = 0;
        for (UINT dy = 0; dy < 2; ++dy)
          for (UINT dx = 0; dx < 2; ++dx) {
            UINT sx = std::min(w - 1, x * 2 + dx), sy = std::min(h - 1, y * 2 + dy);
            sum += src[(size_t(sy) * w + sx) * 4 + c];
          }
        // Adding 2 rounds to the nearest value: a sum of 10 gives 3, a sum of 9 gives 2.
        out[(size_t(y) * nw + x) * 4 + c] = BYTE((sum + 2) / 4);
      }
  return out;
}

} // namespace

// The pointer leads into g_imageError, so the text must be copied if it is to outlast the next
// image call.
const char* D3DXLastImageError() { return g_imageError.c_str(); }

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info) {
  DecodedImage image;
  if (!DecodeImageFile(data, size, image, g_imageError)) return D3DERR_INVALIDCALL;
  if (info)
    *info = {image.width, image.height, 1, UINT(image.levels.size()), image.format, D3DRTYPE_TEXTURE,
             FileFormatOf(data, size)};
  return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(Direct3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD, DWORD, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                            void*, Direct3DTexture8** texture) {
  if (!device || !texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  DecodedImage image;
  if (!DecodeImageFile(data, size, image, g_imageError)) return D3DERR_INVALIDCALL;
  if ((width != 0 && width != D3DX_DEFAULT && width != image.width) ||
      (height != 0 && height != D3DX_DEFAULT && height != image.height)) {
    g_imageError = "image size differs from the asked size";
    return D3DERR_INVALIDCALL;
  }
  if (srcInfo)
    *srcInfo = {image.width, image.height, 1, UINT(image.levels.size()), image.format, D3DRTYPE_TEXTURE,
                FileFormatOf(data, size)};
  UINT fullChain = 1;
  for (UINT w = image.width, h = image.height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
    ++fullChain;
  // The chain runs down to 1 x 1, so a 256 x 64 image has 9 levels: asking for 12 gives 9, asking
  // for 4 gives 4.
  UINT levels = mipLevels == 0 || mipLevels == D3DX_DEFAULT ? fullChain : std::min(mipLevels, fullChain);
  if (format == D3DFMT_UNKNOWN || format == D3DFORMAT(D3DX_DEFAULT)) format = image.format;
  // Keyed pixels need an alpha channel to be transparent, so formats without one switch to their
  // twin that has it. This follows the line above so that it also covers a format taken from the
  // file.
  if (colorKey && format == D3DFMT_X8R8G8B8) format = D3DFMT_A8R8G8B8;
  if (colorKey && format == D3DFMT_X1R5G5B5) format = D3DFMT_A1R5G5B5;

  // Pixels are kept as they are when nothing changes them; otherwise they go
  // through 32-bit colour.
  bool keepFile = format == image.format && colorKey == 0 && levels <= image.levels.size();
  Direct3DTexture8* created = nullptr;
  HRESULT hr = device->CreateTexture(image.width, image.height, levels, usage, format, pool, &created);
  if (FAILED(hr)) return hr;
  std::vector<BYTE> bgra;
  UINT w = image.width, h = image.height;
  for (UINT level = 0; level < levels; ++level) {
    D3DLOCKED_RECT locked;
    if (FAILED(created->LockRect(level, &locked, nullptr, 0))) {
      // Drops the half-filled texture; the caller's pointer is still null from the start of the
      // call.
      created->Release();
      return D3DERR_INVALIDCALL;
    }
    if (keepFile) {
      std::memcpy(locked.pBits, image.levels[level].data(), image.levels[level].size());
    } else {
      if (level == 0) {
        bgra.resize(size_t(w) * h * 4);
        ConvertToBGRA8(image.format, image.levels[0].data(), SurfacePitch(image.format, w), w, h, bgra.data());
        if (colorKey) {
          for (size_t i = 0; i < bgra.size(); i += 4) {
            uint32_t c;
            std::memcpy(&c, &bgra[i], 4);
            // Alpha is left out of the comparison. Clearing happens before any halving, so levels
            // made from this one blend in the transparent pixels.
            if ((c | 0xFF000000u) == (colorKey | 0xFF000000u)) std::memset(&bgra[i], 0, 4);
          }
        }
      } else if (level < image.levels.size() && format == image.format) {
        bgra.resize(size_t(w) * h * 4);
        ConvertToBGRA8(image.format, image.levels[level].data(), SurfacePitch(image.format, w), w, h, bgra.data());
      } else {
        // Here bgra still holds the level above, whose size is worked out from the image: for
        // level 3 of a 256-wide image, 256 >> 2 is 64, halved to 32.
        bgra = HalveBgra(bgra, std::max(1u, image.width >> (level - 1)), std::max(1u, image.height >> (level - 1)));
      }
      ColorsToSurface(format, reinterpret_cast<const uint32_t*>(bgra.data()), w, h, static_cast<BYTE*>(locked.pBits),
                      locked.Pitch, nullptr);
    }
    created->UnlockRect(level);
    // Sides stop at 1, so a 4 x 1 image goes on as 2 x 1 and 1 x 1.
    w = std::max(1u, w / 2);
    h = std::max(1u, h / 2);
  }
  *texture = created;
  return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemory(Direct3DDevice8* device, const void* data, UINT size,
                                          Direct3DTexture8** texture) {
  // Asks for the file's own size and format, no colour key and the full chain; levels the file
  // lacks are halved from its last one.
  return D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                             D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_BOX, D3DX_FILTER_BOX, 0,
                                             nullptr, nullptr, texture);
}
