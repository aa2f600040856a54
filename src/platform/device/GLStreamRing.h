#pragma once

// Large GL buffers that draws from memory and dynamic buffers stream
// through. Each write takes the next free bytes of the current buffer without
// waiting for the rasteriser. A full buffer is fenced and the next one whose draws are done is
// taken; when none is done yet, another buffer joins the rotation, so writing
// never waits. Regions written before a change of buffer are not kept:
// `Generation` tells them apart.

#include "platform/device/GLHeaders.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GLStreamRing {
 public:
  explicit GLStreamRing(size_t size);
  ~GLStreamRing();
  GLStreamRing(const GLStreamRing&) = delete;
  GLStreamRing& operator=(const GLStreamRing&) = delete;

  // Takes `bytes` at an offset that is a multiple of `align` and copies
  // `data` (if given) there. Answers the offset in `Buffer()`.
  size_t Write(const void* data, size_t bytes, size_t align);
  // Copies into a region taken earlier in the current generation.
  void Fill(size_t offset, const void* data, size_t bytes);

  GLuint Buffer() const { return buffers_[current_].name; }
  uint64_t Generation() const { return generation_; }

 private:
  struct Storage {
    GLuint name = 0;
    size_t size = 0;
    GLsync fence = nullptr;
  };
  Storage MakeStorage(size_t size) const;
  void FreeStorage(Storage& storage) const;
  bool Done(Storage& storage) const;
  void NextBuffer(size_t atLeast);

  std::vector<Storage> buffers_;
  size_t current_ = 0, head_ = 0, size_;
  uint64_t generation_ = 1;
};
