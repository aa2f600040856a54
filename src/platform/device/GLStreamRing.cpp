#include "platform/device/GLStreamRing.h"

#include <cstring>

GLStreamRing::GLStreamRing(size_t size) : size_(size) {
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
  glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(size_), nullptr, GL_STREAM_DRAW);
}

GLStreamRing::~GLStreamRing() { glDeleteBuffers(1, &buffer_); }

void GLStreamRing::Renew(size_t atLeast) {
  // A request of more than a quarter of the ring would renew it every few
  // writes: the ring grows instead.
  while (atLeast > size_ / 4) size_ *= 2;
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
  glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(size_), nullptr, GL_STREAM_DRAW);
  head_ = 0;
  ++generation_;
}

size_t GLStreamRing::Write(const void* data, size_t bytes, size_t align) {
  size_t offset = (head_ + align - 1) / align * align;
  if (bytes > size_ / 4 || offset + bytes > size_) {
    Renew(bytes);
    offset = 0;
  }
  head_ = offset + bytes;
  if (data) Fill(offset, data, bytes);
  return offset;
}

void GLStreamRing::Fill(size_t offset, const void* data, size_t bytes) {
  if (bytes == 0) return;
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
  void* target = glMapBufferRange(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(bytes),
                                  GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
  if (!target) return;
  std::memcpy(target, data, bytes);
  glUnmapBuffer(GL_COPY_WRITE_BUFFER);
}
