// Image files (DDS, TGA, PNG): the readers, then textures made from the
// accepted ones by the helper library on a headless device, with the file's
// format, with conversions, with a colour key and with a whole mip chain.

#include "FuzzTarget.h"

#include "FuzzDevice.h"
#include "platform/device/D3DX.h"
#include "platform/device/ImageFiles.h"

#include <cstdlib>
#include <string>

namespace {

void MakeTexture(const uint8_t* data, size_t size, UINT mipLevels, D3DFORMAT format, D3DCOLOR colorKey) {
  Direct3DTexture8* texture = nullptr;
  D3DXIMAGE_INFO info{};
  const HRESULT hr =
      D3DXCreateTextureFromFileInMemoryEx(FuzzDevice(), data, static_cast<UINT>(size), D3DX_DEFAULT, D3DX_DEFAULT,
                                          mipLevels, 0, format, D3DPOOL_MANAGED, D3DX_FILTER_BOX, D3DX_FILTER_BOX,
                                          colorKey, &info, nullptr, &texture);
  if (hr == D3D_OK) {
    if (!texture) std::abort();
    texture->Release();
  } else if (texture) {
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzDevice();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  DecodedImage image;
  std::string error;
  const bool decoded = DecodeImageFile(data, size, image, error);
  D3DXIMAGE_INFO info{};
  if ((D3DXGetImageInfoFromFileInMemory(data, static_cast<UINT>(size), &info) == D3D_OK) != decoded) std::abort();
  if (!decoded) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (image.levels.empty() || info.Width != image.width || info.Height != image.height) std::abort();
  // Uploading large images only costs time; the readers above saw them whole.
  if (!FuzzDevice() || size_t(image.width) * image.height > 128 * 128) return 0;
  MakeTexture(data, size, D3DX_DEFAULT, D3DFMT_UNKNOWN, 0);
  MakeTexture(data, size, 1, D3DFMT_A8R8G8B8, 0xFF000000u);
  MakeTexture(data, size, 0, D3DFMT_R5G6B5, 0);
  MakeTexture(data, size, 2, D3DFMT_X8R8G8B8, 0xFFFF00FFu);
  return 0;
}
