/*
 * Turns a byte range of an Ogg Vorbis or WAV file into PCM. The range serves positioned reads, the
 * first bytes choose a decoder, and that decoder's Start must succeed before anything calls its
 * Read. DecodeAudioFile then repeats Read until it returns 0, growing the output as needed.
 * Decoders keep a pointer or reference to the range, so it must stay open and in place while they
 * live. Reads refill the range's buffer even though they are const, so a range and its decoders
 * must not be used from two threads at once.
 */
#include "platform/audio/AudioFileDecoder.h"

#include "platform/Paths.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

bool AudioFileRange::Open(const char* path, int64_t rangeOffset, int64_t rangeSize) {
  Close();
  if (!path || rangeOffset < 0 || rangeSize < 0) return false;
  // A name as it stands on disk needs no search for its letter case.
  file = std::fopen(path, "rb");
  if (!file) file = OpenFileResolved(path, "rb");
  if (!file) return false;
  struct stat info;
  // When fstat fails the length counts as 0: Open still succeeds, but with an empty range that
  // yields no bytes.
  const int64_t length = fstat(fileno(file), &info) == 0 ? std::max<int64_t>(info.st_size, 0) : 0;
  // A range that claims more than the file holds is cut to what it holds.
  offset = std::min(rangeOffset, length);
  // In a 1000-byte file, offset 900 with size 300 leaves 100 bytes; offset 1200 is cut to 1000 and
  // leaves none.
  const int64_t available = length - offset;
  // Size 0 means the whole file only at offset 0; at any other offset it gives an empty range.
  size = rangeSize == 0 && rangeOffset == 0 ? available : std::min(rangeSize, available);
  return true;
}

// The buffer is emptied too, or a range opened next would be served bytes of the previous file.
void AudioFileRange::Close() {
  if (file) std::fclose(file);
  file = nullptr;
  offset = size = 0;
  bufferPos_ = 0;
  bufferFill_ = 0;
}

// Loops between copying from the buffer and refilling it, so a read may straddle both. The count
// falls short only at the range's end, on a read error or when the file has become shorter.
size_t AudioFileRange::ReadAt(int64_t pos, void* out, size_t bytes) const {
  if (!file || pos < 0 || pos >= size) return 0;
  const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(bytes), size - pos));
  auto* to = static_cast<uint8_t*>(out);
  size_t done = 0;
  while (done < n) {
    const int64_t at = pos + static_cast<int64_t>(done);
    if (at >= bufferPos_ && at < bufferPos_ + static_cast<int64_t>(bufferFill_)) {
      const size_t from = static_cast<size_t>(at - bufferPos_);
      const size_t take = std::min(n - done, bufferFill_ - from);
      std::memcpy(to + done, buffer_ + from, take);
      done += take;
      continue;
    }
    // A large read goes straight to its destination.
    const bool direct = n - done >= kBufferBytes;
    // A refill stops at the range's end, so the buffer never holds bytes of whatever follows in a
    // pack. A direct read leaves the buffer as it was, still valid for its old position.
    const size_t want = direct ? n - done : static_cast<size_t>(std::min<int64_t>(kBufferBytes, size - at));
    // pread takes an absolute position and neither uses nor moves the file's own offset.
    const ssize_t got = pread(fileno(file), direct ? to + done : buffer_, want, offset + at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (direct) {
      done += static_cast<size_t>(got);
    } else {
      bufferPos_ = at;
      bufferFill_ = static_cast<size_t>(got);
    }
  }
  return done;
}

// Fewer than 12 readable bytes count as Unknown, even if they begin with a known tag.
AudioFileKind SniffAudioFile(const AudioFileRange& range) {
  char magic[12] = {};
  if (range.ReadAt(0, magic, sizeof magic) != sizeof magic) return AudioFileKind::Unknown;
  if (std::memcmp(magic, "OggS", 4) == 0) return AudioFileKind::Vorbis;
  if (std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) return AudioFileKind::Wave;
  return AudioFileKind::Unknown;
}

namespace {

// Reading a range through the Vorbis library's callbacks.
struct RangeCursor {
  const AudioFileRange* range;
  int64_t pos;
};

size_t CursorRead(void* out, size_t size, size_t count, void* source) {
  auto* c = static_cast<RangeCursor*>(source);
  if (size == 0) return 0;
  const size_t got = c->range->ReadAt(c->pos, out, size * count);
  c->pos += static_cast<int64_t>(got);
  return got / size;
}

// Seeking exactly to the end is allowed, as the library does to learn the length. A refused seek
// leaves the position unchanged.
int CursorSeek(void* source, ogg_int64_t offset, int whence) {
  auto* c = static_cast<RangeCursor*>(source);
  int64_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? c->pos : c->range->size);
  const int64_t to = base + offset;
  if (to < 0 || to > c->range->size) return -1;
  c->pos = to;
  return 0;
}

