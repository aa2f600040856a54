/*
 * Answers layout questions about Direct3D surface formats and vertex codes, and converts pixels
 * between those layouts and 32-bit 0xAARRGGBB values. Compressed images are decoded block by
 * block, A8R8G8B8 is copied a row at a time, and the other formats go pixel by pixel through a
 * pair of switch-based helpers. Sizes follow either bytes per pixel or bytes per 4 x 4 block, and
 * a pixel size of 0 marks a format that has none. No state is kept, and callers supply buffers
 * large enough for the result.
 */
#include "platform/device/SurfaceFormats.h"

#include "platform/device/Device.h"

#include <cstring>

bool IsCompressedFormat(D3DFORMAT format) {
  return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

bool IsDepthFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D15S1:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D32:
      return true;
    default:
      return false;
  }
}

UINT StencilBitsOf(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_D24S8: return 8;
    case D3DFMT_D24X4S4: return 4;
    case D3DFMT_D15S1: return 1;
    default: return 0;
  }
}

// The 0 for compressed and unlisted formats is a signal as well as a size: IsTextureFormat and
// ConvertFromBGRA8 both test for it, so a format added here also becomes a texture format unless
// IsDepthFormat lists it.
UINT FormatBytesPerPixel(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D32:
      return 4;
    case D3DFMT_R8G8B8:
      return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
    case D3DFMT_D16:
    case D3DFMT_D15S1:
      return 2;
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_P8:
      return 1;
    default:
      return 0;
  }
}

bool IsTextureFormat(D3DFORMAT format) {
  return IsCompressedFormat(format) || (FormatBytesPerPixel(format) > 0 && !IsDepthFormat(format));
}

// For compressed formats this is the length of a row of blocks, not of pixels, with a partial
// block counted whole: a DXT1 row 5 pixels wide takes (5 + 3) / 4 = 2 blocks, 16 bytes.
// Uncompressed rows get no padding.
UINT SurfacePitch(D3DFORMAT format, UINT width) {
  if (format == D3DFMT_DXT1) return ((width + 3) / 4) * 8;
  if (IsCompressedFormat(format)) return ((width + 3) / 4) * 16;
  return width * FormatBytesPerPixel(format);
}

UINT SurfaceByteSize(D3DFORMAT format, UINT width, UINT height) {
  // The height is counted in rows of blocks to match the pitch, so a 5 x 5 DXT1 image is 16 * 2 =
  // 32 bytes.
  if (IsCompressedFormat(format)) return SurfacePitch(format, width) * ((height + 3) / 4);
  return SurfacePitch(format, width) * height;
}

UINT FvfVertexSize(DWORD fvf) {
  UINT size = 0;
  // The position kinds exclude one another and share a masked field, hence a switch and not bit
  // tests. Each step from XYZB1 to XYZB5 adds 4 bytes to the 12 of the plain position.
  switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: size = 12; break;
    case D3DFVF_XYZRHW: size = 16; break;
    case D3DFVF_XYZB1: size = 16; break;
    case D3DFVF_XYZB2: size = 20; break;
    case D3DFVF_XYZB3: size = 24; break;
    case D3DFVF_XYZB4: size = 28; break;
    case D3DFVF_XYZB5: size = 32; break;
    default: break;
  }
  if (fvf & D3DFVF_NORMAL) size += 12;
  if (fvf & D3DFVF_PSIZE) size += 4;
  if (fvf & D3DFVF_DIFFUSE) size += 4;
  if (fvf & D3DFVF_SPECULAR) size += 4;
  int sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  for (int i = 0; i < sets; ++i) size += 4 * FvfTexCoordFloats(fvf, i);
  return size;
}

