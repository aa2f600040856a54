/*
 * Writes an uncompressed AVI in one pass and fills in afterwards the sizes it cannot know at the
 * start. Open writes a 224-byte header with zeros in those fields, WriteFrame appends frame chunks
 * and notes their offsets in index_, and Close writes the index from those notes, then seeks back
 * to patch the zeros. The file takes its final name only when Close commits; a failed write drops
 * it through Fail.
 */
#include "game/engine3d/screen/AviWriter.h"

#include "platform/Paths.h"

#include <cstdio>
#include <cstring>

namespace {

// Header offsets of the fields patched at the end.
constexpr long kRiffSize = 4;
// These offsets follow from the order of the Put calls in Open: the avih data starts at byte 32
// and the frame count is its fifth 32-bit field, so 32 + 4 * 4 = 48. Adding or moving a header
// field means changing them.
constexpr long kTotalFrames = 48;
constexpr long kStreamLength = 140;
constexpr long kMoviSize = 216;
constexpr long kMoviStart = 220; // the "movi" code
constexpr uint32_t kHasIndex = 0x10;
constexpr uint32_t kKeyFrame = 0x10;
// One RIFF file holds at most 2 GB.
constexpr uint64_t kMaxFileBytes = 0x7F000000u;

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void PutCode(std::vector<uint8_t>& out, const char* code) { out.insert(out.end(), code, code + 4); }

bool Write(FILE* f, const void* data, size_t size) { return size == 0 || std::fwrite(data, 1, size, f) == size; }

bool Patch32(FILE* f, long at, uint32_t value) {
  uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  return std::fseek(f, at, SEEK_SET) == 0 && Write(f, bytes, 4);
}

} // namespace

AviWriter::AviWriter() = default;
// Defined here because unique_ptr needs the whole AtomicFileWriter to delete it, and the header
// only declares that class.
AviWriter::~AviWriter() = default;

// Rows are padded to a multiple of 4 bytes: width 5 needs 120 bits, and (120 + 31) / 32 = 4 words
// make 16 bytes.
size_t AviWriter::FrameBytes() const { return size_t(height_) * ((size_t(width_) * 24 + 31) / 32) * 4; }

bool AviWriter::Open(const char* path, int width, int height, int framesPerSecond) {
  if (file_ || width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF) return false;
  if (framesPerSecond <= 0) framesPerSecond = 30;
  file_ = std::make_unique<AtomicFileWriter>(path, "wb");
  if (!file_->File()) {
    file_.reset();
    return false;
  }
  path_ = path;
  width_ = width;
  height_ = height;
  index_.clear();
  failed_ = false;
  const uint32_t frameBytes = uint32_t(FrameBytes());
  std::vector<uint8_t> h;
  PutCode(h, "RIFF");
  Put32(h, 0);
  PutCode(h, "AVI ");
  PutCode(h, "LIST");
  // Counts from "hdrl" at byte 20 to the movi list at 212; the 116 below counts likewise from
  // "strl" at 96.
  Put32(h, 192);
  PutCode(h, "hdrl");
  PutCode(h, "avih");
  Put32(h, 56);
  Put32(h, uint32_t(1000000 / framesPerSecond));
  Put32(h, frameBytes * uint32_t(framesPerSecond));
  Put32(h, 0);
  Put32(h, kHasIndex);
  Put32(h, 0); // frames
  Put32(h, 0);
  Put32(h, 1);
  Put32(h, frameBytes);
  Put32(h, uint32_t(width));
  Put32(h, uint32_t(height));
  for (int i = 0; i < 4; ++i) Put32(h, 0);
  PutCode(h, "LIST");
  Put32(h, 116);
  PutCode(h, "strl");
  PutCode(h, "strh");
  Put32(h, 56);
  PutCode(h, "vids");
  PutCode(h, "DIB ");
  Put32(h, 0);
  Put32(h, 0); // priority and language
  Put32(h, 0);
  Put32(h, 1); // scale
  Put32(h, uint32_t(framesPerSecond));
  Put32(h, 0);
  Put32(h, 0); // length
  Put32(h, frameBytes);
  Put32(h, 0xFFFFFFFFu);
  Put32(h, 0);
  Put16(h, 0);
  Put16(h, 0);
  Put16(h, uint16_t(width));
  Put16(h, uint16_t(height));
  PutCode(h, "strf");
  Put32(h, 40);
  Put32(h, 40);
  Put32(h, uint32_t(width));
  Put32(h, uint32_t(height));
  Put16(h, 1);
  Put16(h, 24);
  Put32(h, 0);
  Put32(h, frameBytes);
  for (int i = 0; i < 4; ++i) Put32(h, 0);
  PutCode(h, "LIST");
  Put32(h, 0); // movi size
  PutCode(h, "movi");
  moviStart_ = kMoviStart;
  // The length test catches a header that no longer fits the patch offsets: 220 plus the 4 bytes
  // of "movi" make 224.
  if (long(h.size()) != kMoviStart + 4 || !Write(file_->File(), h.data(), h.size())) return Fail();
  return true;
}

bool AviWriter::Fail() {
  failed_ = true;
  file_.reset(); // the temporary file is removed
  index_.clear();
  return false;
}

bool AviWriter::WriteFrame(const uint8_t* pixels, size_t size) {
  if (!file_ || !pixels || size != FrameBytes()) return false;
  FILE* f = file_->File();
  const long at = std::ftell(f);
  // Leaves room for the chunk's 8-byte head, 16 index bytes for each frame including this one, and
  // the index's own 8-byte head. A full file is refused without calling Fail, so it stays open and
  // Close can still complete it.
  if (at < 0 || uint64_t(at) + size + 8 + 16 * (index_.size() + 1) + 8 > kMaxFileBytes) return false;
  std::vector<uint8_t> head;
  PutCode(head, "00db");
  Put32(head, uint32_t(size));
  if (!Write(f, head.data(), head.size()) || !Write(f, pixels, size)) return Fail();
  // Noted only once both writes succeeded. The first frame, at byte 224, gets offset 4.
  index_.push_back(uint32_t(at - moviStart_));
  return true;
}

bool AviWriter::Close() {
  if (!file_) return false;
  FILE* f = file_->File();
  // Taken before the index is written, because the movi list ends where the index begins.
  const long moviEnd = std::ftell(f);
  std::vector<uint8_t> idx;
  PutCode(idx, "idx1");
  Put32(idx, uint32_t(16 * index_.size()));
  for (uint32_t offset : index_) {
    PutCode(idx, "00db");
    Put32(idx, kKeyFrame);
    Put32(idx, offset);
    Put32(idx, uint32_t(FrameBytes()));
  }
  bool ok = moviEnd > 0 && Write(f, idx.data(), idx.size());
  const long end = std::ftell(f);
  const uint32_t frames = uint32_t(index_.size());
  // The patches move the file position, so the end is read before them. With no frames the movi
  // size is 224 - 216 - 4 = 4, just its code.
  ok = ok && end > 0 && Patch32(f, kRiffSize, uint32_t(end - 8)) && Patch32(f, kTotalFrames, frames) &&
       Patch32(f, kStreamLength, frames) && Patch32(f, kMoviSize, uint32_t(moviEnd - kMoviSize - 4));
  // Commit runs only if every step before it succeeded; otherwise the reset below discards the
  // temporary file.
  ok = ok && file_->Commit();
  file_.reset();
  index_.clear();
  return ok;
}
