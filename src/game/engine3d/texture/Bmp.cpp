/*
 * Holds the pixel work of the 32-bit bitmap: allocation, scaling, clipped copies, blending,
 * channel mixing and sharpening. The operations treat a pixel as four bytes picked by a channel
 * mask, with Channel and Masked as the shared helpers and plain memory copies where all four
 * channels are wanted. Rectangle operations go through ClipRect first and then index rows
 * directly. Load and Save only choose a file format by name and hand over to its reader or writer.
 */
#include "game/engine3d/texture/Bmp.h"

#include "game/engine3d/core/RenderLog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

namespace {

// Largest bitmap held (pixels); larger sizes are refused, never allocated.
constexpr long long kMaxPixels = 1LL << 26;

inline unsigned Channel(uint32_t p, int c) { return (p >> (c * 8)) & 255u; }

// Writes the masked channels of `value` into `p`.
inline uint32_t Masked(uint32_t p, uint32_t value, unsigned mask) {
  // `keep` collects the bytes that must not change: mask 8 gives 0x00FFFFFF, so only alpha is
  // taken from `value`.
  uint32_t keep = 0;
  for (int c = 0; c < 4; ++c)
    if (!(mask & (1u << c))) keep |= 255u << (c * 8);
  return (p & keep) | (value & ~keep);
}

// Clips a rectangle copy to both bitmaps; false when nothing is left.
bool ClipRect(const CBMP& dst, const CBMP& src, int x, int y, int sx, int sy, int& width, int& height) {
  // A negative origin is refused, not shifted into range; only the far edges are trimmed. Asking
  // for 100 columns from sx 10 of a 64-wide source leaves 54.
  if (x < 0 || y < 0 || sx < 0 || sy < 0) return false;
  width = std::min({width, src.ancho - sx, dst.ancho - x});
  height = std::min({height, src.alto - sy, dst.alto - y});
  return width > 0 && height > 0;
}

// Which bitmap file kind a name asks for: its last four characters.
enum class BitmapKind { Bmp, Tga, Tex };
// A name of four characters or fewer is compared whole, and an unknown ending falls back to BMP.
BitmapKind KindOf(const char* file) {
  const size_t n = std::strlen(file);
  const char* tail = n > 4 ? file + n - 4 : file;
  auto same = [tail](const char* ext) {
    for (int i = 0;; ++i) {
      // Only the name is lowered, so `ext` must be given in lower case. The terminating zero is
      // compared too, which makes a match cover the whole tail.
      if (std::tolower(static_cast<unsigned char>(tail[i])) != ext[i]) return false;
      if (!ext[i]) return true;
    }
  };
  if (same(".tex")) return BitmapKind::Tex;
  if (same(".tga")) return BitmapKind::Tga;
  return BitmapKind::Bmp;
}

} // namespace

// The old pixels are released first, so a failure leaves an empty bitmap, not the previous one.
// The size is multiplied in 64 bits before the limit test; 8192 x 8192 is exactly the limit and
// still accepted. With `clear` false the pixels are indeterminate until the caller writes them.
bool CBMP::Create(int width, int height, bool clear) {
  Release();
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return false;
  const size_t count = static_cast<size_t>(width) * height;
  img = clear ? new (std::nothrow) uint32_t[count]() : new (std::nothrow) uint32_t[count];
  if (!img) return false;
  ancho = width;
  alto = height;
  return true;
}

void CBMP::Release() {
  delete[] img;
  img = nullptr;
  ancho = alto = 0;
}

uint32_t* CBMP::Pixel(int x, int y) {
  RenderCheck(img != nullptr, "img");
  // The unsigned cast turns a negative coordinate into a huge one, so one comparison tests both
  // ends.
  RenderCheck(static_cast<unsigned>(x) < static_cast<unsigned>(ancho), "(dword)x < (dword)ancho");
  RenderCheck(static_cast<unsigned>(y) < static_cast<unsigned>(alto), "(dword)y < (dword)alto");
  return img + static_cast<size_t>(y) * ancho + x;
}

const uint32_t* CBMP::Pixel(int x, int y) const { return const_cast<CBMP*>(this)->Pixel(x, y); }

