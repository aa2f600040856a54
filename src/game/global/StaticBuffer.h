#pragma once
#include "game/global/Check.h"
#include "game/global/Memory.h"

// A growable scratch buffer reused by everyone of one kind of work; the lock
// catches nested use.
class CStaticBuffer {
public:
  CStaticBuffer() = default;
  CStaticBuffer(const CStaticBuffer&) = delete;
  CStaticBuffer& operator=(const CStaticBuffer&) = delete;
  ~CStaticBuffer() { Free(); }

  void* Get(int size) {
    Check(!Lock);
    if (!buffer_) {
      buffer_ = MemAlloc(static_cast<size_t>(size));
      capacity_ = size;
    } else if (capacity_ < size) {
      buffer_ = MemRealloc(buffer_, static_cast<size_t>(size));
      capacity_ = size;
    }
    Lock = true;
    return buffer_;
  }
  void Release() {
    Check(Lock);
    Lock = false;
  }
  void Free() {
    Check(!Lock);
    MemFree(buffer_);
    buffer_ = nullptr;
    capacity_ = 0;
  }
  int Capacity() const { return capacity_; }

  bool Lock = false;

private:
  void* buffer_ = nullptr;
  int capacity_ = 0;
};

// Compiled script modules read from the packs.
extern CStaticBuffer g_ScriptBuffer;
// Outgoing network packets.
extern CStaticBuffer g_NetBuffer;
