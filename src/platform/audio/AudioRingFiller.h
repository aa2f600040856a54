#pragma once
#include "platform/audio/AudioMixer.h"

#include <cstdint>

class AudioDecoder;

// Keeps a ring (see AudioRing) written ahead of its play position from a
// decoder: a looping sound starts over at the end of its file, any other
// ends there, and so does either where the file is damaged.
class AudioRingFiller {
public:
  // `data` holds `frames` frames in the decoder's layout.
  AudioRingFiller(AudioDecoder& decoder, uint8_t* data, int frames, AudioRing& ring, bool loop)
      : decoder_(decoder), data_(data), frames_(frames), ring_(ring), loop_(loop) {}

  // Decodes into every free frame of the ring; false once the end is written.
  bool Fill();
  bool Ended() const { return ended_; }
  // The frames of one pass through the file once a pass has ended, else -1.
  int64_t PassFrames() const { return passFrames_.load(std::memory_order_acquire); }

private:
  void End(int64_t at);

  AudioDecoder& decoder_;
  uint8_t* data_;
  int frames_;
  AudioRing& ring_;
  bool loop_;
  bool ended_ = false;
  int64_t passStart_ = 0; // the frame the file last started at
  std::atomic<int64_t> passFrames_{-1};
};
