/*
 * Keeps a bitmap of four floats per texel, with the operations on it and its TXF file format.
 * Create and Release own the texel array, and the size is 0 by 0 when there is none. Load and Save
 * accept only names ending in ".txf" and pass the work to LoadTXF and SaveTXF. A file is a 32-byte
 * header, the texels row by row and an optional block of the caller's own bytes, so 2 by 2 texels
 * with 8 extra bytes take 32 + 64 + 8 = 104 bytes.
 */
#include "game/engine3d/lightmap/BmpFlt.h"

#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/ErrorReporter.h"
#include "platform/Paths.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <strings.h>
#include <sys/stat.h>

static_assert(std::endian::native == std::endian::little, "TXF texels are stored as the machine's floats");
// The file size sum counts 16 bytes per texel, and ApplyGamma and Scale walk the array as plain
// floats, so a texel may not hold padding or further fields.
static_assert(sizeof(TexelF) == 16);

namespace {

constexpr uint32_t kTxfMagic = 0x1A465854; // "TXF" 0x1A
constexpr int32_t kTxfVersion = 1;
constexpr int kErrFileExists = 17;

// Written and read as raw bytes, so the order and size of the fields are the file format itself.
struct TxfHeader {
  uint32_t magic;
  int32_t version;
  int32_t width;
  int32_t height;
  int32_t extra;
  int32_t reserved[3];
};
static_assert(sizeof(TxfHeader) == 32);

bool IsTxfName(const char* file) {
  const size_t n = std::strlen(file);
  // Compares the last four characters without regard to case; a name of four characters or fewer
  // is compared whole.
  return strcasecmp(n > 4 ? file + n - 4 : file, ".txf") == 0;
}

// Closes the file on every way out of a read or a write.
struct FileCloser {
  FILE* f;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};

// Leaves dest empty, so that a failed read does not pass off partial texels as an image. A code of
// 0 keeps the errno already set by the failing call.
int ReadFailed(const char* file, CBmpFlt* dest, int code) {
  if (code) errno = code;
  dest->Release();
  CEngineLog::Error("LoadTXF: Read error: '%s' [%s]", file, error_name(errno));
  return -1;
}

} // namespace

bool CBmpFlt::Create(int width, int height) {
  Release();
  // Multiplied as long long because an int would overflow: 65536 by 65536 is 2^32. The old texels
  // are already gone here, so a refused size leaves the bitmap empty.
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kTxfMaxTexels) return false;
  img = new (std::nothrow) TexelF[static_cast<size_t>(width) * static_cast<size_t>(height)];
  if (!img) return false;
  ancho = width;
  alto = height;
  return true;
}

void CBmpFlt::Release() {
  delete[] img;
  img = nullptr;
  ancho = alto = 0;
}

TexelF* CBmpFlt::Texel(int x, int y) {
  ENG_CHECK(img);
  // As unsigned, -1 becomes 4294967295, so one comparison catches both ends of the range.
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(ancho)) eng_assert_fail("(dword)x < (dword)ancho", __FILE__, __LINE__);
  if (static_cast<unsigned>(y) >= static_cast<unsigned>(alto)) eng_assert_fail("(dword)y < (dword)alto", __FILE__, __LINE__);
  return img + static_cast<size_t>(y) * static_cast<size_t>(ancho) + static_cast<size_t>(x);
}

const TexelF* CBmpFlt::Texel(int x, int y) const { return const_cast<CBmpFlt*>(this)->Texel(x, y); }

void CBmpFlt::CopyChannels(const CBmpFlt* source, unsigned mask) {
  if (!source) eng_assert_fail("orig", __FILE__, __LINE__);
  if (!source->img) eng_assert_fail("orig->img", __FILE__, __LINE__);
  if (!mask) eng_assert_fail("masc", __FILE__, __LINE__);
  // An empty bitmap takes the size of the source; one that has texels must already match it.
  if (!img && !Create(source->ancho, source->alto)) eng_assert_fail("img", __FILE__, __LINE__);
  // Resampling float bitmaps is not defined: only the whole copy is.
  if (source->ancho != ancho || source->alto != alto || mask != 15) eng_assert_fail("0", __FILE__, __LINE__);
  std::memcpy(img, source->img, sizeof(TexelF) * static_cast<size_t>(ancho) * static_cast<size_t>(alto));
}

