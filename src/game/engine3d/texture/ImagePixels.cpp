/*
 * Turns picture files into plain pixel arrays and writes such an array back as a TGA.
 * LoadArgbImage sends ".bmp" names to the bitmap reader and other names through ReadEngineFile and
 * DecodeImageFile; both ways end in 0xAARRGGBB pixels. LoadIndexImage reads its bytes through the
 * same file layer, but DecodeIndexBmp only checks them and keeps them packed, with an offset and a
 * step that find each row. The public loaders and the writer test the path before they touch the
 * file system.
 */
#include "game/engine3d/texture/ImagePixels.h"

#include "game/engine3d/texture/Bmp.h"
#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/EngineFileText.h"
#include "game/engine3d/util/LittleEndian.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "platform/Paths.h"
#include "platform/device/Device.h"
#include "platform/device/ImageFiles.h"
#include "platform/device/SurfaceFormats.h"

#include <cstring>
#include <strings.h>
#include <utility>

namespace {

bool Refuse(std::string& error, const char* why) {
  error = why;
  return false;
}

bool IsBmpName(const char* path) {
  char extension[MAX_RUTA];
  path_extract(extension, path, PATH_EXTENSION);
  return strcasecmp(extension, ".bmp") == 0;
}

// BMP pictures go through the engine's own bitmap reader, the one their
// textures are made with. They carry no alpha: every pixel is opaque.
bool LoadBmpAsArgb(const char* path, ArgbImage& out, std::string& error) {
  CBMP bmp;
  if (leer_BMP_24(path, &bmp) != 0) return Refuse(error, "missing or not a readable BMP file");
  out.width = bmp.ancho;
  out.height = bmp.alto;
  out.pixels.resize(size_t(out.width) * out.height);
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const uint32_t rgba = bmp.img[i];
    // The bitmap holds red in its low byte, so red and blue change places: 0x00332211 becomes
    // 0xFF112233.
    out.pixels[i] = 0xFF000000u | (rgba & 0xFF) << 16 | (rgba & 0xFF00) | (rgba >> 16 & 0xFF);
  }
  return true;
}

} // namespace

bool LoadArgbImage(const char* path, ArgbImage& out, std::string& error) {
  if (!IsRelativeDataPath(path)) return Refuse(error, "not a path inside the game folder");
  if (IsBmpName(path)) return LoadBmpAsArgb(path, out, error);
  std::string bytes;
  if (!ReadEngineFile(path, bytes)) return Refuse(error, "file not found");
  DecodedImage image;
  if (!DecodeImageFile(bytes.data(), bytes.size(), image, error)) return false;
  out.width = int(image.width);
  out.height = int(image.height);
  // The array gets its full size first, because the conversion writes through a raw pointer. The
  // bytes B, G, R, A read as 0xAARRGGBB on a little-endian machine.
  out.pixels.assign(size_t(out.width) * out.height, 0);
  ConvertToBGRA8(image.format, image.levels[0].data(), int(SurfacePitch(image.format, image.width)), image.width,
                 image.height, reinterpret_cast<BYTE*>(out.pixels.data()));
  return true;
}

bool DecodeIndexBmp(std::string bytes, IndexImage& out, std::string& error) {
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  // 54 bytes are the 14-byte file header plus the 40-byte info header, so the fixed fields read
  // below lie inside the data.
  if (size < 54 || data[0] != 'B' || data[1] != 'M') return Refuse(error, "not a BMP file");
  const uint32_t pixelOffset = Le32(data + 10);
  const uint32_t headerSize = Le32(data + 14);
  if (headerSize < 40 || 14 + size_t(headerSize) > size) return Refuse(error, "unsupported BMP header");
  const int32_t width = int32_t(Le32(data + 18));
  const int32_t rawHeight = int32_t(Le32(data + 22));
  const uint16_t bits = Le16(data + 28);
  const uint32_t compression = Le32(data + 30);
  if (bits != 8 || compression != 0) return Refuse(error, "not an uncompressed 8-bit palette BMP");
  // A negative height marks rows stored top-down. INT32_MIN is refused because negating it would
  // overflow.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return Refuse(error, "bad BMP size");
  const bool topDown = rawHeight < 0;
  const int32_t height = topDown ? -rawHeight : rawHeight;
  if (uint32_t(width) > kMaxImageSide || uint32_t(height) > kMaxImageSide) return Refuse(error, "bad BMP size");
  // Rounds the row up to 4 bytes: width 5 gives 8, width 8 stays 8.
  const size_t stride = (size_t(width) + 3) & ~size_t(3);
  // The offset is tested first, so `size - pixelOffset` cannot wrap below zero.
  if (pixelOffset > size || stride * height > size - pixelOffset) return Refuse(error, "truncated BMP file");
  out.width = width;
  out.height = height;
  // Bottom-up files store the top row last. With offset 100, stride 8 and height 3, topRow is 116
  // and rowStep is -8, so Row(2) starts at 100.
  out.topRow = pixelOffset + (topDown ? 0 : stride * size_t(height - 1));
  out.rowStep = topDown ? ptrdiff_t(stride) : -ptrdiff_t(stride);
  // The move comes last: `data` points into `bytes` and must not be read after it. `out` is
  // written only once the checks have passed.
  out.bytes = std::move(bytes);
  return true;
}

bool LoadIndexImage(const char* path, IndexImage& out, std::string& error) {
  if (!IsRelativeDataPath(path)) return Refuse(error, "not a path inside the game folder");
  std::string bytes;
  if (!ReadEngineFile(path, bytes)) return Refuse(error, "file not found");
  return DecodeIndexBmp(std::move(bytes), out, error);
}

bool SaveTga32(const char* path, const ArgbImage& image) {
  // The TGA header has 16 bits for each side, hence the 0xFFFF limit.
  if (!IsRelativeDataPath(path) || image.width <= 0 || image.height <= 0 || image.width > 0xFFFF ||
      image.height > 0xFFFF)
    return false;
  uint8_t header[18] = {};
  header[2] = 2; // uncompressed true colour
  header[12] = uint8_t(image.width), header[13] = uint8_t(image.width >> 8);
  header[14] = uint8_t(image.height), header[15] = uint8_t(image.height >> 8);
  header[16] = 32;
  header[17] = 0x28; // 8 alpha bits, top row first
  AtomicFileWriter writer(path, "wb");
  if (!writer.File()) return false;
  bool ok = std::fwrite(header, sizeof header, 1, writer.File()) == 1;
  // 0xAARRGGBB in memory order is B, G, R, A: the TGA pixel order.
  ok = ok && std::fwrite(image.pixels.data(), 4, image.pixels.size(), writer.File()) == image.pixels.size();
  // Commit runs only when the header and the pixels were written in full.
  return ok && writer.Commit();
}

bool ImageSiblingPath(char* dest, const char* path, const char* templ) {
  // On refusal `dest` is left unwritten.
  if (std::strlen(path) + std::strlen(templ) >= MAX_RUTA) return false;
  path_template(dest, path, templ);
  return true;
}
