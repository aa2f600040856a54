#pragma once
#include "platform/audio/AudioFileDecoder.h"

#include <atomic>
#include <cstdint>
#include <thread>

class AudioBuffer;
class AudioDevice;

// Open states of a stream.
constexpr int kStreamReady = 0;
constexpr int kStreamOpening = -2;
constexpr int kStreamFailed = -1;

// A long sound (music or a spoken line) opened from a file or from a range of
// a pack without blocking: a worker thread decodes it while the game goes on,
// and the stream then plays on one voice of the audio device. Every open ends
// ready or failed; none stays opening.
class AudioStream {
public:
  // Opens `path` (the whole file, or `size` bytes at `offset` of it). Null,
  // with the error code, when the file cannot be opened or is no sound file
  // this layer reads; otherwise the stream goes on opening in the background.
  static AudioStream* Open(AudioDevice* device, const char* path, int64_t offset, int64_t size, bool loop,
                           int* error);
  // Stops it and waits for the worker.
  ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  // kStreamReady, kStreamOpening or kStreamFailed.
  int OpenState() const { return state_.load(std::memory_order_acquire); }
  int Error() const { return error_; }
  // Ready only: the decoded layout.
  const AudioFormat& Format() const { return audio_.format; }

  // Ready only: puts the stream on a voice, paused or playing. False when no
  // voice is free.
  bool Start(bool paused);
  bool HasChannel() const { return buffer_ != nullptr; }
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
  uint32_t LengthMs() const;
  uint32_t TimeMs() const;

private:
  AudioStream(AudioDevice* device, bool loop) : device_(device), loop_(loop) {}
  void Decode();

  AudioDevice* device_;
  bool loop_;
  AudioFileRange range_;
  DecodedAudio audio_;
  std::atomic<int> state_{kStreamOpening};
  std::atomic<bool> cancel_{false};
  int error_ = kStreamOk;
  std::thread worker_;
  AudioBuffer* buffer_ = nullptr;
  bool paused_ = false;
  int pausedFrame_ = 0;
  int volume_ = 255;
  int pan_ = 128;
};