// Takes one of three paths: a plain copy for equal sizes, a fast 2 x 2 average for an exact
// halving, and a box average for everything else. The first two need mask 15, because they
// overwrite whole pixels.
void CBMP::CopyChannels(const CBMP* src, unsigned mask) {
  RenderCheck(src != nullptr, "orig");
  RenderCheck(src->img != nullptr, "orig->img");
  RenderCheck(mask != 0, "masc");
  // Create zeroes the new pixels, so channels outside the mask end up 0 in a bitmap that was
  // empty.
  if (!img && !Create(src->ancho, src->alto)) return;
  const size_t count = static_cast<size_t>(ancho) * alto;
  if (src->ancho == ancho && src->alto == alto && mask == 15) {
    std::memcpy(img, src->img, count * 4);
    return;
  }
  if (src->ancho == ancho * 2 && src->alto == alto * 2 && mask == 15) {
    for (int y = 0; y < alto; ++y) {
      const uint32_t* r0 = src->img + static_cast<size_t>(2 * y) * src->ancho;
      const uint32_t* r1 = r0 + src->ancho;
      uint32_t* out = img + static_cast<size_t>(y) * ancho;
      // Two channels at a time in 16-bit lanes: the sums of four bytes fit.
      constexpr uint32_t kLanes = 0x00FF00FFu;
      for (int x = 0; x < ancho; ++x) {
        const uint32_t a = r0[2 * x], b = r0[2 * x + 1], c = r1[2 * x], d = r1[2 * x + 1];
        const uint32_t even = (a & kLanes) + (b & kLanes) + (c & kLanes) + (d & kLanes);
        const uint32_t odd = ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + ((c >> 8) & kLanes) + ((d >> 8) & kLanes);
        // The shift pushes the low bits of the upper lane into the top of the lower one, and the
        // mask removes them. Averages round down as in the general path: 10, 11, 12 and 14 sum to
        // 47 and give 11.
        out[x] = ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
      }
    }
    return;
  }
  // Each target pixel averages the source box it covers. Going from 5 columns to 2, the step is
  // 2.5, so the boxes are columns 0-1 and 2-4. The 0.0001 keeps a product that falls just short of
  // a whole number from losing a column.
  const float sy = static_cast<float>(src->alto) / alto, sx = static_cast<float>(src->ancho) / ancho;
  for (int y = 0; y < alto; ++y) {
    const int y0 = std::min(static_cast<int>(y * sy + 0.0001f), src->alto - 1);
    // The box holds at least one row, so `n` cannot be 0; when enlarging, this repeats source
    // pixels without interpolating.
    const int y1 = std::clamp(static_cast<int>((y + 1) * sy + 0.0001f), y0 + 1, src->alto);
    for (int x = 0; x < ancho; ++x) {
      const int x0 = std::min(static_cast<int>(x * sx + 0.0001f), src->ancho - 1);
      const int x1 = std::clamp(static_cast<int>((x + 1) * sx + 0.0001f), x0 + 1, src->ancho);
      unsigned sum[4] = {};
      for (int yy = y0; yy < y1; ++yy) {
        const uint32_t* row = src->img + static_cast<size_t>(yy) * src->ancho;
        for (int xx = x0; xx < x1; ++xx)
          for (int c = 0; c < 4; ++c) sum[c] += Channel(row[xx], c);
      }
      const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      uint32_t v = 0;
      for (int c = 0; c < 4; ++c) v |= (sum[c] / n) << (c * 8);
      uint32_t& p = img[static_cast<size_t>(y) * ancho + x];
      p = mask == 15 ? v : Masked(p, v, mask);
    }
  }
}

void CBMP::BlitChannels(int x, int y, const CBMP* src, int sx, int sy, int width, int height, unsigned mask) {
  RenderCheck(src != nullptr, "orig");
  RenderCheck(src->img != nullptr, "orig->img");
  RenderCheck(mask != 0, "masc");
  // The clip also shortens `width` and `height`, and the row loops below rely on that to stay
  // inside both bitmaps.
  if (!img || !ClipRect(*this, *src, x, y, sx, sy, width, height)) return;
  for (int j = 0; j < height; ++j) {
    const uint32_t* in = src->img + static_cast<size_t>(sy + j) * src->ancho + sx;
    uint32_t* out = img + static_cast<size_t>(y + j) * ancho + x;
    if (mask == 15) {
      std::memcpy(out, in, static_cast<size_t>(width) * 4);
    } else {
      for (int i = 0; i < width; ++i) out[i] = Masked(out[i], in[i], mask);
    }
  }
}

