/*
 * Moves texture levels from Direct3D layouts to GL and writes 32-bit colours back into those
 * layouts. An upload tries a table of formats GL reads directly, then S3TC blocks, then expansion
 * on the processor, and answers false if none applies so that the caller can convert to 32-bit
 * colour instead. The opposite direction compresses, quantizes or biases colours row by row and
 * leaves the remaining formats to ConvertFromBGRA8. Uploads go to the texture bound at the time
 * and need a current GL context.
 */
#include "platform/device/TextureFormats.h"

#include "platform/device/Device.h"
#include "platform/device/SurfaceFormats.h"

#include <algorithm>
#include <cstring>
#include <squish.h>

namespace {

// A signed field of `bits` bits as a signed byte of full scale.
int8_t SignedToByte(int value, int bits) {
  // The range is made symmetric: for 5 bits max is 15, so -16 is clamped to -15 and both ends
  // reach full scale, -127 and 127. A value of 8 gives 8 * 127 / 15 = 67.
  const int max = (1 << (bits - 1)) - 1;
  value = std::clamp(value, -max, max);
  return static_cast<int8_t>(value * 127 / max);
}
// The value must have no bits above the field. With 5 bits, 31 becomes (31 ^ 16) - 16 = -1, and 16
// becomes 0 - 16 = -16.
int SignExtend(unsigned value, int bits) {
  const unsigned sign = 1u << (bits - 1);
  return static_cast<int>((value ^ sign)) - static_cast<int>(sign);
}
// Maps 0..max onto the non-negative half of a signed byte, where 127 stands for 1.0. With max 63,
// 63 gives 127 and 32 gives 64.
BYTE UnsignedToSnormByte(unsigned value, unsigned max) { return static_cast<BYTE>(value * 127 / max); }

// The flags byte of a palette entry serves as its alpha.
uint32_t PaletteColor(const PALETTEENTRY& e) {
  return (uint32_t(e.peFlags) << 24) | (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
}

// A full search by squared distance, in which alpha weighs as much as a colour channel. On a tie
// the lowest index wins, because a later entry must be strictly nearer. A palette must hold 256
// entries.
BYTE NearestPaletteIndex(uint32_t c, const PALETTEENTRY* palette) {
  const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255, a = c >> 24;
  if (!palette) return static_cast<BYTE>((r * 77 + g * 150 + b * 29) >> 8);
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 256; ++i) {
    const PALETTEENTRY& e = palette[i];
    const long d = long(e.peRed - r) * (e.peRed - r) + long(e.peGreen - g) * (e.peGreen - g) +
                   long(e.peBlue - b) * (e.peBlue - b) + long(e.peFlags - a) * (e.peFlags - a);
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return static_cast<BYTE>(best);
}

// Block by block on the calling thread: the library's whole-image call hands
// the rows to a thread team whose idle threads spin, which on a busy machine
// costs ten times the compression itself.
void CompressDxt(D3DFORMAT format, const uint32_t* argb, UINT width, UINT height, BYTE* dst, int pitch) {
  const int flags = (format == D3DFMT_DXT1 ? squish::kDxt1 : format == D3DFMT_DXT3 ? squish::kDxt3 : squish::kDxt5) |
                    squish::kColourClusterFit;
  const UINT blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
  for (UINT by = 0; by < height; by += 4) {
    // The pitch is the distance between rows of blocks, so it is applied once for four pixel rows.
    BYTE* block = dst + size_t(by / 4) * size_t(pitch);
    for (UINT bx = 0; bx < width; bx += 4, block += blockBytes) {
      BYTE rgba[16 * 4] = {};
      // One bit per pixel that lies inside the image; squish leaves the others out of the fit. A 2
      // x 2 image sets bits 0, 1, 4 and 5, which is 0x33, so the zero padding does not darken the
      // block.
      int mask = 0;
      for (UINT y = 0; y < 4 && by + y < height; ++y)
        for (UINT x = 0; x < 4 && bx + x < width; ++x) {
          const uint32_t c = argb[size_t(by + y) * width + bx + x];
          BYTE* p = rgba + (y * 4 + x) * 4;
          // squish takes bytes in the order red, green, blue, alpha, unlike the packed input.
          p[0] = BYTE(c >> 16);
          p[1] = BYTE(c >> 8);
          p[2] = BYTE(c);
          p[3] = BYTE(c >> 24);
          mask |= 1 << (y * 4 + x);
        }
      squish::CompressMasked(rgba, mask, block, flags);
    }
  }
}

} // namespace

bool IsExpandedFormat(D3DFORMAT format) {
  return format == D3DFMT_P8 || format == D3DFMT_L6V5U5 || format == D3DFMT_X8L8V8U8 || format == D3DFMT_Q8W8V8U8;
}

void ExpandLevelForGL(D3DFORMAT format, const BYTE* pixels, UINT width, UINT height, const PALETTEENTRY* palette,
                      GLLevelData& out) {
  const size_t count = size_t(width) * height;
  if (format == D3DFMT_P8) {
    out.internalFormat = GL_RGBA8;
    out.format = GL_BGRA;
    out.type = GL_UNSIGNED_BYTE;
    if (!pixels) return;
    out.storage.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
      // Without a palette the index is repeated in all three colours: index 16 becomes 0xFF101010.
      const uint32_t c = palette ? PaletteColor(palette[pixels[i]]) : 0xFF000000u | pixels[i] * 0x010101u;
      std::memcpy(&out.storage[i * 4], &c, 4);
    }
    out.pixels = out.storage.data();
    return;
  }
  // Signed bump formats: red U, green V, blue luminance or W, alpha Q.
  out.internalFormat = GL_RGBA8_SNORM;
  out.format = GL_RGBA;
  out.type = GL_BYTE;
  if (!pixels) return;
  out.storage.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    BYTE* o = &out.storage[i * 4];
    if (format == D3DFMT_L6V5U5) {
      const unsigned v = pixels[i * 2] | (pixels[i * 2 + 1] << 8);
      o[0] = BYTE(SignedToByte(SignExtend(v & 31, 5), 5));
      o[1] = BYTE(SignedToByte(SignExtend((v >> 5) & 31, 5), 5));
      o[2] = UnsignedToSnormByte(v >> 10, 63);
      // The format has no Q, so alpha gets 127, which is 1.0 in a signed normalized texture.
      o[3] = 127;
    } else if (format == D3DFMT_X8L8V8U8) {
      const BYTE* p = pixels + i * 4;
      o[0] = p[0];
      o[1] = p[1];
      o[2] = UnsignedToSnormByte(p[2], 255);
      o[3] = 127;
    } else {
      // Q8W8V8U8 already holds four signed bytes in the order U, V, W, Q.
      std::memcpy(o, pixels + i * 4, 4);
    }
  }
  out.pixels = out.storage.data();
}

