#pragma once
#include <cstdint>
#include <vector>

// The sound of a video on the computer's default sound output: 16-bit
// stereo samples queued as they are decoded and played as they come. Without
// a sound output the video plays silently.
class VideoSound {
 public:
  VideoSound() = default;
  VideoSound(const VideoSound&) = delete;
  VideoSound& operator=(const VideoSound&) = delete;
  // Stops at once, dropping what is still queued.
  ~VideoSound();

  // False when there is no sound output to play on.
  bool Open(int rate);
  bool IsOpen() const { return device_ != 0; }
  // Queues interleaved left, right samples and empties the vector.
  void Queue(std::vector<int16_t>& samples);
  // Bytes queued and not played yet.
  uint32_t Queued() const;

 private:
  uint32_t device_ = 0;
};
