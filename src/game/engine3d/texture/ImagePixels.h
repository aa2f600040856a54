#pragma once

// Images the screen output reads and writes itself, pixel by pixel: glyph
// sheets and sprite-atlas pictures as 32-bit pixels, the palette indices of an
// atlas's index image, and the packed glyph images the font builder writes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Pixels 0xAARRGGBB, top row first.
struct ArgbImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
  uint32_t& At(int x, int y) { return pixels[size_t(y) * width + x]; }
};

// The palette indices of a BMP file, read in place in the file's bytes (the
// rows stand bottom-up or top-down, padded to 4 bytes).
struct IndexImage {
  int width = 0, height = 0;
  std::string bytes;
  size_t topRow = 0;     // offset of the top row in `bytes`
  ptrdiff_t rowStep = 0; // from one row to the one below it
  const uint8_t* Row(int y) const {
    return reinterpret_cast<const uint8_t*>(bytes.data()) + ptrdiff_t(topRow) + y * rowStep;
  }
  uint8_t At(int x, int y) const { return Row(y)[x]; }
};

// Reads a TGA, PNG, DDS or (by its ".bmp" name) BMP data file through the
// engine's file layer; false with the reason when it is missing or not a
// readable image.
bool LoadArgbImage(const char* path, ArgbImage& out, std::string& error);
// Reads an uncompressed 8-bit palette BMP data file (the atlas index images).
bool LoadIndexImage(const char* path, IndexImage& out, std::string& error);
// Takes the file's bytes; false with the reason when they are not such a BMP.
bool DecodeIndexBmp(std::string bytes, IndexImage& out, std::string& error);
// Writes a 32-bit TGA with its alpha channel by way of a temporary file.
bool SaveTga32(const char* path, const ArgbImage& image);

// `templ` applied to `path` (path_template: &U drive, &D folder, &N name,
// &E extension) when the result fits a path; false otherwise.
bool ImageSiblingPath(char* dest, const char* path, const char* templ);
