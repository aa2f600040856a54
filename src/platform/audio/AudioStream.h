#pragma once
#include "platform/audio/AudioFileDecoder.h"
#include "platform/audio/AudioRingFiller.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class AudioBuffer;
class AudioDevice;

// Open states of a stream.
constexpr int kStreamReady = 0;
constexpr int kStreamOpening = -2;
constexpr int kStreamFailed = -1;

// A long sound (music or a spoken line) played from a file or from a range
// of a pack without holding it all in memory: a worker thread opens the file
// and keeps a buffer of a few hundred milliseconds decoded ahead of the play
// position (under a fixed clock, see platform/Clock.h, the open is done at
// once and the mixer tops the buffer up). The open does not block; every open
// ends ready (the buffer is filled) or failed, none stays opening. A looping
// stream starts over at the end of its file, any other ends there.
class AudioStream {
public:
  // Opens `path` (the whole file, or `size` bytes at `offset` of it) with a
  // buffer of `bufferMs` milliseconds (at least kMinBufferMs). Null, with
  // the error code, when the file cannot be opened or is no sound file this
  // layer reads; otherwise the stream goes on opening in the background.
  static AudioStream* Open(AudioDevice* device, const char* path, int64_t offset, int64_t size, bool loop,
                           int bufferMs, int* error);
  // Stops it and waits for the worker.
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  static constexpr int kMinBufferMs = 50;

  // kStreamReady, kStreamOpening or kStreamFailed.
  int OpenState() const { return state_.load(std::memory_order_acquire); }
  int Error() const { return error_; }
  // Ready only: the decoded layout.
  const AudioFormat& Format() const { return format_; }

  // Ready only: puts the stream on a voice, paused or playing. False when no
  // voice is free.
  bool Start(bool paused);
  bool HasChannel() const { return started_; }
  void SetPaused(bool paused);
  bool IsPaused() const { return paused_; }
  // 0..255.
  void SetVolume(int volume);
  int GetVolume() const { return volume_; }
  // 0 full left, 128 centre, 255 full right; -1 plays both sides as recorded.
  void SetPan(int pan);
  int GetPan() const { return pan_; }
  void SetFrequency(int hz);
  int GetFrequency() const;
  bool IsPlaying() const;
  // The file's length (as it states it until a pass has read it through)
  // and the position within the file.
  uint32_t LengthMs() const;
  uint32_t TimeMs() const;

  // The bytes that the buffers of all streams hold now and at most so far.
  static void MemoryUse(int64_t* now, int64_t* most);

private:
  AudioStream(AudioDevice* device, bool loop, int bufferMs) : device_(device), loop_(loop), bufferMs_(bufferMs) {}
  void Run();
  void OpenAtOnce();
  // Opens the buffer and tells whether the stream is ready (else failed).
  bool Opened();
  int OpenBuffer();
  int64_t LengthFrames() const;

  AudioDevice* device_;
  bool loop_;
  int bufferMs_;
  AudioFileRange range_;
  std::unique_ptr<AudioDecoder> decoder_;
  std::unique_ptr<AudioRingFiller> filler_;
  AudioFormat format_;
  int64_t statedFrames_ = 0;
  AudioBuffer* buffer_ = nullptr;
  int64_t bufferBytes_ = 0;
  std::atomic<int> state_{kStreamOpening};
  int error_ = kStreamOk;
  std::thread worker_;
  std::mutex wakeLock_;
  std::condition_variable wake_;
  bool cancel_ = false; // under wakeLock_
  bool started_ = false;
  bool paused_ = false;
  int volume_ = 255;
  int pan_ = 128;
};