namespace {

// Works for fields of 4 to 8 bits, since one repeat must fill the low bits. With 5 bits, 31 gives
// 248 | 7 = 255 and 16 gives 128 | 4 = 132.
inline uint32_t Expand(uint32_t value, int bits) {
  // Replicates the top bits so that full scale stays full scale.
  uint32_t v = value << (8 - bits);
  return v | (v >> bits);
}

inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

uint32_t PixelToArgb(D3DFORMAT format, const BYTE* p) {
  switch (format) {
    case D3DFMT_A8R8G8B8: return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
    case D3DFMT_X8R8G8B8: return p[0] | (p[1] << 8) | (p[2] << 16) | 0xFF000000u;
    case D3DFMT_R8G8B8: return p[0] | (p[1] << 8) | (p[2] << 16) | 0xFF000000u;
    case D3DFMT_R5G6B5: {
      uint32_t v = p[0] | (p[1] << 8);
      return Pack(255, Expand(v >> 11, 5), Expand((v >> 5) & 63, 6), Expand(v & 31, 5));
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
      uint32_t v = p[0] | (p[1] << 8);
      // The conditional binds more loosely than ||, so this reads as (X1R5G5B5 or top bit set) ?
      // 255 : 0.
      uint32_t a = format == D3DFMT_X1R5G5B5 || (v & 0x8000) ? 255 : 0;
      return Pack(a, Expand((v >> 10) & 31, 5), Expand((v >> 5) & 31, 5), Expand(v & 31, 5));
    }
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: {
      uint32_t v = p[0] | (p[1] << 8);
      uint32_t a = format == D3DFMT_X4R4G4B4 ? 255 : Expand(v >> 12, 4);
      return Pack(a, Expand((v >> 8) & 15, 4), Expand((v >> 4) & 15, 4), Expand(v & 15, 4));
    }
    case D3DFMT_A8: return Pack(p[0], 0, 0, 0);
    case D3DFMT_L8:
    case D3DFMT_P8: return Pack(255, p[0], p[0], p[0]);
    case D3DFMT_A8L8: return Pack(p[1], p[0], p[0], p[0]);
    case D3DFMT_V8U8: return Pack(255, 0, p[1], p[0]);
    // Formats without a case, such as L6V5U5, come out as 0, which is transparent black.
    default: return 0;
  }
}

// Narrow fields drop their low bits without rounding. A value widened by Expand therefore returns
// to the same field: 16 became 132, and 132 >> 3 is 16 again.
void ArgbToPixel(D3DFORMAT format, uint32_t c, BYTE* p) {
  uint32_t a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  uint32_t v = 0;
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      std::memcpy(p, &c, 4);
      return;
    case D3DFMT_R8G8B8: p[0] = BYTE(b); p[1] = BYTE(g); p[2] = BYTE(r); return;
    case D3DFMT_R5G6B5: v = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3); break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: v = ((a >= 128) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); break;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: v = ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4); break;
    case D3DFMT_A8: p[0] = BYTE(a); return;
    // The weights add up to 256, so the shift by 8 keeps white at 255 and black at 0.
    case D3DFMT_L8: p[0] = BYTE((r * 77 + g * 150 + b * 29) >> 8); return;
    case D3DFMT_A8L8: p[0] = BYTE((r * 77 + g * 150 + b * 29) >> 8); p[1] = BYTE(a); return;
    case D3DFMT_V8U8: p[0] = BYTE(b); p[1] = BYTE(g); return;
    default: return;
  }
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
}

uint32_t Rgb565ToArgb(uint32_t v) { return Pack(255, Expand(v >> 11, 5), Expand((v >> 5) & 63, 6), Expand(v & 31, 5)); }

// Mixes the three colour bytes and leaves the top byte 0 for the caller to fill. Weights should
// add up to div: 255 and 0 mixed 2 to 1 over 3 give 510 / 3 = 170.
uint32_t Mix(uint32_t c0, uint32_t c1, int w0, int w1, int div) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t a = (c0 >> shift) & 255, b = (c1 >> shift) & 255;
    out |= ((a * w0 + b * w1) / div) << shift;
  }
  return out;
}

} // namespace

