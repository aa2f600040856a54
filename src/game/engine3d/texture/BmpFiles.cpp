// Readers and writers of the bitmap files the engine handles itself: 24-bit
// and 8-bit BMP, TGA (uncompressed and run-length) and the engine's TEX. A
// reader takes the whole file through the engine's file layer and never reads
// past what it was given; a writer goes through a temporary file and a rename.

#include "game/engine3d/texture/Bmp.h"

#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/util/EngineFileText.h"
#include "game/engine3d/util/LittleEndian.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kErrInvalidFormat = 50;
constexpr int kErrFileExists = 17;
constexpr uint32_t kTexMagic = 0x1A584554;

// Writes the low byte first whatever the host's byte order; Put32 builds on this by writing the
// low half first.
void Put16(std::string& out, uint32_t v) {
  out += char(v & 255);
  out += char((v >> 8) & 255);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Common exit for damaged files. It releases the bitmap, so a picture that fails halfway through
// decoding is not left half filled, and returns -1 for the reader to pass on.
int BadFormat(const char* reader, const char* file, CBMP* dest) {
  dest->Release();
  errno = kErrInvalidFormat;
  CEngineLog::Error("%s(): Formato no v\xE1lido: '%s'", reader, file);
  return -1;
}

// The whole file, or false (nothing logged) when it cannot be opened.
bool ReadWhole(const char* file, std::string& data) { return ReadEngineFile(file, data); }

// An existing file is refused without a log entry unless IMG_OVERWRITE is given, and a file that
// cannot be opened is not logged either. The write counts as successful only once Commit succeeds.
int WriteWhole(const char* writer, const char* file, unsigned options, const std::string& bytes) {
  if (!(options & IMG_OVERWRITE) && FileExistsResolved(file)) {
    errno = kErrFileExists;
    return -1;
  }
  AtomicFileWriter out(file, "wb");
  if (!out.File()) return -1;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out.File()) != bytes.size() || !out.Commit()) {
    CEngineLog::Error("%s(): Error de escritura: '%s'", writer, file);
    return -1;
  }
  return 0;
}

// Row size in 64 bits: a width from a damaged header must not overflow it.
size_t BmpRowBytes(int bits, int width) { return (static_cast<size_t>((bits + 7) / 8) * static_cast<uint32_t>(width) + 3) & ~size_t(3); }

} // namespace

