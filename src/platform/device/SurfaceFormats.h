#pragma once

// Pixel layouts of the device's surface formats and their conversion to
// 32-bit BGRA (0xAARRGGBB in memory order), the form the GL textures keep.

#include "platform/device/D3DTypes.h"

bool IsCompressedFormat(D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);
// Stencil bits of a depth format: 8 (D24S8), 4 (D24X4S4), 1 (D15S1) or 0.
// GL keeps every one of them in an 8-bit stencil; the device masks what it
// writes and compares to these bits, so counts wrap as the format's would.
UINT StencilBitsOf(D3DFORMAT format);
// Bytes per pixel of an uncompressed format (0 for compressed or unknown).
UINT FormatBytesPerPixel(D3DFORMAT format);
// Formats that textures and image surfaces may have.
bool IsTextureFormat(D3DFORMAT format);
// Converts width x height pixels of the format (rows of `pitch` bytes) into
// BGRA8 rows of width * 4 bytes. Formats without alpha give alpha 255.
void ConvertToBGRA8(D3DFORMAT format, const BYTE* src, int pitch, UINT width, UINT height, BYTE* dst);
// The other way, for pixels read back from the device into a surface.
void ConvertFromBGRA8(D3DFORMAT format, const BYTE* src, UINT width, UINT height, BYTE* dst, int pitch);
// Decodes one 4 x 4 block of a DXT1/3/5 image into 16 BGRA8 pixels.
void DecodeDxtBlock(D3DFORMAT format, const BYTE* block, uint32_t out[16]);
