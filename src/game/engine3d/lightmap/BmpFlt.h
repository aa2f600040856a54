#pragma once

// A bitmap of floating-point texels, four floats each, rows from the top:
// the lightmap compiler accumulates light in it and stores finished
// lightmaps as TXF files, the engine's float image format, which can carry a
// block of the caller's bytes after the texels.
struct TexelF {
  float r, g, b, a;
};

// SaveTXF option: replace an existing file.
constexpr unsigned TXF_OVERWRITE = 1;
// The most texels a TXF file may hold.
constexpr long long kTxfMaxTexels = 1LL << 28;

class CBmpFlt {
public:
  CBmpFlt() = default;
  ~CBmpFlt() { Release(); }
  CBmpFlt(const CBmpFlt&) = delete;
  CBmpFlt& operator=(const CBmpFlt&) = delete;

  // A new size, the texels left as they come; false when it cannot be held.
  bool Create(int width, int height);
  void Release();
  bool Empty() const { return img == nullptr; }
  TexelF* Texel(int x, int y);
  const TexelF* Texel(int x, int y) const;

  // The full copy of another float bitmap (an empty bitmap first takes its
  // size): only the same size and all four channels (mask 15).
  void CopyChannels(const CBmpFlt* source, unsigned mask);
  // The rectangle clipped to both bitmaps: every channel becomes
  // source x srcFactor/256 + this x dstFactor/256.
  void Blend(int x, int y, const CBmpFlt* source, int sx, int sy, int width, int height, int srcFactor,
             int dstFactor);
  void Fill(const TexelF& value);
  // Nothing at gamma 1; otherwise each channel, first clamped at 0, becomes
  // white x (c / white) ^ (1 / gamma).
  void ApplyGamma(float gamma, float white);
  void Scale(float factor);

  // Only names ending in ".txf" (any case): otherwise -1 at once.
  int Load(const char* file, void* extra, int extraSize);
  int Save(const char* file, unsigned options, const void* extra, int extraSize) const;

  int ancho = 0;
  int alto = 0;
  TexelF* img = nullptr;
};

// 0 or -1 (logged "LoadTXF: Read error"); a file that cannot be opened is
// -1 without a message. The caller's extra bytes are read when both sides
// have some, and their counts must agree.
int LoadTXF(const char* file, CBmpFlt* dest, void* extra, int extraSize);
// 0 or -1. Without TXF_OVERWRITE an existing file is kept (-1, no message).
int SaveTXF(const char* file, const CBmpFlt* source, unsigned options, const void* extra, int extraSize);
