#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cstring>

namespace {

// Command word of a voice: a serial number above two flags.
constexpr uint32_t kPlay = 1;
constexpr uint32_t kWriting = 2; // the start fields are being rewritten
constexpr uint32_t Serial(uint32_t command) { return command >> 2; }

// Layout bits of a started sound.
constexpr uint8_t kStereo = 1;
constexpr uint8_t kSixteen = 2;
constexpr uint8_t kLoop = 4;
constexpr uint8_t kRing = 8;

constexpr float kFraction = 1.0f / 4294967296.0f;

template <bool Sixteen>
inline float SampleAt(const uint8_t* data, uint32_t index) {
  if constexpr (Sixteen) {
    int16_t s;
    std::memcpy(&s, data + 2 * static_cast<size_t>(index), 2);
    return s;
  } else {
    return static_cast<float>(data[index]) - 128.0f;
  }
}

// Adds `count` output frames of one sound to the stereo scratch, reading at a
// 32.32 frame position that moves by `step`. Between two source frames the
// value is interpolated linearly; past the last frame the next one is the
// first (looping) or the last again.
template <int Channels, bool Sixteen>
void MixFrames(const uint8_t* data, uint32_t frames, bool loop, uint64_t& pos, uint64_t step, float gl, float gr,
               float* out, int count) {
  for (int i = 0; i < count; ++i) {
    const uint32_t a = static_cast<uint32_t>(pos >> 32);
    const uint32_t b = a + 1 < frames ? a + 1 : (loop ? 0 : a);
    const float t = static_cast<float>(static_cast<uint32_t>(pos)) * kFraction;
    const float l0 = SampleAt<Sixteen>(data, a * Channels);
    const float left = l0 + (SampleAt<Sixteen>(data, b * Channels) - l0) * t;
    float right = left;
    if constexpr (Channels == 2) {
      const float r0 = SampleAt<Sixteen>(data, a * 2 + 1);
      right = r0 + (SampleAt<Sixteen>(data, b * 2 + 1) - r0) * t;
    }
    out[2 * i] += left * gl;
    out[2 * i + 1] += right * gr;
    pos += step;
  }
}

using MixFn = void (*)(const uint8_t*, uint32_t, bool, uint64_t&, uint64_t, float, float, float*, int);
// Indexed by the layout's stereo and 16-bit bits.
constexpr MixFn kMixers[4] = {MixFrames<1, false>, MixFrames<2, false>, MixFrames<1, true>, MixFrames<2, true>};

// What one pass over a voice mixes with: the gains scaled to the samples'
// range, the 32.32 step between two output frames and the mixing function.
struct MixPass {
  float left, right;
  uint64_t step;
  MixFn mix;
};

MixPass PassOf(uint8_t layout, float gainLeft, float gainRight, int32_t hz, int outputRate) {
  const float scale = (layout & kSixteen) ? 1.0f / 32768.0f : 1.0f / 128.0f;
  const uint64_t step =
      std::max<uint64_t>((static_cast<uint64_t>(std::max(hz, 1)) << 32) / static_cast<uint64_t>(outputRate), 1);
  return {gainLeft * scale, gainRight * scale, step, kMixers[layout & (kStereo | kSixteen)]};
}

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Writes `frames` frames of the stereo scratch in the output layout, clipped.
template <int Channels, bool Sixteen>
void Convert(const float* mix, int frames, uint8_t* dst) {
  for (int i = 0; i < frames; ++i) {
    float side[2] = {mix[2 * i], mix[2 * i + 1]};
    if constexpr (Channels == 1) side[0] = 0.5f * (side[0] + side[1]);
    for (int c = 0; c < Channels; ++c) {
      if constexpr (Sixteen) {
        const int16_t v = static_cast<int16_t>(Clamp(side[c] * 32767.0f, -32768.0f, 32767.0f));
        std::memcpy(dst, &v, 2);
        dst += 2;
      } else {
        *dst++ = static_cast<uint8_t>(Clamp(side[c] * 127.0f + 128.0f, 0.0f, 255.0f));
      }
    }
  }
}

constexpr AudioMixer::ConvertFn kConverters[4] = {Convert<1, false>, Convert<2, false>, Convert<1, true>,
                                                  Convert<2, true>};

} // namespace

struct AudioMixer::Voice {
  // Written by the game thread, read by the audio thread.
  std::atomic<uint32_t> command{0};
  std::atomic<const uint8_t*> data{nullptr};
  std::atomic<int32_t> frames{0};
  std::atomic<int32_t> startFrame{0};
  std::atomic<uint8_t> layout{0};
  std::atomic<AudioRing*> ring{nullptr};
  std::atomic<float> gainLeft{1.0f};
  std::atomic<float> gainRight{1.0f};
  std::atomic<int32_t> frequency{44100};
  // Written by the audio thread: the serial of the last start that played out.
  std::atomic<uint32_t> finished{0};
  // The frame mixed up to: set by a start, then moved by the audio thread.
  std::atomic<int32_t> played{0};

