// Video files as the player reads them: the picture and sound decoded frame
// by frame until the end or the first damage (FFmpeg's readers behind our
// source and decoder).

#include "FuzzTarget.h"

#include "platform/video/VideoDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

class MemorySource : public VideoSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int Read(uint8_t* buffer, int size) override {
    size_t n = std::min(size_t(size), size_ - at_);
    std::memcpy(buffer, data_ + at_, n);
    at_ += n;
    return int(n);
  }
  bool Seek(int64_t offset) override {
    if (offset < 0 || uint64_t(offset) > size_) return false;
    at_ = size_t(offset);
    return true;
  }
  int64_t Size() override { return int64_t(size_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  VideoDecoder video;
  std::string error;
  if (!video.Open(std::make_unique<MemorySource>(data, size), "input.avi", error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (video.Width() <= 0 || video.Height() <= 0) std::abort();
  std::vector<int16_t> sound;
  double time = 0;
  for (int frames = 0; frames < 200 && video.Next(time, error) == VideoDecoder::Step::Frame; ++frames) {
    // Every pixel of the picture is there to be copied.
    volatile uint8_t last = video.Pixels()[size_t(video.Pitch()) * size_t(video.Height()) - 1];
    (void)last;
    video.TakeSound(sound);
    sound.clear();
  }
  return 0;
}