namespace {

bool GLTakesS3tc() {
  // The extension list is searched once and the answer kept for the whole run, so the first call
  // needs a current GL context and later contexts share its answer.
  static const bool s3tc = [] {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
      const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
      if (name && std::strcmp(name, "GL_EXT_texture_compression_s3tc") == 0) return true;
    }
    return false;
  }();
  return s3tc;
}

// Colour formats GL reads as they are stored: no conversion on the processor.
struct PackedGLFormat {
  D3DFORMAT format;
  GLint internalFormat;
  GLenum glFormat, type;
};
// The X formats get internal formats without alpha, so their unused bits are dropped and GL
// samples alpha as 1.
constexpr PackedGLFormat kPackedFormats[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE},
    {D3DFMT_X8R8G8B8, GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE},
    {D3DFMT_R8G8B8, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE},
    {D3DFMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {D3DFMT_A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {D3DFMT_X4R4G4B4, GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {D3DFMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {D3DFMT_X1R5G5B5, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
};

GLenum S3tcFormat(D3DFORMAT format) {
  // The RGBA variant keeps the transparent fourth colour of three-colour blocks. Formats other
  // than DXT1 and DXT3 fall through to DXT5, so test IsCompressedFormat first.
  if (format == D3DFMT_DXT1) return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
  return format == D3DFMT_DXT3 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
}

} // namespace

bool UploadSpecialLevel(D3DFORMAT format, UINT level, UINT width, UINT height, const BYTE* pixels,
                        const PALETTEENTRY* palette) {
  for (const PackedGLFormat& p : kPackedFormats) {
    if (p.format != format) continue;
    // GL steps between rows by the unpack alignment in force, which is not set here. With an
    // alignment of 4, a row of three R5G6B5 pixels spans 8 bytes, not 6, and the source must
    // match.
    glTexImage2D(GL_TEXTURE_2D, GLint(level), p.internalFormat, GLsizei(width), GLsizei(height), 0, p.glFormat, p.type,
                 pixels);
    return true;
  }
  if (IsCompressedFormat(format)) {
    if (!GLTakesS3tc()) return false;
    // Every level of a compressed texture keeps the compressed form, also
    // before its pixels arrive.
    const UINT bytes = SurfaceByteSize(format, width, height);
    std::vector<BYTE> zeros;
    if (!pixels) zeros.assign(bytes, 0);
    glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), S3tcFormat(format), GLsizei(width), GLsizei(height), 0,
                           GLsizei(bytes), pixels ? pixels : zeros.data());
    return true;
  }
  if (!IsExpandedFormat(format)) return false;
  // Owns the expanded pixels, so it has to live until glTexImage2D has copied them.
  GLLevelData data;
  ExpandLevelForGL(format, pixels, width, height, palette, data);
  glTexImage2D(GL_TEXTURE_2D, GLint(level), data.internalFormat, GLsizei(width), GLsizei(height), 0, data.format,
               data.type, data.pixels);
  return true;
}

void ColorsToSurface(D3DFORMAT format, const uint32_t* argb, UINT width, UINT height, BYTE* dst, int pitch,
                     const PALETTEENTRY* palette) {
  if (IsCompressedFormat(format)) {
    CompressDxt(format, argb, width, height, dst, pitch);
    return;
  }
  // Moves the zero point from 128 to 0: bytes 0, 128 and 255 become -128, 0 and 127.
  auto biased = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 255) - 128; };
  for (UINT y = 0; y < height; ++y) {
    const uint32_t* in = argb + size_t(y) * width;
    BYTE* row = dst + size_t(y) * pitch;
    switch (format) {
    case D3DFMT_R5G6B5:
      for (UINT x = 0; x < width; ++x) {
        const uint32_t c = in[x];
        // Each shift brings a channel's top bits to their place, and the masks cut off the rest.
        // 0xFFFF8000 gives 0xF800 | 0x0400 = 0xFC00.
        const uint16_t v = uint16_t(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
        std::memcpy(row + x * 2, &v, 2);
      }
      break;
    case D3DFMT_A4R4G4B4:
      for (UINT x = 0; x < width; ++x) {
        const uint32_t c = in[x];
        const uint16_t v =
            uint16_t(((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) | ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F));
        std::memcpy(row + x * 2, &v, 2);
      }
      break;
    case D3DFMT_P8:
      for (UINT x = 0; x < width; ++x) row[x] = NearestPaletteIndex(in[x], palette);
      break;
    case D3DFMT_V8U8:
      for (UINT x = 0; x < width; ++x) {
        row[x * 2] = BYTE(biased(in[x], 16));
        row[x * 2 + 1] = BYTE(biased(in[x], 8));
      }
      break;
    case D3DFMT_L6V5U5:
      for (UINT x = 0; x < width; ++x) {
        // The shift keeps the sign and the mask then cuts to 5 bits: -128 becomes -16, stored as
        // 16, and 127 becomes 15. SignExtend undoes this on upload.
        const unsigned u = unsigned(biased(in[x], 16) >> 3) & 31, v = unsigned(biased(in[x], 8) >> 3) & 31;
        const unsigned l = (in[x] & 255) >> 2;
        const unsigned p = u | (v << 5) | (l << 10);
        row[x * 2] = BYTE(p);
        row[x * 2 + 1] = BYTE(p >> 8);
      }
      break;
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
      for (UINT x = 0; x < width; ++x) {
        BYTE* o = row + x * 4;
        o[0] = BYTE(biased(in[x], 16));
        o[1] = BYTE(biased(in[x], 8));
        if (format == D3DFMT_X8L8V8U8) {
          // Luminance is unsigned, so blue is stored without the bias that W gets below.
          o[2] = BYTE(in[x]);
          o[3] = 255;
        } else {
          o[2] = BYTE(biased(in[x], 0));
          o[3] = BYTE(biased(in[x], 24));
        }
      }
      break;
    default:
      // Passed on as an image one row high, which leaves the stepping by pitch to this loop.
      ConvertFromBGRA8(format, reinterpret_cast<const BYTE*>(in), width, 1, row, pitch);
      break;
    }
  }
}