// Checks header, palette and pixel extent against the file size before allocating, so the row
// loops need no bounds tests.
int leer_BMP_24(const char* arch_BMP, CBMP* dest, unsigned options) {
  RenderCheck(arch_BMP && dest, "arch_BMP && dest");
  std::string data;
  if (!ReadWhole(arch_BMP, data)) return -1;
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  const size_t size = data.size();
  const char* kReader = "leer_BMP_24";
  // 54 bytes are the 14-byte file header and the 40-byte info header, which makes the fixed fields
  // below readable.
  if (size < 54 || Le16(p) != 0x4D42) return BadFormat(kReader, arch_BMP, dest);
  const unsigned char* info = p + 14;
  const int32_t width = static_cast<int32_t>(Le32(info + 4)), height = static_cast<int32_t>(Le32(info + 8));
  const uint32_t planes = Le16(info + 12), bits = Le16(info + 14), compression = Le32(info + 16);
  // Only uncompressed files with the 40-byte header pass. A negative height, which BMP uses for
  // rows stored from the top, is refused as well.
  if (Le32(info) != 40 || planes != 1 || (bits != 24 && bits != 8) || compression != 0 || width <= 0 ||
      height <= 0)
    return BadFormat(kReader, arch_BMP, dest);
  size_t position = 54;
  // Zeroed, so a pixel index beyond a short palette reads as black instead of an undefined colour.
  uint32_t palette[256] = {};
  if (bits == 8) {
    uint32_t colours = Le32(info + 32);
    // In BMP a count of 0 stands for the full palette of 256.
    if (colours == 0) colours = 256;
    if (colours > 256 || size < position + colours * 4) return BadFormat(kReader, arch_BMP, dest);
    for (uint32_t i = 0; i < colours; ++i) {
      const unsigned char* e = p + position + i * 4;
      palette[i] = bmp_rgba(e[2], e[1], e[0], (options & BMP_INDEX_AS_ALPHA) ? i : e[3]);
    }
    position += colours * 4;
  }
  // The pixels follow the header and palette; a file that places them further
  // on is read from where it says.
  const uint32_t offBits = Le32(p + 10);
  // An offset inside the headers or palette would read those bytes as pixels.
  if (offBits < position) return BadFormat(kReader, arch_BMP, dest);
  position = offBits;
  const size_t rowBytes = BmpRowBytes(static_cast<int>(bits), width);
  // Dividing the remaining bytes avoids a product that a damaged height could overflow. Rows are
  // padded to four bytes, so a 24-bit row of 5 pixels takes 16, and the last row needs its padding
  // too.
  if (position > size || (size - position) / rowBytes < static_cast<size_t>(height))
    return BadFormat(kReader, arch_BMP, dest);
  if (!dest->Create(width, height, false)) return BadFormat(kReader, arch_BMP, dest);
  for (int y = 0; y < height; ++y) {
    // BMP stores the bottom row first: with height 3, bitmap row 0 comes from file row 2.
    const unsigned char* row = p + position + static_cast<size_t>(height - 1 - y) * rowBytes;
    uint32_t* out = dest->img + static_cast<size_t>(y) * width;
    if (bits == 24) {
      for (int x = 0; x < width; ++x) out[x] = bmp_rgba(row[3 * x + 2], row[3 * x + 1], row[3 * x], 0);
    } else {
      for (int x = 0; x < width; ++x) {
        const unsigned index = row[x];
        // With BMP_INDEX_AS_ALPHA the index is taken from the pixel itself, so it is kept even
        // where the palette has no entry.
        out[x] = (palette[index] & 0x00FFFFFFu) | ((options & BMP_INDEX_AS_ALPHA ? index : palette[index] >> 24) << 24);
      }
    }
  }
  return 0;
}

// Writes 24-bit BMP only. Alpha is dropped, and leer_BMP_24 gives 0 for it when the file is read
// back.
int escr_BMP_24(const char* arch_BMP, const CBMP* orig, unsigned options) {
  RenderCheck(arch_BMP && orig && orig->img, "arch_BMP && orig && orig->img");
  const size_t rowBytes = BmpRowBytes(24, orig->ancho);
  std::string out;
  out.reserve(54 + rowBytes * orig->alto);
  out += "BM";
  Put32(out, static_cast<uint32_t>(54 + orig->alto * rowBytes));
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, orig->ancho);
  Put32(out, orig->alto);
  Put16(out, 1);
  Put16(out, 24);
  // Leaves the last six 32-bit fields of the info header at 0, among them compression, which the
  // reader requires to be 0.
  out.append(24, '\0');
  // Reused for each row; the loop never touches the padding at its end, which therefore stays
  // zero.
  std::string row(rowBytes, '\0');
  for (int y = orig->alto - 1; y >= 0; --y) {
    const uint32_t* in = orig->img + static_cast<size_t>(y) * orig->ancho;
    for (int x = 0; x < orig->ancho; ++x) {
      row[3 * x] = char((in[x] >> 16) & 255);
      row[3 * x + 1] = char((in[x] >> 8) & 255);
      row[3 * x + 2] = char(in[x] & 255);
    }
    out += row;
  }
  return WriteWhole("escr_BMP_24", arch_BMP, options, out);
}

