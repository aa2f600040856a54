#pragma once

// Sending texture levels to GL in their own layout where GL reads it (the
// packed 16, 24 and 32-bit colour formats, DXT where GL takes S3TC); P8
// through the device's current palette and the signed bump formats with
// luminance (L6V5U5, X8L8V8U8) and Q8W8V8U8 are expanded on the processor.

#include "platform/device/D3DTypes.h"
#include "platform/device/GLHeaders.h"

#include <vector>

struct GLLevelData {
  GLint internalFormat = GL_RGBA8;
  GLenum format = GL_BGRA;
  GLenum type = GL_UNSIGNED_BYTE;
  const void* pixels = nullptr; // null: storage only
  std::vector<BYTE> storage;
};

// Whether a level of the format must go through ExpandLevelForGL.
bool IsExpandedFormat(D3DFORMAT format);
// Sends one level to the bound GL texture (pixels null: storage only); false
// for formats that go through 32-bit colour instead.
bool UploadSpecialLevel(D3DFORMAT format, UINT level, UINT width, UINT height, const BYTE* pixels,
                        const PALETTEENTRY* palette);
// The GL form of one level (pixels may be null: storage only).
void ExpandLevelForGL(D3DFORMAT format, const BYTE* pixels, UINT width, UINT height, const PALETTEENTRY* palette,
                      GLLevelData& out);
// Writes 0xAARRGGBB colours into pixels of the format, as the helper
// library's surface loads do: signed formats take c - 128 (128 is zero),
// luminance comes from blue, P8 takes the nearest entry of `palette`
// (a grey ramp when null), DXT formats are compressed.
void ColorsToSurface(D3DFORMAT format, const uint32_t* argb, UINT width, UINT height, BYTE* dst, int pitch,
                     const PALETTEENTRY* palette);