void DecodeDxtBlock(D3DFORMAT format, const BYTE* block, uint32_t out[16]) {
  // DXT3 and DXT5 blocks hold 8 bytes of alpha ahead of the colour part, while a DXT1 block is the
  // colour part alone.
  const BYTE* colorBlock = format == D3DFMT_DXT1 ? block : block + 8;
  uint32_t c0 = colorBlock[0] | (colorBlock[1] << 8);
  uint32_t c1 = colorBlock[2] | (colorBlock[3] << 8);
  uint32_t colors[4];
  // Alpha is stripped here because it is ORed in per pixel below; leftover bits would make the
  // transparent colour opaque.
  colors[0] = Rgb565ToArgb(c0) & 0xFFFFFF;
  colors[1] = Rgb565ToArgb(c1) & 0xFFFFFF;
  // In DXT1 the order of the two end colours selects the mode, and equal ends mean three colours.
  // The other formats use four colours whatever the order.
  bool fourColors = format != D3DFMT_DXT1 || c0 > c1;
  uint32_t alpha3 = 0xFF000000u;
  if (fourColors) {
    colors[2] = Mix(colors[0], colors[1], 2, 1, 3);
    colors[3] = Mix(colors[0], colors[1], 1, 2, 3);
  } else {
    colors[2] = Mix(colors[0], colors[1], 1, 1, 2);
    colors[3] = 0;
    alpha3 = 0;  // the fourth colour of a three-colour block is transparent black
  }
  uint32_t bits = colorBlock[4] | (colorBlock[5] << 8) | (colorBlock[6] << 16) | (uint32_t(colorBlock[7]) << 24);
  for (int i = 0; i < 16; ++i) {
    uint32_t index = (bits >> (i * 2)) & 3;
    out[i] = colors[index] | (index == 3 ? alpha3 : 0xFF000000u);
  }
  if (format == D3DFMT_DXT3) {
    for (int i = 0; i < 16; ++i) {
      // Two pixels share a byte, the low half first: pixel 5 is the high half of byte 2.
      uint32_t a = (block[i / 2] >> ((i & 1) * 4)) & 15;
      out[i] = (out[i] & 0xFFFFFF) | (Expand(a, 4) << 24);
    }
  } else if (format == D3DFMT_DXT5) {
    uint32_t a[8];
    a[0] = block[0];
    a[1] = block[1];
    if (a[0] > a[1]) {
      // Fills a[2] to a[7] between the ends. With ends 255 and 0, a[2] is 6 * 255 / 7 = 218 and
      // a[7] is 255 / 7 = 36.
      for (int i = 1; i < 7; ++i) a[i + 1] = ((7 - i) * a[0] + i * a[1]) / 7;
    } else {
      for (int i = 1; i < 5; ++i) a[i + 1] = ((5 - i) * a[0] + i * a[1]) / 5;
      a[6] = 0;
      a[7] = 255;
    }
    uint64_t abits = 0;
    // Sixteen 3-bit indices span 48 bits, so each byte is widened before a shift that reaches 40.
    for (int i = 0; i < 6; ++i) abits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) out[i] = (out[i] & 0xFFFFFF) | (a[(abits >> (3 * i)) & 7] << 24);
  }
}

void ConvertToBGRA8(D3DFORMAT format, const BYTE* src, int pitch, UINT width, UINT height, BYTE* dst) {
  if (IsCompressedFormat(format)) {
    UINT blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    for (UINT by = 0; by < (height + 3) / 4; ++by) {
      for (UINT bx = 0; bx < (width + 3) / 4; ++bx) {
        uint32_t px[16];
        DecodeDxtBlock(format, src + by * pitch + bx * blockBytes, px);
        for (UINT i = 0; i < 16; ++i) {
          UINT x = bx * 4 + i % 4, y = by * 4 + i / 4;
          // Blocks at the right and bottom edges may overhang the image. At width 5 the second
          // block writes column 4 and drops columns 5 to 7, which would otherwise spill into the
          // next row.
          if (x < width && y < height) std::memcpy(dst + (size_t(y) * width + x) * 4, &px[i], 4);
        }
      }
    }
    return;
  }
  UINT bpp = FormatBytesPerPixel(format);
  if (format == D3DFMT_A8R8G8B8) {
    // Copied row by row because the source pitch may exceed the width * 4 bytes that a destination
    // row takes.
    for (UINT y = 0; y < height; ++y) std::memcpy(dst + size_t(y) * width * 4, src + size_t(y) * pitch, width * 4);
    return;
  }
  for (UINT y = 0; y < height; ++y) {
    const BYTE* row = src + size_t(y) * pitch;
    BYTE* out = dst + size_t(y) * width * 4;
    for (UINT x = 0; x < width; ++x) {
      uint32_t c = PixelToArgb(format, row + x * bpp);
      std::memcpy(out + x * 4, &c, 4);
    }
  }
}

void ConvertFromBGRA8(D3DFORMAT format, const BYTE* src, UINT width, UINT height, BYTE* dst, int pitch) {
  UINT bpp = FormatBytesPerPixel(format);
  // Compressed and unknown formats leave the destination untouched, and the caller gets no sign of
  // it.
  if (bpp == 0) return;
  if (format == D3DFMT_A8R8G8B8) {
    for (UINT y = 0; y < height; ++y) std::memcpy(dst + size_t(y) * pitch, src + size_t(y) * width * 4, width * 4);
    return;
  }
  for (UINT y = 0; y < height; ++y) {
    const BYTE* row = src + size_t(y) * width * 4;
    BYTE* out = dst + size_t(y) * pitch;
    for (UINT x = 0; x < width; ++x) {
      uint32_t c;
      std::memcpy(&c, row + x * 4, 4);
      ArgbToPixel(format, c, out + x * bpp);
    }
  }
}