// Accepts true-colour TGA without a colour map, raw (type 2) or run-length (type 10). Pixels are
// decoded in file order, and `put` works out where each one lands.
int leer_TGA(const char* arch_TGA, CBMP* dest, unsigned) {
  RenderCheck(arch_TGA && dest, "arch_TGA && dest");
  std::string data;
  if (!ReadWhole(arch_TGA, data)) return -1;
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  const size_t size = data.size();
  const char* kReader = "leer_TGA";
  if (size < 18) return BadFormat(kReader, arch_TGA, dest);
  const unsigned type = p[2], bits = p[16], descriptor = p[17];
  const int width = static_cast<int>(Le16(p + 12)), height = static_cast<int>(Le16(p + 14));
  if (p[1] != 0 || (type != 2 && type != 10) || (bits != 24 && bits != 32) || width == 0 || height == 0)
    return BadFormat(kReader, arch_TGA, dest);
  const size_t bpp = bits / 8, pixels = static_cast<size_t>(width) * height;
  // An identification field is skipped.
  size_t position = 18 + p[0];
  if (position > size) return BadFormat(kReader, arch_TGA, dest);
  // Tested before allocating, so a tiny file cannot claim a huge picture. For run-length data this
  // is only a lower bound: 1000 pixels need at least 8 packets, 32 bytes at 24 bits. The packet
  // loop still has to check every read.
  const size_t left = size - position;
  // A run packet gives at most 128 pixels for bpp + 1 bytes.
  if (type == 2 ? left / bpp < pixels : left / (bpp + 1) < (pixels + 127) / 128)
    return BadFormat(kReader, arch_TGA, dest);
  if (!dest->Create(width, height, false)) return BadFormat(kReader, arch_TGA, dest);
  // This descriptor bit means the rows start at the top; without it `put` flips them.
  const bool topFirst = (descriptor & 0x20) != 0;
  auto pixel = [&](const unsigned char* s) { return bmp_rgba(s[2], s[1], s[0], bpp == 4 ? s[3] : 0); };
  auto put = [&](size_t i, uint32_t value) {
    const size_t y = i / width, x = i % width;
    const size_t row = topFirst ? y : height - 1 - y;
    dest->img[row * width + x] = value;
  };
  const unsigned char* in = p + position;
  const unsigned char* end = p + size;
  if (type == 2) {
    for (size_t i = 0; i < pixels; ++i) put(i, pixel(in + i * bpp));
    return 0;
  }
  // Packets that cross a row end carry on into the next row.
  for (size_t done = 0; done < pixels;) {
    if (in >= end) return BadFormat(kReader, arch_TGA, dest);
    const unsigned head = *in++;
    // The low seven bits hold the count less one, so 0x83 is a run of 4 pixels.
    const size_t count = (head & 0x7F) + 1;
    // A packet reaching past the last pixel would make `put` write outside the bitmap.
    if (count > pixels - done) return BadFormat(kReader, arch_TGA, dest);
    if (head & 0x80) {
      if (static_cast<size_t>(end - in) < bpp) return BadFormat(kReader, arch_TGA, dest);
      const uint32_t value = pixel(in);
      in += bpp;
      for (size_t i = 0; i < count; ++i) put(done + i, value);
    } else {
      // Divides the bytes left by the pixel size, so all literal pixels are known to be present
      // before the first is read.
      if (static_cast<size_t>(end - in) / bpp < count) return BadFormat(kReader, arch_TGA, dest);
      for (size_t i = 0; i < count; ++i, in += bpp) put(done + i, pixel(in));
    }
    done += count;
  }
  return 0;
}

namespace {

// Run-length encodes one row into TGA packets.
void EncodeTgaRow(const uint32_t* row, int width, bool withAlpha, std::string& out) {
  // Without alpha in the output, pixels that differ only in alpha count as equal, which allows
  // longer runs.
  const uint32_t compareMask = withAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
  auto same = [&](int a, int b) { return ((row[a] ^ row[b]) & compareMask) == 0; };
  auto emit = [&](uint32_t p) {
    out += char((p >> 16) & 255);
    out += char((p >> 8) & 255);
    out += char(p & 255);
    if (withAlpha) out += char(p >> 24);
  };
  auto threeEqualAt = [&](int i) { return i + 2 < width && same(i, i + 1) && same(i, i + 2); };
  int pos = 0;
  while (pos < width) {
    int run = 1;
    while (pos + run < width && run < 128 && same(pos, pos + run)) ++run;
    // A run of two is normally left to a literal packet, but becomes a run when another pair
    // follows directly: in A A B B the first pair is a run, and the second, at the row end, a
    // literal.
    const bool pairAhead = run == 2 && pos + 3 < width && same(pos + 2, pos + 3);
    if (run >= 3 || pairAhead) {
      out += char((run - 1) | 0x80);
      emit(row[pos]);
      pos += run;
      continue;
    }
    // The literal goes on until three equal pixels start or 128 are reached. A B C C C gives a
    // literal of 2 and then a run of 3. `count` starts at 1 or more, so the loop always advances.
    int count = run;
    while (count < 128 && pos + count < width && !threeEqualAt(pos + count)) ++count;
    out += char(count - 1);
    for (int i = 0; i < count; ++i) emit(row[pos + i]);
    pos += count;
  }
}

} // namespace