  // The game thread's own.
  uint32_t serial = 0;
  uint32_t lastCommand = 0;
  bool claimed = false;

  // The audio thread's own.
  uint32_t seen = 0;
  bool active = false;
  const uint8_t* mixData = nullptr;
  uint32_t mixFrames = 0;
  uint8_t mixLayout = 0;
  uint64_t position = 0; // 32.32 frames
  AudioRing* mixRing = nullptr;
  int64_t ringBase = 0; // the frame of the sound at the ring's first frame, this time round

  // Takes the latest command; a start whose fields are being rewritten waits
  // for the next pass.
  void Sync() {
    const uint32_t cmd = command.load(std::memory_order_acquire);
    if (cmd == seen) return;
    if (cmd & kWriting) {
      active = false;
      return;
    }
    if (cmd & kPlay) {
      const uint8_t* d = data.load(std::memory_order_relaxed);
      const int32_t n = frames.load(std::memory_order_relaxed);
      const int32_t start = startFrame.load(std::memory_order_relaxed);
      const uint8_t l = layout.load(std::memory_order_relaxed);
      AudioRing* r = ring.load(std::memory_order_relaxed);
      std::atomic_thread_fence(std::memory_order_acquire);
      if (command.load(std::memory_order_relaxed) != cmd) {
        active = false;
        return;
      }
      mixData = d;
      mixFrames = static_cast<uint32_t>(std::max(n, 0));
      mixLayout = l;
      mixRing = r;
      int64_t from = std::max(start, 0);
      // A ring goes on from where it was left.
      if (r && mixFrames > 0) from = r->played.load(std::memory_order_relaxed) % mixFrames;
      ringBase = r ? r->played.load(std::memory_order_relaxed) - from : 0;
      position = static_cast<uint64_t>(from) << 32;
      played.store(static_cast<int32_t>(from), std::memory_order_relaxed);
      active = d && mixFrames > 0;
      if (!active) finished.store(Serial(cmd), std::memory_order_release);
    } else {
      active = false;
    }
    seen = cmd;
  }
};

AudioMixer::AudioMixer(const AudioFormat& output, int voices, int maxChunkFrames)
    : output_(output), voiceCount_(std::max(voices, 0)), maxChunkFrames_(std::max(maxChunkFrames, 1)),
      voices_(new Voice[static_cast<size_t>(std::max(voices, 0))]),
      mix_(new float[2 * static_cast<size_t>(std::max(maxChunkFrames, 1))]),
      convert_(kConverters[(output.channels == 2 ? 1 : 0) | (output.bits == 16 ? 2 : 0)]) {}

AudioMixer::~AudioMixer() = default;

int AudioMixer::ClaimVoice() {
  for (int i = 0; i < voiceCount_; ++i) {
    if (!voices_[i].claimed) {
      voices_[i].claimed = true;
      return i;
    }
  }
  return -1;
}

void AudioMixer::FreeVoice(int voice) {
  Stop(voice);
  voices_[voice].claimed = false;
}

void AudioMixer::Publish(Voice& v, uint32_t flags) {
  v.serial = (v.serial + 1) & 0x3FFFFFFFu;
  v.lastCommand = v.serial << 2 | flags;
  v.command.store(v.lastCommand, std::memory_order_release);
}

namespace {

uint8_t LayoutBits(const AudioFormat& format) {
  return static_cast<uint8_t>((format.channels == 2 ? kStereo : 0) | (format.bits == 16 ? kSixteen : 0));
}

} // namespace

