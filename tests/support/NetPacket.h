#pragma once
#include "game/filesys/FileMem.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// A datagram in memory: records are written into it, then read back from
// a stream that ends where the written bytes (or a cut) end.
class NetPacket {
public:
  NetPacket() { Rewrite(); }
  cAbstractFile* Rewrite() {
    file_.SetBuffer(bytes_, sizeof bytes_, false, 0);
    file_.Open("packet", FILE_MODE_WRITE | FILE_MODE_CREATE);
    return &file_;
  }
  // The bytes written so far.
  std::vector<uint8_t> Bytes() { return std::vector<uint8_t>(bytes_, bytes_ + file_.Size()); }
  // A stream over the written bytes, cut to `limit` when given.
  cAbstractFile* Read(int limit = -1) {
    int n = file_.Size();
    if (limit >= 0) n = std::min(n, limit);
    file_.SetBuffer(bytes_, n, false, n);
    file_.Open("packet", FILE_MODE_READ);
    return &file_;
  }
  cAbstractFile* Read(const std::vector<uint8_t>& bytes) {
    const int n = static_cast<int>(std::min(bytes.size(), sizeof bytes_));
    if (n > 0) std::memcpy(bytes_, bytes.data(), static_cast<size_t>(n));
    file_.SetBuffer(bytes_, n, false, n);
    file_.Open("packet", FILE_MODE_READ);
    return &file_;
  }

private:
  uint8_t bytes_[1024] = {};
  cFileMem file_{bytes_, sizeof bytes_, false};
};