// Writes source * srcFactor + destination * dstFactor, in 256ths, to all four channels including
// alpha. 128 and 128 give the average, and 256 and 0 a plain copy. The sums are not clamped.
void CBmpFlt::Blend(int x, int y, const CBmpFlt* source, int sx, int sy, int width, int height, int srcFactor,
                    int dstFactor) {
  if (!img || !source || !source->img) return;
  // Corners before either bitmap's first texel move both rectangles along.
  const int skipX = std::max({0, -x, -sx}), skipY = std::max({0, -y, -sy});
  // With x = -3, sx = 2 and width = 10, skipX is 3, which gives x = 0, sx = 5 and width = 7, so
  // each source texel still lands where it would have without clipping.
  x += skipX, sx += skipX, width -= skipX;
  y += skipY, sy += skipY, height -= skipY;
  width = std::min({width, source->ancho - sx, ancho - x});
  height = std::min({height, source->alto - sy, alto - y});
  // A rectangle wholly outside either bitmap ends up with a size of 0 or less.
  if (width < 1 || height < 1) return;
  const float fs = static_cast<float>(srcFactor) / 256.0f, fd = static_cast<float>(dstFactor) / 256.0f;
  for (int j = 0; j < height; ++j) {
    const TexelF* s = source->img + static_cast<size_t>(sy + j) * static_cast<size_t>(source->ancho) + sx;
    TexelF* d = img + static_cast<size_t>(y + j) * static_cast<size_t>(ancho) + x;
    for (int i = 0; i < width; ++i, ++s, ++d)
      *d = {s->r * fs + d->r * fd, s->g * fs + d->g * fd, s->b * fs + d->b * fd, s->a * fs + d->a * fd};
  }
}

void CBmpFlt::Fill(const TexelF& value) {
  if (img) std::fill_n(img, static_cast<size_t>(ancho) * static_cast<size_t>(alto), value);
}

// Raises each value, taken relative to white, to 1 / gamma, so white itself stays put: with gamma
// 2 and white 4, 1 becomes 4 * 0.5 = 2. Alpha is changed too, and negative values become 0, since
// pow of a negative base would give NaN. Neither gamma nor white may be 0.
void CBmpFlt::ApplyGamma(float gamma, float white) {
  if (gamma == 1.0f || !img) return;
  const float exponent = 1.0f / gamma;
  float* c = &img[0].r;
  for (size_t i = 0, n = 4 * static_cast<size_t>(ancho) * static_cast<size_t>(alto); i < n; ++i)
    c[i] = white * std::pow(std::max(c[i], 0.0f) / white, exponent);
}

void CBmpFlt::Scale(float factor) {
  if (factor == 1.0f || !img) return;
  float* c = &img[0].r;
  for (size_t i = 0, n = 4 * static_cast<size_t>(ancho) * static_cast<size_t>(alto); i < n; ++i) c[i] *= factor;
}

int CBmpFlt::Load(const char* file, void* extra, int extraSize) {
  if (!file) eng_assert_fail("arch", __FILE__, __LINE__);
  // Empties the bitmap even if the name is then refused or the file cannot be opened.
  Release();
  return IsTxfName(file) ? LoadTXF(file, this, extra, extraSize) : -1;
}

int CBmpFlt::Save(const char* file, unsigned options, const void* extra, int extraSize) const {
  if (!file) eng_assert_fail("arch", __FILE__, __LINE__);
  return IsTxfName(file) ? SaveTXF(file, this, options, extra, extraSize) : -1;
}

