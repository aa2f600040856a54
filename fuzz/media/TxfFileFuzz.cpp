// TXF float images. The first byte chooses the caller's extra buffer (none,
// or 1 to 255 bytes); the rest is the file. A file read must give a bitmap
// its header describes; one refused must leave the bitmap empty. A file
// read is written and read again to the same texels.

#include "FuzzTarget.h"

#include "game/engine3d/lightmap/BmpFlt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 18)) return 0;
  FuzzWorkFolder folder;
  WriteFuzzFile("input.txf", data + 1, size - 1);
  const int extraSize = data[0];
  std::vector<char> extra(static_cast<size_t>(extraSize) + 1);
  CBmpFlt bitmap;
  if (bitmap.Load("input.txf", extraSize ? extra.data() : nullptr, extraSize) != 0) {
    if (!bitmap.Empty()) std::abort();
    return 0;
  }
  if (bitmap.Empty() || static_cast<size_t>(bitmap.ancho) * bitmap.alto * 16 + 32 > size - 1) std::abort();
  if (bitmap.Save("copy.txf", TXF_OVERWRITE, extra.data(), extraSize) != 0) std::abort();
  CBmpFlt copy;
  if (copy.Load("copy.txf", nullptr, 0) != 0 || copy.ancho != bitmap.ancho || copy.alto != bitmap.alto ||
      std::memcmp(copy.img, bitmap.img, static_cast<size_t>(bitmap.ancho) * bitmap.alto * sizeof(TexelF)) != 0)
    std::abort();
  std::remove("copy.txf");
  return 0;
}
