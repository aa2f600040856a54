#pragma once
#include "platform/audio/AudioFormat.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

// The counters of a sound that another thread writes into a loop of memory
// ahead of the frame it plays: frame numbers count from the start of the
// sound, and frame n lives at n modulo the loop's length.
struct AudioRing {
  static constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();
  std::atomic<int64_t> written{0}; // frames written (by the writer)
  std::atomic<int64_t> end{kNoEnd}; // the frame the sound ends at, once known (by the writer)
  std::atomic<int64_t> played{0};  // frames played (by the mixer)
  // Where the writer and the mixer share one thread (under a fixed clock):
  // called before each pass of the mixer over the ring, to write ahead.
  void (*writeAhead)(void* writer) = nullptr;
  void* writer = nullptr;
};

// Mixes a fixed number of voices into one output stream of 8 or 16 bits,
// mono or stereo. The game thread claims, starts, retunes and stops voices;
// the audio thread renders. They share only atomic fields, so neither ever
// waits for the other: a voice that is being restarted while the audio thread
// looks at it is simply picked up one chunk later.
class AudioMixer {
public:
  // `maxChunkFrames` bounds the frames mixed in one pass (the scratch size).
  AudioMixer(const AudioFormat& output, int voices, int maxChunkFrames);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;
  ~AudioMixer();

  const AudioFormat& Output() const { return output_; }
  int VoiceCount() const { return voiceCount_; }

  // Game thread. A voice index, or -1 when every voice is taken.
  int ClaimVoice();
  // Stops the voice and gives it back.
  void FreeVoice(int voice);
  // Plays `frames` frames of `data` (which must stay alive until the voice is
  // stopped and one render pass has ended) from `startFrame` on.
  void Start(int voice, const uint8_t* data, int frames, const AudioFormat& format, bool loop, int startFrame);
  // Plays the written frames of a ring of `frames` frames at `data` (alive
  // as for Start) from its played frame on, until its end; when it catches
  // up with the writer it stays silent until more is written.
  void StartRing(int voice, const uint8_t* data, int frames, const AudioFormat& format, AudioRing* ring);
  void Stop(int voice);
  // Linear gains of the left and right output (1 = unchanged).
  void SetGains(int voice, float left, float right);
  void SetFrequency(int voice, int hz);
  // True from Start until Stop, or until a one-shot sound has played out.
  bool IsPlaying(int voice) const;
  // The frame the voice has mixed up to (as of the last render pass).
  int PlayedFrame(int voice) const;

  // Audio thread: fills `bytes` bytes of output (whole frames).
  void Render(void* out, int bytes);

  using ConvertFn = void (*)(const float* mix, int frames, uint8_t* out);

private:
  struct Voice;
  void MixVoice(Voice& v, int frames);
  void MixRing(Voice& v, int frames);
  void Publish(Voice& v, uint32_t command);
  void Write(Voice& v, const uint8_t* data, int frames, uint8_t layout, int startFrame, AudioRing* ring);

  AudioFormat output_;
  int voiceCount_;
  int maxChunkFrames_;
  std::unique_ptr<Voice[]> voices_;
  std::unique_ptr<float[]> mix_; // stereo scratch, maxChunkFrames_ frames
  ConvertFn convert_;
};
