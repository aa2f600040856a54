// The engine's path for one image file: the bitmap readers (BMP, TGA, TEX),
// then a texture object probed and made on the headless device, whatever the
// kind. Each input is written as "t<extension>" in the private work folder.
// One target per extension: the build gives FUZZ_EXTENSION (".bmp", ...).

#include "FuzzDevice.h"
#include "FuzzTarget.h"

#include "game/engine3d/texture/Bmp.h"
#include "game/engine3d/texture/Textura.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzDevice();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  FuzzWorkFolder folder;
  const std::string name = std::string("t") + FUZZ_EXTENSION;
  WriteFuzzFile(name.c_str(), data, size);
  CBMP bitmap;
  if (bitmap.Load(name.c_str()) == 0 && (!bitmap.img || bitmap.ancho <= 0 || bitmap.alto <= 0)) std::abort();
  if (bitmap.img && static_cast<size_t>(bitmap.ancho) * bitmap.alto > 128 * 128) return 0;
  if (FAILED(textures_register(name.c_str(), nullptr, 0))) return 0;
  CTextura* texture = textures_find(name.c_str(), nullptr);
  if (!texture) std::abort();
  if (Direct3DDevice8* device = FuzzDevice()) {
    texture->CreateDeviceTexture(device);
    texture->ReleaseDeviceTexture();
  }
  textures_delete(texture);
  return 0;
}
