#pragma once

// Small image and table files written by tests and benchmarks: palette
// index BMPs, 32-bit TGAs and MST sprite tables; and the screenshots the
// game writes, read back.

#include <cstdint>
#include <string>
#include <vector>

inline void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char(value >> (8 * i)));
}

// An uncompressed 8-bit palette BMP of palette indices, rows top first.
inline std::string IndexBmp(int width, int height, const std::vector<uint8_t>& indices) {
  const int stride = (width + 3) & ~3;
  const uint32_t offset = 14 + 40 + 1024;
  std::string out = "BM";
  PutLe(out, offset + stride * height, 4);
  PutLe(out, 0, 4);
  PutLe(out, offset, 4);
  for (uint32_t v : {40u, uint32_t(width), uint32_t(height)}) PutLe(out, v, 4);
  PutLe(out, 1, 2);
  PutLe(out, 8, 2);
  for (int i = 0; i < 6; ++i) PutLe(out, i == 4 ? 256 : 0, 4);
  out.append(1024, '\0');
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) out.push_back(char(indices[size_t(y) * width + x]));
    out.append(size_t(stride - width), '\0');
  }
  return out;
}

// An uncompressed 32-bit TGA of 0xAARRGGBB pixels, rows top first.
inline std::string Tga32(int width, int height, const std::vector<uint32_t>& pixels) {
  std::string out(18, '\0');
  out[2] = 2;
  out[12] = char(width), out[13] = char(width >> 8);
  out[14] = char(height), out[15] = char(height >> 8);
  out[16] = 32;
  out[17] = 0x28;
  for (uint32_t p : pixels) PutLe(out, p, 4);
  return out;
}

// The bytes of an MST table file.
inline std::string MstFile(int width, int height, const std::vector<std::vector<uint16_t>>& entries,
                           int version = 100) {
  std::string body;
  for (int v : {version, width, height, int(entries.size())}) PutLe(body, uint32_t(v), 4);
  for (const auto& e : entries)
    for (uint16_t v : e) PutLe(body, v, 2);
  std::string out("MST\0", 4);
  PutLe(out, uint32_t(body.size()), 4);
  return out + body;
}

// The pixels of a PCX file of this writer, rows top first, as 0x00RRGGBB.
inline std::vector<uint32_t> DecodePcx(const std::string& file, int& width, int& height) {
  width = height = 0;
  if (file.size() < 128) return {};
  auto le16 = [&](int at) { return int(uint8_t(file[at])) | int(uint8_t(file[at + 1])) << 8; };
  width = le16(8) + 1;
  height = le16(10) + 1;
  std::vector<uint32_t> pixels(size_t(width) * height);
  size_t at = 128;
  std::vector<uint8_t> planes(size_t(width) * 3);
  for (int y = 0; y < height; ++y) {
    size_t filled = 0;
    while (filled < planes.size() && at < file.size()) {
      uint8_t b = uint8_t(file[at++]), count = 1;
      if ((b & 0xC0) == 0xC0) {
        count = b & 0x3F;
        b = uint8_t(file[at++]);
      }
      for (int i = 0; i < count && filled < planes.size(); ++i) planes[filled++] = b;
    }
    for (int x = 0; x < width; ++x)
      pixels[size_t(y) * width + x] = uint32_t(planes[x]) << 16 | uint32_t(planes[width + x]) << 8 | planes[2 * width + x];
  }
  return pixels;
}
