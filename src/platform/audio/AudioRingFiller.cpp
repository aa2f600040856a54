#include "platform/audio/AudioRingFiller.h"

#include "platform/audio/AudioFileDecoder.h"

#include <algorithm>

void AudioRingFiller::End(int64_t at) {
  ended_ = true;
  ring_.end.store(at, std::memory_order_release);
}

bool AudioRingFiller::Fill() {
  if (ended_) return false;
  const int align = decoder_.Format().BlockAlign();
  int64_t written = ring_.written.load(std::memory_order_relaxed);
  for (;;) {
    const int64_t free = ring_.played.load(std::memory_order_acquire) + frames_ - written;
    if (free <= 0) break;
    const int at = static_cast<int>(written % frames_);
    const int want = static_cast<int>(std::min<int64_t>(free, frames_ - at));
    const int n = decoder_.Read(data_ + static_cast<size_t>(at) * align, want);
    if (n > 0) {
      written += n;
      ring_.written.store(written, std::memory_order_release);
      continue;
    }
    // The end of the file, or damage: the first pass's length is now known.
    if (passFrames_.load(std::memory_order_relaxed) < 0) passFrames_.store(written, std::memory_order_release);
    // A pass that gives nothing would start over for ever.
    if (n < 0 || !loop_ || written == passStart_ || !decoder_.Rewind()) {
      End(written);
      return false;
    }
    passStart_ = written;
  }
  return true;
}
