#pragma once

// A large GL buffer that draws from memory and dynamic buffers stream
// through. Each write takes the next free bytes, mapped without waiting for
// the rasteriser; when the buffer is full it is given fresh storage (draws
// already made keep the old one) and writing starts again at its beginning.
// Regions written before that are gone: `Generation` tells them apart.

#include "platform/device/GLHeaders.h"

#include <cstddef>
#include <cstdint>

class GLStreamRing {
 public:
  explicit GLStreamRing(size_t size);
  ~GLStreamRing();
  GLStreamRing(const GLStreamRing&) = delete;
  GLStreamRing& operator=(const GLStreamRing&) = delete;

  // Takes `bytes` at an offset that is a multiple of `align` and copies
  // `data` (if given) there. Answers the offset.
  size_t Write(const void* data, size_t bytes, size_t align);
  // Copies into a region taken earlier in the current generation.
  void Fill(size_t offset, const void* data, size_t bytes);

  GLuint Buffer() const { return buffer_; }
  uint64_t Generation() const { return generation_; }

 private:
  void Renew(size_t atLeast);

  GLuint buffer_ = 0;
  size_t size_, head_ = 0;
  uint64_t generation_ = 1;
};
