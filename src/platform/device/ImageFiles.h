#pragma once

// Readers of the image files textures are made from: DDS (DXT1/3/5 and
// uncompressed), TGA and PNG. Damaged or truncated files are refused with an
// error text; they never read outside the given bytes.

#include "platform/device/D3DTypes.h"

#include <cstddef>
#include <string>
#include <vector>

struct DecodedImage {
  D3DFORMAT format = D3DFMT_UNKNOWN;
  UINT width = 0, height = 0;
  // Level 0 first; each level in the format's layout, top row first, rows packed.
  std::vector<std::vector<BYTE>> levels;
};

// Largest width or height accepted from a file.
constexpr UINT kMaxImageSide = 16384;

bool DecodeDds(const BYTE* data, size_t size, DecodedImage& out, std::string& error);
bool DecodeTga(const BYTE* data, size_t size, DecodedImage& out, std::string& error);
bool DecodePng(const BYTE* data, size_t size, DecodedImage& out, std::string& error);
// Chooses the reader by the file's signature (TGA has none: it is the fallback).
bool DecodeImageFile(const void* data, size_t size, DecodedImage& out, std::string& error);