long CursorTell(void* source) { return static_cast<long>(static_cast<RangeCursor*>(source)->pos); }

class VorbisDecoder final : public AudioDecoder {
public:
  explicit VorbisDecoder(const AudioFileRange& range) : cursor_{&range, 0} {}
  ~VorbisDecoder() override {
    if (open_) ov_clear(&vf_);
  }

  int Start() {
    // With no close callback, ov_clear leaves the file open; it belongs to the range.
    const ov_callbacks callbacks{CursorRead, CursorSeek, nullptr, CursorTell};
    if (ov_open_callbacks(&cursor_, &vf_, nullptr, 0, callbacks) != 0) return kStreamUnknownFormat;
    open_ = true;
    const vorbis_info* info = ov_info(&vf_, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < kAudioFrequencyMin ||
        info->rate > kAudioFrequencyMax)
      return kStreamUnknownFormat;
    format_ = AudioFormat{info->channels, 16, static_cast<int>(info->rate)};
    // An unknown total comes back negative and is stated as 0; DecodeAudioFile then finds the
    // length by reading.
    stated_ = std::max<int64_t>(ov_pcm_total(&vf_, -1), 0);
    return kStreamOk;
  }

  // One ov_read may return far less than asked, so this repeats until `frames` are filled or the
  // stream ends. Frames read before damage are returned first; the next call then returns -1.
  int Read(uint8_t* out, int frames) override {
    const int align = format_.BlockAlign();
    int got = 0;
    while (got < frames && !damaged_) {
      int section = 0;
      const long n = ov_read(&vf_, reinterpret_cast<char*>(out) + static_cast<size_t>(got) * align,
                             (frames - got) * align, 0, 2, 1, &section);
      if (n == 0) break;
      // A hole is a gap in the data; decoding resumes after it, so the sound comes out shorter.
      if (n == OV_HOLE) continue;
      // A chained file whose later part changes the layout is not one sound.
      const vorbis_info* now = n > 0 ? ov_info(&vf_, section) : nullptr;
      if (!now || now->channels != format_.channels || now->rate != format_.rate) damaged_ = true;
      else got += static_cast<int>(n) / align;
    }
    return got == 0 && damaged_ ? -1 : got;
  }

  bool Rewind() override {
    damaged_ = false;
    return ov_pcm_seek(&vf_, 0) == 0;
  }

private:
  // The library keeps this member's address as its data source, so the decoder must not be copied
  // or moved once started.
  RangeCursor cursor_;
  OggVorbis_File vf_{};
  bool open_ = false;
  bool damaged_ = false;
};

// The top byte is widened to unsigned first, since shifting it as an int could reach the sign bit.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

class WaveDecoder final : public AudioDecoder {
public:
  explicit WaveDecoder(const AudioFileRange& range) : range_(range) {}

  // Walks the chunks after the 12-byte RIFF header until "data", skipping those it doesn't know.
  // "fmt " must come first, because the frame count is derived from its block size.
  int Start() {
    int64_t pos = 12;
    bool haveFormat = false;
    uint8_t head[8];
    while (range_.ReadAt(pos, head, 8) == 8) {
      // Held in 64 bits, so adding a size near 4 GB to the position cannot overflow.
      const int64_t size = Le32(head + 4);
      const int64_t body = pos + 8;
      if (std::memcmp(head, "fmt ", 4) == 0) {
        uint8_t fmt[16];
        if (size < 16 || range_.ReadAt(body, fmt, 16) != 16) return kStreamLoadError;
        const int channels = Le16(fmt + 2), bits = Le16(fmt + 14);
        // Capped so that a huge rate stays positive as an int; the range check below then rejects
        // it.
        const int rate = static_cast<int>(std::min<uint32_t>(Le32(fmt + 4), 0x7FFFFFFF));
        format_ = AudioFormat{channels, bits, rate};
        if (Le16(fmt) != 1 || !format_.IsValidPcm() || rate < kAudioFrequencyMin || rate > kAudioFrequencyMax)
          return kStreamUnknownFormat;
        haveFormat = true;
      } else if (std::memcmp(head, "data", 4) == 0) {
        if (!haveFormat) return kStreamLoadError;
        // A data size beyond the file reads what the file holds.
        const int64_t bytes = std::min<int64_t>(size, std::max<int64_t>(range_.size - body, 0));
        // A trailing partial frame is dropped: 1002 bytes of 4-byte frames give 250.
        stated_ = bytes / format_.BlockAlign();
        if (stated_ <= 0) return kStreamLoadError;
        data_ = body;
        return kStreamOk;
      }
      // Chunks are padded to even sizes: a 7-byte chunk at 12 puts the next one at 12 + 8 + 7 + 1
      // = 28.
      pos = body + size + (size & 1);
    }
    return kStreamLoadError;
  }

