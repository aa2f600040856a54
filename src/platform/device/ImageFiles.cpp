/*
 * Turns DDS, TGA or PNG bytes in memory into a DecodedImage. DecodeImageFile picks a reader by the
 * leading bytes, and the DDS and TGA readers check sizes against the data before they copy. DDS
 * levels are taken as stored, whereas TGA pixels are unpacked, put top row first and widened where
 * needed, and PNG goes through libpng's simplified API. A refusal returns false with a text in
 * error; out may already have been reset by then, so its contents mean nothing.
 */
#include "platform/device/ImageFiles.h"

#include "platform/device/Device.h"
#include "platform/device/SurfaceFormats.h"

#include <algorithm>
#include <cstring>
#include <png.h>

namespace {

// The top byte is widened to unsigned first, because shifting a promoted int left by 24 could run
// into its sign bit.
uint32_t Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint32_t Le16(const BYTE* p) { return p[0] | (p[1] << 8); }

bool Fail(std::string& error, const char* text) {
  error = text;
  return false;
}

// DDS header fields (offsets after the four-byte magic).
constexpr size_t kDdsHeaderSize = 124;
constexpr uint32_t kDdsMipCountFlag = 0x20000;
constexpr uint32_t kPfAlphaPixels = 0x1, kPfAlphaOnly = 0x2, kPfFourCC = 0x4, kPfRgb = 0x40, kPfLuminance = 0x20000;

// Matches the bit count and channel masks exactly, so a layout with other masks, such as red in
// the low byte of 32 bits, gives D3DFMT_UNKNOWN and the file is refused. The alpha variant of an
// RGB layout needs both the alpha flag and a non-zero alpha mask; otherwise the X format is
// chosen.
D3DFORMAT DdsFormat(const BYTE* pf) {
  uint32_t flags = Le32(pf + 4), fourCC = Le32(pf + 8), bits = Le32(pf + 12);
  uint32_t r = Le32(pf + 16), g = Le32(pf + 20), b = Le32(pf + 24), a = Le32(pf + 28);
  if (flags & kPfFourCC) {
    if (fourCC == D3DFMT_DXT1 || fourCC == D3DFMT_DXT3 || fourCC == D3DFMT_DXT5) return D3DFORMAT(fourCC);
    return D3DFMT_UNKNOWN;
  }
  bool alpha = (flags & kPfAlphaPixels) != 0;
  if (flags & kPfRgb) {
    if (bits == 32 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF) return alpha && a ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    if (bits == 24 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF) return D3DFMT_R8G8B8;
    if (bits == 16 && r == 0xF800 && g == 0x7E0 && b == 0x1F) return D3DFMT_R5G6B5;
    if (bits == 16 && r == 0x7C00 && g == 0x3E0 && b == 0x1F) return alpha && a ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
    if (bits == 16 && r == 0xF00 && g == 0xF0 && b == 0xF) return alpha && a ? D3DFMT_A4R4G4B4 : D3DFMT_X4R4G4B4;
    return D3DFMT_UNKNOWN;
  }
  if ((flags & kPfLuminance) && bits == 8) return D3DFMT_L8;
  if ((flags & kPfLuminance) && bits == 16 && alpha) return D3DFMT_A8L8;
  if ((flags & kPfAlphaOnly) && bits == 8) return D3DFMT_A8;
  if (bits == 16 && r == 0xFF && g == 0xFF00 && !(flags & kPfRgb)) return D3DFMT_V8U8;
  return D3DFMT_UNKNOWN;
}

} // namespace

bool DecodeDds(const BYTE* data, size_t size, DecodedImage& out, std::string& error) {
  if (size < 4 + kDdsHeaderSize || std::memcmp(data, "DDS ", 4) != 0) return Fail(error, "not a DDS file");
  const BYTE* h = data + 4;
  if (Le32(h) != kDdsHeaderSize) return Fail(error, "bad DDS header size");
  uint32_t flags = Le32(h + 4);
  UINT height = Le32(h + 8), width = Le32(h + 12);
  // A flagged count of 0 still means one level.
  UINT mips = (flags & kDdsMipCountFlag) ? std::max<UINT>(1, Le32(h + 24)) : 1;
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide)
    return Fail(error, "bad DDS image size");
  D3DFORMAT format = DdsFormat(h + 72);
  if (format == D3DFMT_UNKNOWN) return Fail(error, "unsupported DDS pixel format");
  const BYTE* p = data + 4 + kDdsHeaderSize;
  size_t left = size - 4 - kDdsHeaderSize;
  out = DecodedImage();
  out.format = format;
  out.width = width;
  out.height = height;
  // With sides up to 16384 a full chain has 15 levels and ends at the 1 x 1 break, so an inflated
  // count in the header cannot keep the loop going.
  for (UINT level = 0; level < mips && level < 16; ++level) {
    UINT w = std::max(1u, width >> level), h2 = std::max(1u, height >> level);
    size_t bytes = SurfaceByteSize(format, w, h2);
    if (bytes > left) {
      if (level == 0) return Fail(error, "truncated DDS file");
      break;  // missing smaller levels: keep what is there
    }
    out.levels.emplace_back(p, p + bytes);
    p += bytes;
    left -= bytes;
    if (w == 1 && h2 == 1) break;
  }
  return true;
}