int escr_TGA(const char* arch_TGA, const CBMP* orig, unsigned options) {
  RenderCheck(arch_TGA && orig && orig->img, "arch_TGA && orig && orig->img");
  // TGA holds width and height in 16 bits each; a larger size would be cut off in the header.
  if (orig->ancho > 0xFFFF || orig->alto > 0xFFFF) {
    CEngineLog::Error("escr_TGA(): Error de escritura: '%s'", arch_TGA);
    return -1;
  }
  const bool withAlpha = (options & TGA_WITH_ALPHA) != 0;
  std::string out;
  out += char(0);
  out += char(0);
  out += char(10);
  // Zeroes the colour map description (5 bytes) and the picture's origin (4 bytes).
  out.append(9, '\0');
  Put16(out, orig->ancho);
  Put16(out, orig->alto);
  out += char(withAlpha ? 32 : 24);
  // Marks the rows as starting at the top, matching the order in which they are encoded below.
  out += char(0x20);
  for (int y = 0; y < orig->alto; ++y) EncodeTgaRow(orig->img + static_cast<size_t>(y) * orig->ancho, orig->ancho, withAlpha, out);
  return WriteWhole("escr_TGA", arch_TGA, options, out);
}

// Reads a 32-byte header followed by the pixels as they lie in the bitmap, so all four channels
// survive a round trip. Extra bytes after the last pixel are ignored.
int leer_TEX(const char* arch_TEX, CBMP* dest, unsigned) {
  RenderCheck(arch_TEX && dest, "arch_TEX && dest");
  std::string data;
  if (!ReadWhole(arch_TEX, data)) return -1;
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  const char* kReader = "leer_TEX";
  if (data.size() < 32 || Le32(p) != kTexMagic || Le32(p + 4) != 1) return BadFormat(kReader, arch_TEX, dest);
  const int32_t width = static_cast<int32_t>(Le32(p + 8)), height = static_cast<int32_t>(Le32(p + 12));
  // Divides step by step so that no product of damaged sizes can overflow before it is compared.
  if (width <= 0 || height <= 0 || (data.size() - 32) / 4 / static_cast<size_t>(width) < static_cast<size_t>(height))
    return BadFormat(kReader, arch_TEX, dest);
  if (!dest->Create(width, height, false)) return BadFormat(kReader, arch_TEX, dest);
  const size_t count = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < count; ++i) dest->img[i] = Le32(p + 32 + i * 4);
  return 0;
}

int escr_TEX(const char* arch_TEX, const CBMP* orig, unsigned options) {
  RenderCheck(arch_TEX && orig && orig->img, "arch_TEX && orig && orig->img");
  std::string out;
  Put32(out, kTexMagic);
  Put32(out, 1);
  Put32(out, orig->ancho);
  Put32(out, orig->alto);
  // Fills the header up to the 32 bytes at which leer_TEX expects the pixels; the reader does not
  // look at these 16.
  out.append(16, '\0');
  const size_t count = static_cast<size_t>(orig->ancho) * orig->alto;
  out.reserve(out.size() + count * 4);
  for (size_t i = 0; i < count; ++i) Put32(out, orig->img[i]);
  return WriteWhole("escr_TEX", arch_TEX, options, out);
}