  int Read(uint8_t* out, int frames) override {
    const int64_t n = std::min<int64_t>(frames, stated_ - next_);
    if (n <= 0) return 0;
    const size_t bytes = static_cast<size_t>(n) * static_cast<size_t>(format_.BlockAlign());
    // A short read fails as a whole and leaves `next_` where it was.
    if (range_.ReadAt(data_ + next_ * format_.BlockAlign(), out, bytes) != bytes) return -1;
    next_ += n;
    return static_cast<int>(n);
  }

  bool Rewind() override {
    next_ = 0;
    return true;
  }

private:
  const AudioFileRange& range_;
  int64_t data_ = 0; // where the samples start
  int64_t next_ = 0; // the next frame to read
};

template <typename Decoder>
std::unique_ptr<AudioDecoder> Started(const AudioFileRange& range, int* error) {
  auto d = std::make_unique<Decoder>(range);
  *error = d->Start();
  if (*error != kStreamOk) return nullptr;
  return d;
}

// Largest decoded sound kept in memory (the audio buffers' limit).
constexpr size_t kMaxPcmBytes = 0x0FFFFFF0u;

// Bytes the decoder asks for at least at a time.
constexpr size_t kReadChunk = 8192;

// On false the vector keeps its old size and contents.
bool Resize(std::vector<uint8_t>& pcm, size_t bytes) {
  if (bytes > kMaxPcmBytes) return false;
  try {
    pcm.resize(bytes);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

} // namespace

std::unique_ptr<AudioDecoder> AudioDecoder::Open(const AudioFileRange& range, int* error) {
  switch (SniffAudioFile(range)) {
  case AudioFileKind::Vorbis: return Started<VorbisDecoder>(range, error);
  case AudioFileKind::Wave: return Started<WaveDecoder>(range, error);
  case AudioFileKind::Unknown: break;
  }
  *error = kStreamUnknownFormat;
  return nullptr;
}

// On an error partway, `out.pcm` keeps the frames decoded so far, so callers must go by the result
// and not by whether there are samples.
int DecodeAudioFile(const AudioFileRange& range, DecodedAudio& out, const std::atomic<bool>* cancel) {
  out.pcm.clear();
  int result = kStreamOk;
  std::unique_ptr<AudioDecoder> decoder = AudioDecoder::Open(range, &result);
  if (!decoder) return result;
  out.format = decoder->Format();
  // Decoded straight into the sound's memory, sized from the stated length
  // (and a little more, to see the end without growing) and grown when the
  // file holds more than it states.
  const size_t align = static_cast<size_t>(out.format.BlockAlign());
  const size_t stated = static_cast<size_t>(decoder->StatedFrames());
  size_t used = 0;
  // Dividing first keeps `stated * align` from overflowing. 44100 stereo 16-bit frames ask for
  // 176400 + 8192 = 184592 bytes.
  if (stated > kMaxPcmBytes / align || !Resize(out.pcm, std::min(stated * align + kReadChunk, kMaxPcmBytes)))
    result = kStreamNoMemory;
  while (result == kStreamOk) {
    if (cancel && cancel->load(std::memory_order_relaxed)) {
      result = kStreamLoadError;
      break;
    }
    // Grows by half, so long files need few copies: 100000 used bytes become 150000. At least one
    // frame must fit, since a Read of 0 frames would look like the end.
    if (out.pcm.size() - used < align && !Resize(out.pcm, used + std::max(used / 2, kReadChunk))) {
      result = kStreamNoMemory;
      break;
    }
    // At most 1 MiB per Read, 262144 frames of 16-bit stereo, so `cancel` is checked regularly.
    const size_t room = std::min<size_t>(out.pcm.size() - used, 1 << 20) / align;
    const int n = decoder->Read(out.pcm.data() + used, static_cast<int>(room));
    if (n == 0) break;
    if (n < 0) result = kStreamLoadError;
    else used += static_cast<size_t>(n) * align;
  }
  out.pcm.resize(used);
  // A file that decodes to no frames is an error, so success implies at least one frame.
  if (result == kStreamOk && out.pcm.empty()) result = kStreamLoadError;
  return result;
}