void AudioMixer::Write(Voice& v, const uint8_t* data, int frames, uint8_t layout, int startFrame, AudioRing* ring) {
  // Announce the rewrite before touching the fields, so that a reader that
  // catches them half written notices and waits.
  v.command.store(v.lastCommand | kWriting, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  v.data.store(data, std::memory_order_relaxed);
  v.frames.store(frames, std::memory_order_relaxed);
  v.startFrame.store(startFrame, std::memory_order_relaxed);
  v.layout.store(layout, std::memory_order_relaxed);
  v.ring.store(ring, std::memory_order_relaxed);
  // Read back at once, before the audio thread has taken the start.
  v.played.store(std::max(startFrame, 0), std::memory_order_relaxed);
  Publish(v, kPlay);
}

void AudioMixer::Start(int voice, const uint8_t* data, int frames, const AudioFormat& format, bool loop, int startFrame) {
  Write(voices_[voice], data, frames, static_cast<uint8_t>(LayoutBits(format) | (loop ? kLoop : 0)), startFrame,
        nullptr);
}

void AudioMixer::StartRing(int voice, const uint8_t* data, int frames, const AudioFormat& format, AudioRing* ring) {
  const int start = frames > 0 ? static_cast<int>(ring->played.load(std::memory_order_relaxed) % frames) : 0;
  Write(voices_[voice], data, frames, static_cast<uint8_t>(LayoutBits(format) | kRing), start, ring);
}

void AudioMixer::Stop(int voice) {
  Voice& v = voices_[voice];
  if (v.lastCommand & kPlay) Publish(v, 0);
}

void AudioMixer::SetGains(int voice, float left, float right) {
  voices_[voice].gainLeft.store(left, std::memory_order_relaxed);
  voices_[voice].gainRight.store(right, std::memory_order_relaxed);
}

void AudioMixer::SetFrequency(int voice, int hz) { voices_[voice].frequency.store(hz, std::memory_order_relaxed); }

bool AudioMixer::IsPlaying(int voice) const {
  const Voice& v = voices_[voice];
  return (v.lastCommand & kPlay) && v.finished.load(std::memory_order_acquire) != Serial(v.lastCommand);
}

int AudioMixer::PlayedFrame(int voice) const { return voices_[voice].played.load(std::memory_order_relaxed); }

void AudioMixer::MixVoice(Voice& v, int frames) {
  const bool loop = (v.mixLayout & kLoop) != 0;
  const MixPass p = PassOf(v.mixLayout, v.gainLeft.load(std::memory_order_relaxed),
                           v.gainRight.load(std::memory_order_relaxed), v.frequency.load(std::memory_order_relaxed),
                           output_.rate);
  const uint64_t end = static_cast<uint64_t>(v.mixFrames) << 32;
  float* out = mix_.get();
  while (frames > 0) {
    if (v.position >= end) {
      if (!loop) break;
      v.position %= end;
    }
    const uint64_t untilEnd = (end - v.position + p.step - 1) / p.step;
    const int n = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(frames), untilEnd));
    p.mix(v.mixData, v.mixFrames, loop, v.position, p.step, p.left, p.right, out, n);
    out += 2 * n;
    frames -= n;
  }
  v.played.store(static_cast<int32_t>(std::min<uint64_t>(v.position >> 32, v.mixFrames)), std::memory_order_relaxed);
  if (!loop && v.position >= end) {
    v.active = false;
    v.finished.store(Serial(v.seen), std::memory_order_release);
  }
}

// A ring plays up to the frame before the newest written one (a frame mixes
// with the one after it), or to its end once the end is written; a frame
// that has not been written yet leaves the rest of the pass silent.
void AudioMixer::MixRing(Voice& v, int frames) {
  AudioRing& r = *v.mixRing;
  if (r.writeAhead) r.writeAhead(r.writer);
  const int64_t end = r.end.load(std::memory_order_acquire);
  const int64_t written = r.written.load(std::memory_order_acquire);
  const MixPass p = PassOf(v.mixLayout, v.gainLeft.load(std::memory_order_relaxed),
                           v.gainRight.load(std::memory_order_relaxed), v.frequency.load(std::memory_order_relaxed),
                           output_.rate);
  const uint64_t ringEnd = static_cast<uint64_t>(v.mixFrames) << 32;
  float* out = mix_.get();
  while (frames > 0) {
    const int64_t at = v.ringBase + static_cast<int64_t>(v.position >> 32);
    if (at >= end) break;
    const bool last = at == end - 1; // nothing follows: the frame is held
    if (!last && at + 1 >= written) break;
    const int64_t stop = last ? end : std::min(written, end) - 1;
    const uint64_t boundary = static_cast<uint64_t>(std::min<int64_t>(stop - v.ringBase, v.mixFrames)) << 32;
    const uint64_t untilStop = (boundary - v.position + p.step - 1) / p.step;
    const int n = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(frames), untilStop));
    const uint32_t index = static_cast<uint32_t>(v.position >> 32);
    p.mix(v.mixData, last ? index + 1 : v.mixFrames, !last, v.position, p.step, p.left, p.right, out, n);
    out += 2 * n;
    frames -= n;
    if (v.position >= ringEnd) {
      v.position -= ringEnd;
      v.ringBase += v.mixFrames;
    }
  }
  const int64_t at = std::min(v.ringBase + static_cast<int64_t>(v.position >> 32), end);
  r.played.store(at, std::memory_order_release);
  v.played.store(static_cast<int32_t>(v.position >> 32), std::memory_order_relaxed);
  if (at >= end) {
    v.active = false;
    v.finished.store(Serial(v.seen), std::memory_order_release);
  }
}

void AudioMixer::Render(void* out, int bytes) {
  const int block = output_.BlockAlign();
  int total = bytes / block;
  auto* dst = static_cast<uint8_t*>(out);
  while (total > 0) {
    const int n = std::min(total, maxChunkFrames_);
    float* mix = mix_.get();
    std::fill(mix, mix + 2 * n, 0.0f);
    for (int i = 0; i < voiceCount_; ++i) {
      Voice& v = voices_[i];
      v.Sync();
      if (!v.active) continue;
      if (v.mixRing) MixRing(v, n);
      else MixVoice(v, n);
    }
    convert_(mix, n, dst);
    dst += static_cast<size_t>(n) * static_cast<size_t>(block);
    total -= n;
  }
}