void CBMP::Blend(int x, int y, const CBMP* src, int sx, int sy, int width, int height, int srcFactor,
                 int dstFactor) {
  RenderCheck(src != nullptr, "orig");
  RenderCheck(src->img != nullptr, "orig->img");
  // Factors are in 256ths, so 256 means 1.0, and are held to 4096.0 either way. With both at 128,
  // source 200 and target 100 give (25600 + 12800) >> 8 = 150. Negative factors subtract, and the
  // clamp stops the result at 0.
  auto limit = [](int f) { return f > 1048575 ? 1048576 : f < -1048575 ? -1048576 : f; };
  srcFactor = limit(srcFactor);
  dstFactor = limit(dstFactor);
  if (!img || !ClipRect(*this, *src, x, y, sx, sy, width, height)) return;
  for (int j = 0; j < height; ++j) {
    const uint32_t* in = src->img + static_cast<size_t>(sy + j) * src->ancho + sx;
    uint32_t* out = img + static_cast<size_t>(y + j) * ancho + x;
    for (int i = 0; i < width; ++i) {
      uint32_t v = 0;
      for (int c = 0; c < 4; ++c) {
        const long long mixed =
            (static_cast<long long>(Channel(in[i], c)) * srcFactor + static_cast<long long>(Channel(out[i], c)) * dstFactor) >> 8;
        v |= static_cast<uint32_t>(std::clamp<long long>(mixed, 0, 255)) << (c * 8);
      }
      out[i] = v;
    }
  }
}

// Averages the input channels of each pixel and writes the result to every output channel. Input
// mask 7 with output mask 8 turns 30, 60, 90 into alpha 60 and leaves the colours alone.
void CBMP::MixChannels(unsigned inputMask, unsigned outputMask) {
  RenderCheck(inputMask && outputMask, "masc_ent && masc_sal");
  if (!img) return;
  unsigned inputs = 0;
  for (int c = 0; c < 4; ++c) inputs += (inputMask >> c) & 1;
  // A mask with bits only above the four channels is nonzero yet selects nothing, and would divide
  // by zero below.
  if (inputs == 0) return;
  const size_t count = static_cast<size_t>(ancho) * alto;
  for (size_t i = 0; i < count; ++i) {
    unsigned sum = 0;
    for (int c = 0; c < 4; ++c)
      if (inputMask & (1u << c)) sum += Channel(img[i], c);
    const uint32_t avg = sum / inputs;
    // The multiplication repeats the average in all four bytes, so Masked can pick any of them.
    img[i] = Masked(img[i], avg * 0x01010101u, outputMask);
  }
}

void CBMP::Sharpen() {
  if (!img || ancho < 3 || alto < 3) return;
  const size_t count = static_cast<size_t>(ancho) * alto;
  // Neighbours must be read from an unchanged copy, or pixels already sharpened would feed into
  // the next ones. Without memory for it the bitmap stays as it was, and so does the one-pixel
  // border in any case.
  uint32_t* copy = new (std::nothrow) uint32_t[count];
  if (!copy) return;
  std::memcpy(copy, img, count * 4);
  for (int y = 1; y < alto - 1; ++y) {
    const uint32_t* up = copy + static_cast<size_t>(y - 1) * ancho;
    const uint32_t* mid = up + ancho;
    const uint32_t* down = mid + ancho;
    uint32_t* out = img + static_cast<size_t>(y) * ancho;
    for (int x = 1; x < ancho - 1; ++x) {
      uint32_t v = 0;
      for (int c = 0; c < 4; ++c) {
        const int centre = Channel(mid[x], c);
        const int cross = Channel(mid[x - 1], c) + Channel(mid[x + 1], c) + Channel(up[x], c) + Channel(down[x], c);
        const int diagonal = Channel(up[x - 1], c) + Channel(up[x + 1], c) + Channel(down[x - 1], c) +
                             Channel(down[x + 1], c);
        // The weights add up to 48 - 12 - 4 = 32, which the shift divides out, so flat areas keep
        // their value. A centre of 110 among neighbours of 100 becomes 115.
        const int s = (48 * centre - 3 * cross - diagonal + 16) >> 5;
        v |= static_cast<uint32_t>(std::clamp(s, 0, 255)) << (c * 8);
      }
      out[x] = v;
    }
  }
  delete[] copy;
}

void CBMP::Fill(uint32_t value) {
  RenderCheck(img != nullptr, "img");
  std::fill(img, img + static_cast<size_t>(ancho) * alto, value);
}

int CBMP::Load(const char* file, unsigned options) {
  RenderCheck(file != nullptr, "arch");
  // The readers leave the bitmap untouched when the file cannot be opened; releasing here makes
  // every failed load end with an empty one.
  Release();
  switch (KindOf(file)) {
  case BitmapKind::Tex: return leer_TEX(file, this, options);
  case BitmapKind::Tga: return leer_TGA(file, this, options);
  default: return leer_BMP_24(file, this, options);
  }
}

int CBMP::Save(const char* file, unsigned options) const {
  RenderCheck(file != nullptr, "arch");
  switch (KindOf(file)) {
  case BitmapKind::Tex: return escr_TEX(file, this, options);
  case BitmapKind::Tga: return escr_TGA(file, this, options);
  default: return escr_BMP_24(file, this, options);
  }
}