int LoadTXF(const char* file, CBmpFlt* dest, void* extra, int extraSize) {
  if (!file || !dest) eng_assert_fail("arch_TXF && dest", __FILE__, __LINE__);
  FileCloser in{OpenFileResolved(file, "rb")};
  // Nothing is logged here and dest is untouched, unlike the failures below, which empty it.
  if (!in.f) return -1;
  struct stat st{};
  TxfHeader h{};
  if (fstat(fileno(in.f), &st) != 0 || std::fread(&h, sizeof h, 1, in.f) != 1)
    return ReadFailed(file, dest, kErrInvalidFormat);
  if (h.magic != kTxfMagic || h.version != kTxfVersion || h.width <= 0 || h.height <= 0 || h.extra < 0)
    return ReadFailed(file, dest, kErrInvalidFormat);
  const long long texels = static_cast<long long>(h.width) * h.height;
  // The extra block is read only if the caller asks and the file has one. A file without one still
  // loads, and the caller's buffer is left as it was.
  const bool wantExtra = extra && extraSize > 0 && h.extra != 0;
  // A size the file cannot hold is damage, found before anything is taken;
  // the texel limit comes first, so that the byte count cannot overflow.
  if (texels > kTxfMaxTexels) return ReadFailed(file, dest, kErrInvalidFormat);
  const long long needed = static_cast<long long>(sizeof h) + 16 * texels + (wantExtra ? h.extra : 0);
  // Bytes beyond the needed size are accepted, but an extra block must have exactly the size the
  // caller expects.
  if (needed > static_cast<long long>(st.st_size) || (wantExtra && extraSize != h.extra))
    return ReadFailed(file, dest, kErrInvalidFormat);
  if (!dest->Create(h.width, h.height)) return ReadFailed(file, dest, ENOMEM);
  if (std::fread(dest->img, sizeof(TexelF), static_cast<size_t>(texels), in.f) != static_cast<size_t>(texels))
    return ReadFailed(file, dest, kErrInvalidFormat);
  if (wantExtra && std::fread(extra, 1, static_cast<size_t>(extraSize), in.f) != static_cast<size_t>(extraSize))
    return ReadFailed(file, dest, kErrInvalidFormat);
  FILE* f = in.f;
  // Closed by hand so that a failing fclose is reported; clearing the pointer keeps FileCloser
  // from closing it again.
  in.f = nullptr;
  if (std::fclose(f) != 0) return ReadFailed(file, dest, 0);
  return 0;
}

int SaveTXF(const char* file, const CBmpFlt* source, unsigned options, const void* extra, int extraSize) {
  if (!file || !source || !source->img) eng_assert_fail("arch_TXF && orig && orig->img", __FILE__, __LINE__);
  // Without TXF_OVERWRITE an existing file is refused through errno alone, with no log line.
  if (!(options & TXF_OVERWRITE) && FileExistsResolved(file)) {
    errno = kErrFileExists;
    return -1;
  }
  const int extraBytes = extra && extraSize > 0 ? extraSize : 0;
  const TxfHeader h{kTxfMagic, kTxfVersion, source->ancho, source->alto, extraBytes, {0, 0, 0}};
  const size_t texels = static_cast<size_t>(source->ancho) * static_cast<size_t>(source->alto);
  // Written under a temporary name: a reader never meets half a file.
  AtomicFileWriter out(file, "wb");
  // The chain stops at the first failed write, and Commit runs only when every part went through.
  bool ok = out.File() && std::fwrite(&h, sizeof h, 1, out.File()) == 1 &&
            std::fwrite(source->img, sizeof(TexelF), texels, out.File()) == texels &&
            (!extraBytes || std::fwrite(extra, 1, static_cast<size_t>(extraBytes), out.File()) ==
                                static_cast<size_t>(extraBytes));
  ok = ok && out.Commit();
  if (!ok) {
    CEngineLog::Error("SaveTXF: Write error: '%s' [%s]", file, error_name(errno));
    return -1;
  }
  return 0;
}
