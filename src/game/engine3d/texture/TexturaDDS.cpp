// The DDS copy of a bitmap texture, written beside it into the folder "_dds":
// every mipmap level box-resampled from the image, compressed to DXT1, DXT3
// or DXT5 and joined into one file.

#include "game/engine3d/texture/Textura.h"

#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/texture/Bmp.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/global/GVar.h"
#include "platform/Paths.h"
#include "platform/device/TextureFormats.h"

#include <cstring>
#include <string>
#include <vector>

// Turns one bitmap into a complete DDS file in memory and writes it only when all levels are
// ready. After the checks on settings, texture options and size, a loop resamples, adjusts and
// compresses one level at a time and appends its blocks to a growing body, largest first. The
// header is built last, because it needs the number of levels and the byte size of the first one.
// Nothing is returned to the caller: a refused size or a failed write shows only in the log.
extern GVarInt gvBuildDDS, gvBumpDDS, gvSaveDXT5;

namespace {

// A power of two has a single bit set, so v & (v - 1) clears it to zero: 64 & 63 is 0, but 96 & 95
// is 64. Zero would pass that test too, hence v > 0.
bool IsPower2(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Appends the lowest byte first, the order DDS files use, whatever the byte order of the machine.
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 255);
}

// The bump form for compression: red and green squeezed into 0..120.
void ConvertBumpForCompression(CBMP& bmp) {
  // Drops the bottom 64 steps and caps the top: 64 gives 0, 128 gives 64, 183 gives 119 and 184 or
  // more gives 120.
  auto f = [](unsigned x) { return x <= 64 ? 0u : x <= 183 ? x - 64 : 120u; };
  const size_t count = static_cast<size_t>(bmp.ancho) * bmp.alto;
  for (size_t i = 0; i < count; ++i) {
    const unsigned r = f(bmp.img[i] & 255), g = f((bmp.img[i] >> 8) & 255);
    bmp.img[i] = bmp_rgba(r, g, r, 0);
  }
}

// Four magic bytes and 31 values of 32 bits make 128 bytes. The order and number of the Put32
// calls are the file layout, so the zero fields must stay. The mipmap flags are set only when
// there is more than one level.
std::string DdsHeader(int width, int height, int levels, D3DFORMAT format, uint32_t firstLevelBytes) {
  std::string h = "DDS ";
  const bool mips = levels > 1;
  Put32(h, 124);
  Put32(h, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000 | (mips ? 0x20000 : 0));
  Put32(h, static_cast<uint32_t>(height));
  Put32(h, static_cast<uint32_t>(width));
  Put32(h, firstLevelBytes);
  Put32(h, 0);
  Put32(h, static_cast<uint32_t>(levels));
  for (int i = 0; i < 11; ++i) Put32(h, 0);
  Put32(h, 32);
  Put32(h, 0x4);
  // D3DFMT_DXT1, DXT3 and DXT5 are numerically their own FourCC codes, so the format goes in
  // unchanged.
  Put32(h, static_cast<uint32_t>(format));
  for (int i = 0; i < 5; ++i) Put32(h, 0);
  Put32(h, 0x1000 | (mips ? 0x400000 | 0x8 : 0));
  for (int i = 0; i < 4; ++i) Put32(h, 0);
  return h;
}

} // namespace

