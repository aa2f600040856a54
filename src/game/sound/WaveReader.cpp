/*
 * Parses the header of a RIFF WAVE file and works out the size of its sample data. ReadWaveHeader
 * expects the fmt chunk first and the data chunk right after it, and reads both through a
 * BoundedReader that refuses to pass the end of the file. On success the file stands at the first
 * sample byte; on failure it returns -1 and the WaveInfo is left unwritten. Only PCM with 8 or 16
 * bits is accepted.
 */
#include "game/sound/WaveReader.h"

#include "game/filesys/AbstractFile.h"
#include "game/global/Check.h"

#include <cstring>

namespace {

// Reads from a file without ever asking for more than it has left.
class BoundedReader {
public:
  explicit BoundedReader(cAbstractFile* file) : file_(file), left_(file->Size() - file->GetPos()) {}
  bool Read(void* out, uint32_t size) {
    // The sign is tested first, since the cast would turn a negative remainder into a huge one.
    if (left_ < 0 || size > static_cast<uint32_t>(left_)) return false;
    if (size) file_->Read(out, static_cast<int>(size));
    left_ -= static_cast<int>(size);
    return true;
  }
  bool Skip(uint32_t size) {
    if (left_ < 0 || size > static_cast<uint32_t>(left_)) return false;
    if (size) file_->Seek(file_->GetPos() + static_cast<int>(size));
    left_ -= static_cast<int>(size);
    return true;
  }
  bool Dword(uint32_t* value) {
    uint8_t b[4];
    if (!Read(b, 4)) return false;
    *value = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
  }
  bool Tag(const char* expected) {
    char tag[4];
    return Read(tag, 4) && std::memcmp(tag, expected, 4) == 0;
  }

private:
  cAbstractFile* file_;
  int left_;
};

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Dword(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

} // namespace

int ReadWaveHeader(cAbstractFile* file, WaveInfo* info) {
  Check(file && info);
  BoundedReader in(file);
  uint32_t riffSize, fmtSize, dataSize;
  uint8_t fmt[16];
  // A longer fmt chunk is allowed and its extra bytes skipped: a size of 18 skips 2.
  if (!in.Tag("RIFF") || !in.Dword(&riffSize) || !in.Tag("WAVE") || !in.Tag("fmt ") || !in.Dword(&fmtSize) ||
      fmtSize < 16 || !in.Read(fmt, 16) || !in.Skip(fmtSize - 16) || !in.Tag("data") || !in.Dword(&dataSize))
    return -1;
  const uint16_t formatTag = Word(fmt), channels = Word(fmt + 2), blockAlign = Word(fmt + 12), bits = Word(fmt + 14);
  if (formatTag != 1 || (bits != 8 && bits != 16) || blockAlign == 0 || dataSize % blockAlign != 0) return -1;
  const uint32_t frames = dataSize / blockAlign;
  if (frames > 0x7FFFFFFFu) return -1;
  info->rate = static_cast<int32_t>(Dword(fmt + 4));
  info->channels = channels;
  info->sixteenBit = bits == 16;
  info->frames = static_cast<int32_t>(frames);
  return 0;
}

int64_t WaveDataBytes(const WaveInfo& info) {
  // Widened before multiplying, so large files do not overflow 32 bits; 1000 stereo frames of 16
  // bits give 4000.
  return static_cast<int64_t>(info.frames) * (info.sixteenBit ? 2 : 1) * info.channels;
}