bool DecodeTga(const BYTE* data, size_t size, DecodedImage& out, std::string& error) {
  if (size < 18) return Fail(error, "truncated TGA header");
  UINT idLength = data[0], colorMapType = data[1], type = data[2];
  UINT mapLength = Le16(data + 5), mapBits = data[7];
  UINT width = Le16(data + 12), height = Le16(data + 14), depth = data[16], descriptor = data[17];
  bool rle = type == 10 || type == 11;
  bool grey = type == 3 || type == 11;
  if (type != 2 && type != 3 && type != 10 && type != 11) return Fail(error, "unsupported TGA image type");
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide)
    return Fail(error, "bad TGA image size");
  if (grey ? depth != 8 : (depth != 16 && depth != 24 && depth != 32)) return Fail(error, "unsupported TGA depth");
  // Pixel data starts after the header, the id field and any colour map, which is skipped. Map
  // entries round up to whole bytes: 256 entries of 15 bits take 256 * 2 = 512 bytes.
  size_t offset = 18 + idLength + (colorMapType ? size_t(mapLength) * ((mapBits + 7) / 8) : 0);
  if (offset > size) return Fail(error, "truncated TGA file");
  UINT bpp = depth / 8;
  size_t pixels = size_t(width) * height;
  // A run packet gives at most 128 pixels for bpp + 1 bytes: refuse sizes the
  // data cannot hold before allocating anything.
  size_t available = size - offset;
  if (rle ? pixels / 128 > available : pixels * bpp > available) return Fail(error, "truncated TGA file");
  std::vector<BYTE> raw(pixels * bpp);
  const BYTE* p = data + offset;
  const BYTE* end = data + size;
  if (!rle) {
    if (size_t(end - p) < raw.size()) return Fail(error, "truncated TGA file");
    std::memcpy(raw.data(), p, raw.size());
  } else {
    size_t done = 0;
    while (done < pixels) {
      if (p >= end) return Fail(error, "truncated TGA file");
      BYTE head = *p++;
      // The low seven bits hold the packet length less one: 0x83 is a run of 4 equal pixels, 0x03
      // is 4 pixels stored one by one.
      size_t count = (head & 0x7F) + 1;
      // Keeps the writes below inside raw, whose size was fixed from the header.
      if (count > pixels - done) return Fail(error, "bad TGA run");
      if (head & 0x80) {
        if (size_t(end - p) < bpp) return Fail(error, "truncated TGA file");
        for (size_t i = 0; i < count; ++i) std::memcpy(&raw[(done + i) * bpp], p, bpp);
        p += bpp;
      } else {
        if (size_t(end - p) < count * bpp) return Fail(error, "truncated TGA file");
        std::memcpy(&raw[done * bpp], p, count * bpp);
        p += count * bpp;
      }
      done += count;
    }
  }
  out = DecodedImage();
  out.width = width;
  out.height = height;
  // The low four descriptor bits count the alpha bits per pixel; with none, the spare bits of a 16
  // or 32 bit pixel are not treated as alpha.
  bool alpha = (descriptor & 0x0F) != 0;
  switch (depth) {
    case 8: out.format = D3DFMT_L8; break;
    case 16: out.format = alpha ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5; break;
    default: out.format = depth == 32 && alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8; break;
  }
  UINT outBpp = FormatBytesPerPixel(out.format);
  std::vector<BYTE> image(pixels * outBpp);
  bool topFirst = (descriptor & 0x20) != 0;
  for (UINT y = 0; y < height; ++y) {
    // Without the top-first bit, rows are stored bottom up: for height 4, output row 0 comes from
    // source row 3.
    UINT srcRow = topFirst ? y : height - 1 - y;
    for (UINT x = 0; x < width; ++x) {
      const BYTE* s = &raw[(size_t(srcRow) * width + x) * bpp];
      BYTE* d = &image[(size_t(y) * width + x) * outBpp];
      if (depth == 24) {
        // 24-bit pixels get a four-byte output format above, so each one grows by a byte, filled
        // as opaque.
        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
      } else {
        std::memcpy(d, s, bpp);
      }
    }
  }
  out.levels.push_back(std::move(image));
  return true;
}

bool DecodePng(const BYTE* data, size_t size, DecodedImage& out, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return Fail(error, "bad PNG file");
  if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide) {
    // The begin call allocated reader state that png_image_finish_read would have released, so
    // leaving early has to free it.
    png_image_free(&image);
    return Fail(error, "bad PNG image size");
  }
  // Must be read before the next line overwrites format with the layout wanted from libpng.
  bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // Blue first in memory is how the 32-bit D3D formats lie on a little-endian machine.
  image.format = PNG_FORMAT_BGRA;
  std::vector<BYTE> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  out = DecodedImage();
  out.format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  out.width = image.width;
  out.height = image.height;
  out.levels.push_back(std::move(pixels));
  return true;
}

bool DecodeImageFile(const void* data, size_t size, DecodedImage& out, std::string& error) {
  const BYTE* bytes = static_cast<const BYTE*>(data);
  if (!bytes || size == 0) return Fail(error, "empty image file");
  if (size >= 4 && std::memcmp(bytes, "DDS ", 4) == 0) return DecodeDds(bytes, size, out, error);
  static const BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(bytes, kPngSignature, 8) == 0) return DecodePng(bytes, size, out, error);
  return DecodeTga(bytes, size, out, error);
}