void SaveCBitmapDDS(CTextura* texture, const CBMP* bitmap, int firstLevel) {
  if (!gvBuildDDS || !texture || !bitmap || !bitmap->img) return;
  if (!(texture->options & TEXOPT_MAY_BUILD_DDS) || (texture->options & (TEXOPT_LIGHTMAP | TEXOPT_NEVER_DDS))) return;
  if (texture->bump && !gvBumpDDS) return;
  char folder[MAX_RUTA];
  path_template(folder, texture->m_strName, "&U&D_dds");
  if (!path_check_folder(folder)) return;
  const char* opacity = texture->m_opcName[0] ? texture->m_opcName : nullptr;
  eng_debug_printf("\nSaveDDS: %s [opac:%s]\n", texture->m_strName, opacity ? opacity : "none");
  const bool alpha = texture->alpha != 0;
  // Without alpha DXT1 is enough at 8 bytes a block; the two alpha formats take 16.
  const D3DFORMAT format = !alpha ? D3DFMT_DXT1 : gvSaveDXT5 ? D3DFMT_DXT5 : D3DFMT_DXT3;
  const int width = bitmap->ancho, height = bitmap->alto;
  // The compressor works on whole blocks of power-of-two chains: other sizes
  // are refused with a logged error instead of ending the program.
  if (!IsPower2(width) || !IsPower2(height)) {
    CEngineLog::Error("SaveCBitmapDDS: size is not a power of two: %d x %d '%s'", width, height, texture->m_strName);
    return;
  }
  std::string body;
  int levels = 0;
  uint32_t firstBytes = 0;
  std::vector<uint32_t> argb;
  std::vector<BYTE> blocks;
  // The loop ends at width 1, while a height that reaches 0 first is held at 1: 8x2 gives 8x2,
  // 4x1, 2x1 and 1x1.
  for (int w = width >> firstLevel, h = height >> firstLevel, level = firstLevel; w >= 1; ++level) {
    if (h < 1) h = 1;
    CBMP image;
    if (!image.Create(w, h)) return;
    // Each level starts again from the full image, so sharpening and the bump conversion do not
    // pile up from level to level.
    image.CopyChannels(bitmap, 15);
    // level counts from the full-size image, so with firstLevel 1 even the first level written is
    // sharpened.
    if (gRenderSettings.sharpen && level > 0) image.Sharpen();
    if (texture->bump) ConvertBumpForCompression(image);
    argb.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < argb.size(); ++i) {
      const uint32_t p = image.img[i];
      // Swaps the lowest and third bytes for the compressor and keeps the other two: 0x11223344
      // becomes 0x11443322.
      argb[i] = (p & 0xFF00FF00u) | ((p & 255) << 16) | ((p >> 16) & 255);
    }
    // Bytes in one row of 4x4 blocks, rounded up so that widths 1 and 2 still fill a block: width
    // 64 in DXT1 gives 16 * 8 = 128.
    const int pitch = ((w + 3) / 4) * (format == D3DFMT_DXT1 ? 8 : 16);
    blocks.assign(static_cast<size_t>(pitch) * ((h + 3) / 4), 0);
    ColorsToSurface(format, argb.data(), static_cast<UINT>(w), static_cast<UINT>(h), blocks.data(), pitch, nullptr);
    if (levels == 0) firstBytes = static_cast<uint32_t>(blocks.size());
    body.append(reinterpret_cast<const char*>(blocks.data()), blocks.size());
    ++levels;
    if (!texture->mipmaps || w == 1) break;
    w /= 2;
    h /= 2;
  }
  // Room for the folder, the name, ".alpha" and ".dds".
  char name[MAX_RUTA], path[MAX_RUTA * 2 + 16];
  path_template(name, texture->m_strName, "&N");
  std::snprintf(path, sizeof path, "%s%s%s.dds", folder, name, opacity ? ".alpha" : "");
  AtomicFileWriter out(path, "wb");
  const std::string header = DdsHeader(width >> firstLevel, height >> firstLevel, levels, format, firstBytes);
  // The chain stops at the first failure, so Commit is reached only after the file has opened and
  // both writes took every byte.
  const bool written = out.File() && std::fwrite(header.data(), 1, header.size(), out.File()) == header.size() &&
                       std::fwrite(body.data(), 1, body.size(), out.File()) == body.size() && out.Commit();
  if (!written) {
    CEngineLog::Error("SaveCBitmapDDS: Could not write to file: '%s'", path);
    return;
  }
  CEngineLog::Info("SaveCBitmapDDS: File saved: '%s' [mip:%d] [opac:%s]", path, levels - 1, opacity ? opacity : "none");
}
