#pragma once
#include "platform/audio/AudioFormat.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

// Error codes of the stream layer, numbered as the game's error texts.
enum AudioStreamError : int {
  kStreamOk = 0,
  kStreamFileNotFound = 9,
  kStreamUnknownFormat = 10,
  kStreamLoadError = 11,
  kStreamNoMemory = 12,
};

// A byte range of an open file: a file on disk (offset 0, its whole size) or
// one file inside a pack. Reads never leave the range nor the real file; they
// go through a buffer of their own, so that small reads near each other (as
// the decoders make them) cost no system call each.
struct AudioFileRange {
  FILE* file = nullptr;
  int64_t offset = 0;
  int64_t size = 0; // bytes of the range that the file really holds

  // Opens `path` and bounds the range to what the file holds; size 0 asks for
  // the whole file. False (with the file closed) when it cannot be opened.
  bool Open(const char* path, int64_t offset, int64_t size);
  void Close();
  // Reads up to `bytes` bytes at `pos` within the range; the bytes read.
  size_t ReadAt(int64_t pos, void* out, size_t bytes) const;

private:
  static constexpr size_t kBufferBytes = 16384;
  mutable uint8_t buffer_[kBufferBytes];
  mutable int64_t bufferPos_ = 0; // the range position of buffer_[0]
  mutable size_t bufferFill_ = 0;
};

// What a file holds: Ogg Vorbis, RIFF WAV or something else.
enum class AudioFileKind { Vorbis, Wave, Unknown };
AudioFileKind SniffAudioFile(const AudioFileRange& range);

// Reads the PCM of a sound file a piece at a time: 16-bit (or 8-bit, for
// 8-bit WAV files) interleaved frames, mono or stereo.
class AudioDecoder {
public:
  // The decoder of what the range holds (which must stay open); null, with
  // the error code, when it is no sound file this layer reads.
  static std::unique_ptr<AudioDecoder> Open(const AudioFileRange& range, int* error);
  virtual ~AudioDecoder() = default;

  const AudioFormat& Format() const { return format_; }
  // The frames the file says it holds (it may hold fewer).
  int64_t StatedFrames() const { return stated_; }
  // Reads up to `frames` whole frames into `out`: the frames read, 0 at the
  // end, -1 when the file is damaged there.
  virtual int Read(uint8_t* out, int frames) = 0;
  // Back to the first frame; false when that fails.
  virtual bool Rewind() = 0;

protected:
  AudioFormat format_;
  int64_t stated_ = 0;
};

// 16-bit (or 8-bit, for 8-bit WAV files) interleaved PCM of a whole file.
struct DecodedAudio {
  AudioFormat format;
  std::vector<uint8_t> pcm;
  int Frames() const { return format.BlockAlign() ? static_cast<int>(pcm.size() / format.BlockAlign()) : 0; }
};

// Decodes the whole range; kStreamOk or an error code. Mono and stereo only.
// `cancel`, when given and set, ends the decode early with kStreamLoadError.
int DecodeAudioFile(const AudioFileRange& range, DecodedAudio& out, const std::atomic<bool>* cancel = nullptr);
