#pragma once
#include <cstdint>

// The engine's 32-bit working bitmap: rows from the top, each pixel's bytes in
// memory order red, green, blue, alpha. Channel masks: 1 red, 2 green, 4 blue,
// 8 alpha (15 all).
class CBMP {
public:
  CBMP() = default;
  ~CBMP() { Release(); }
  CBMP(const CBMP&) = delete;
  CBMP& operator=(const CBMP&) = delete;

  // Gives the bitmap a new size, its pixels zeroed unless the caller writes
  // them all; false when the size is not positive or too large to hold.
  bool Create(int width, int height, bool clear = true);
  void Release();
  uint32_t* Pixel(int x, int y);
  const uint32_t* Pixel(int x, int y) const;

  // Copies `source` resampled to this bitmap's size (an empty bitmap first
  // takes the source's size); only the masked channels change.
  void CopyChannels(const CBMP* source, unsigned mask);
  void BlitChannels(int x, int y, const CBMP* source, int sx, int sy, int width, int height, unsigned mask);
  // Each channel becomes (s * srcFactor + d * dstFactor) >> 8, clamped.
  void Blend(int x, int y, const CBMP* source, int sx, int sy, int width, int height, int srcFactor,
             int dstFactor);
  void MixChannels(unsigned inputMask, unsigned outputMask);
  void Sharpen();
  void Fill(uint32_t value);

  // Reads or writes by the name's last four characters: ".tex", ".tga",
  // anything else BMP. 0 on success, -1 on failure.
  int Load(const char* file, unsigned options = 0);
  int Save(const char* file, unsigned options = 0) const;

  int ancho = 0;
  int alto = 0;
  uint32_t* img = nullptr;
};

// A pixel from its four channels.
constexpr uint32_t bmp_rgba(unsigned r, unsigned g, unsigned b, unsigned a) {
  return (r & 255) | ((g & 255) << 8) | ((b & 255) << 16) | ((a & 255u) << 24);
}

// Reader options.
constexpr unsigned BMP_INDEX_AS_ALPHA = 0x100; // an 8-bit BMP keeps the palette index as alpha
// Writer options.
constexpr unsigned IMG_OVERWRITE = 1;          // replace an existing file
constexpr unsigned TGA_WITH_ALPHA = 2;         // 32-bit TGA

int leer_BMP_24(const char* arch_BMP, CBMP* dest, unsigned options = 0);
int escr_BMP_24(const char* arch_BMP, const CBMP* orig, unsigned options = 0);
int leer_TGA(const char* arch_TGA, CBMP* dest, unsigned options = 0);
int escr_TGA(const char* arch_TGA, const CBMP* orig, unsigned options = 0);
int leer_TEX(const char* arch_TEX, CBMP* dest, unsigned options = 0);
int escr_TEX(const char* arch_TEX, const CBMP* orig, unsigned options = 0);
