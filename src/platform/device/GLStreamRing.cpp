/*
 * Hands out aligned byte ranges of GL buffers one after another and copies the caller's data into
 * them. Write moves a head through the current buffer, and once a request no longer fits,
 * NextBuffer fences that buffer and turns to another. Offsets hold for just one generation, so a
 * caller that keeps one compares Generation before it calls Fill or draws from it again.
 */
#include "platform/device/GLStreamRing.h"

#include <cstring>

GLStreamRing::GLStreamRing(size_t size) : size_(size) {
  buffers_.push_back(MakeStorage(size_));
}

GLStreamRing::~GLStreamRing() {
  for (Storage& s : buffers_) FreeStorage(s);
}

GLStreamRing::Storage GLStreamRing::MakeStorage(size_t size) const {
  Storage s;
  s.size = size;
  glGenBuffers(1, &s.name);
  glBindBuffer(GL_COPY_WRITE_BUFFER, s.name);
  glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(size), nullptr, GL_STREAM_DRAW);
  return s;
}

void GLStreamRing::FreeStorage(Storage& s) const {
  if (s.fence) glDeleteSync(s.fence);
  glDeleteBuffers(1, &s.name);
  s = Storage();
}

bool GLStreamRing::Done(Storage& s) const {
  if (!s.fence) return true;
  // A zero timeout makes this a poll, so a busy buffer answers false without blocking.
  GLenum status = glClientWaitSync(s.fence, 0, 0);
  if (status != GL_ALREADY_SIGNALED && status != GL_CONDITION_SATISFIED) return false;
  glDeleteSync(s.fence);
  s.fence = nullptr;
  return true;
}

void GLStreamRing::NextBuffer(size_t atLeast) {
  // A request of more than a quarter of a buffer would change buffers every
  // few writes: the buffers grow instead.
  while (atLeast > size_ / 4) size_ *= 2;
  // The fence field is empty at this point: a buffer becomes current either new or after Done has
  // deleted its old fence.
  buffers_[current_].fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  size_t next = (current_ + 1) % buffers_.size();
  if (next != current_ && Done(buffers_[next])) {
    if (buffers_[next].size < size_) {
      FreeStorage(buffers_[next]);
      buffers_[next] = MakeStorage(size_);
    }
  } else {
    next = current_ + 1;
    buffers_.insert(buffers_.begin() + std::ptrdiff_t(next), MakeStorage(size_));
  }
  current_ = next;
  head_ = 0;
  ++generation_;
}

size_t GLStreamRing::Write(const void* data, size_t bytes, size_t align) {
  // Rounds the head up to the alignment: head 10 with align 4 gives 13 / 4 * 4 = 12.
  size_t offset = (head_ + align - 1) / align * align;
  if (bytes > size_ / 4 || offset + bytes > buffers_[current_].size) {
    NextBuffer(bytes);
    offset = 0;
  }
  head_ = offset + bytes;
  if (data) Fill(offset, data, bytes);
  return offset;
}

void GLStreamRing::Fill(size_t offset, const void* data, size_t bytes) {
  if (bytes == 0) return;
  Storage& s = buffers_[current_];
  // Unsynchronised: the bytes written were never drawn from in this buffer's
  // current round.
  glBindBuffer(GL_COPY_WRITE_BUFFER, s.name);
  void* target = glMapBufferRange(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(bytes),
                                  GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
  if (!target) return;
  std::memcpy(target, data, bytes);
  glUnmapBuffer(GL_COPY_WRITE_BUFFER);
}
