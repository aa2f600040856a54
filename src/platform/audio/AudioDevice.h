#pragma once
#include "platform/audio/AudioFormat.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class AudioBuffer;
class AudioMixer;
struct AudioRing;

// What the output can do, in the words the game logs.
struct AudioDeviceCaps {
  int maxHwMixingStaticBuffers = 0;
  int maxHwMixingStreamingBuffers = 0;
  // 0x1 mono, 0x2 stereo, 0x4 8-bit, 0x8 16-bit primary output; the same
  // shifted by 8 for the sounds it plays.
  uint32_t flags = 0;
};

// Sees every block of output on its way to the speakers (on the audio thread).
class AudioTap {
public:
  virtual void OnAudio(const uint8_t* data, int bytes) = 0;

protected:
  ~AudioTap() = default;
};

// The sound output: one device that plays any number of sound buffers,
// mixed by our own mixer and pulled by the system's audio thread (SDL's dummy
// driver when headless, which pulls at the real rate too). Under a fixed
// clock (platform/Clock.h) the output is the dummy driver's and the mixing
// follows the clock instead, on the thread that moves it. Buffers made on a
// device die with it.
class AudioDevice {
public:
  // Starts the audio layer; null (with the reason in `result`) without one.
  static AudioDevice* Create(uint32_t* result);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Calls `visit` with the name of every output, the default one first.
  void EnumerateOutputs(void (*visit)(const char* name, void* context), void* context) const;
  void GetCaps(AudioDeviceCaps& caps) const;

  // Opens the default output in `format` (mono or stereo, 8 or 16 bits) and
  // starts mixing. A device plays nothing before.
  uint32_t Start(const AudioFormat& format);
  bool IsStarted() const { return output_ != 0; }
  const AudioFormat& OutputFormat() const { return format_; }

  // A buffer of `bytes` bytes of samples in `format`, whose contents are
  // undefined until filled through AudioBuffer::Lock.
  // Any thread may make and release buffers.
  uint32_t CreateBuffer(const AudioFormat& format, int bytes, AudioBuffer** out);
  // A buffer that another thread fills ahead of its play position as a ring
  // (AudioBuffer::Ring); it plays until the ring's end and cannot be
  // duplicated or repositioned.
  uint32_t CreateRingBuffer(const AudioFormat& format, int bytes, AudioBuffer** out);

  // The share of the output's time the mixing takes, in percent (a running
  // average over the last second or so).
  float MixingLoadPercent() const { return mixLoad_.load(std::memory_order_relaxed); }

  // null removes the tap; once this returns the old tap is no longer called.
  void SetTap(AudioTap* tap);

  // Sounds that can play at once.
  static constexpr int kVoices = 512;

private:
  friend class AudioBuffer;
  struct Pcm;
  AudioDevice() = default;
  void Link(AudioBuffer* buffer);
  void Unlink(AudioBuffer* buffer);
  void DropPcm(Pcm* pcm);
  uint32_t MakeBuffer(const AudioFormat& format, int bytes, bool ring, AudioBuffer** out);
  static void Pull(void* device, uint8_t* stream, int bytes);
  // Mixes (into nothing but the tap) the sound up to the fixed clock's time.
  void MixUpToClock();

  uint32_t output_ = 0; // the system's output id, 0 before Start
  AudioFormat format_;
  std::unique_ptr<AudioMixer> mixer_;
  std::atomic<AudioTap*> tap_{nullptr};
  std::atomic<float> mixLoad_{0.0f};
  std::mutex buffersLock_;
  AudioBuffer* buffers_ = nullptr; // every live buffer, newest first
  bool mixesOnClock_ = false;
  std::unique_ptr<uint8_t[]> clockScratch_; // one pass of output
  int64_t clockStart_ = 0;                  // the clock's reading at the start
  int64_t clockMixedFrames_ = 0;
};

// A sound buffer: samples in one format with its own volume, pan, frequency
// and play state. Duplicates share the samples and play independently; the
// samples go when the last buffer holding them is released.
class AudioBuffer {
public:
  uint32_t Duplicate(AudioBuffer** out);
  // The whole sample memory, for filling before the buffer plays.
  uint8_t* Lock(int* bytes);
  void Unlock() {}
  const AudioFormat& Format() const { return format_; }
  // The counters of a ring buffer; null for any other.
  AudioRing* Ring() const;

  // The byte offset the next Play starts from (whole frames).
  uint32_t SetCurrentPosition(int byteOffset);
  uint32_t SetVolume(int32_t hundredthsDb);
  int32_t GetVolume() const { return volume_; }
  uint32_t SetPan(int32_t hundredthsDb);
  int32_t GetPan() const { return pan_; }
  // 0 restores the samples' own rate.
  uint32_t SetFrequency(int32_t hz);
  int32_t GetFrequency() const { return frequency_; }
  // The frame the buffer has played up to (the start frame before it plays).
  int GetPlayFrame() const;
  uint32_t Play(bool loop);
  uint32_t Stop();
  uint32_t GetStatus() const;

  int AddRef() { return ++refs_; }
  // The references left; at 0 the buffer is gone.
  int Release();

private:
  friend class AudioDevice;
  AudioBuffer(AudioDevice* device, AudioDevice::Pcm* pcm, const AudioFormat& format);
  ~AudioBuffer();
  void ApplyGains();

  AudioDevice* device_;
  AudioDevice::Pcm* pcm_;
  AudioFormat format_;
  int32_t volume_ = 0;
  int32_t pan_ = 0;
  float levelGain_ = 1.0f; // of the volume
  float leftGain_ = 1.0f;  // of the pan
  float rightGain_ = 1.0f;
  int32_t frequency_;
  int startFrame_ = 0;
  bool loop_ = false;
  int voice_ = -1;
  int refs_ = 1;
  AudioBuffer* prev_ = nullptr;
  AudioBuffer* next_ = nullptr;
};
