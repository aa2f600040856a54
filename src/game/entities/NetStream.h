#pragma once
#include "game/filesys/AbstractFile.h"
#include "game/filesys/FileMem.h"
#include "game/global/Maths3D.h"

#include <cmath>
#include <cstdint>

// Writes the raw little-endian values of a network record to a stream. A
// memory stream, which a datagram's records always are, is written without
// a virtual call per value.
class NetWriter {
public:
  explicit NetWriter(cAbstractFile* stream) : stream_(stream), memory_(stream ? stream->AsMemory() : nullptr) {}
  template <typename T> void Put(T value) { Write(&value, sizeof value); }
  void PutVector(const Vector3& v) {
    const float xyz[3] = {v.x, v.y, v.z};
    Write(xyz, sizeof xyz);
  }

private:
  void Write(const void* bytes, int count) {
    if (memory_) memory_->Write(bytes, count);
    else stream_->Write(bytes, count);
  }

  cAbstractFile* stream_;
  cFileMem* memory_;
};

// Reads a network record from a stream that ends where the datagram ends:
// a read past that end, or a float that is no finite number, fails the
// reader, and every later read gives zeros. The caller checks Ok() once
// the whole record is read and takes nothing of a failed one.
class NetReader {
public:
  enum Fault { kNone, kShort, kNotFinite, kBadValue };

  explicit NetReader(cAbstractFile* stream)
      : stream_(stream), memory_(stream ? stream->AsMemory() : nullptr),
        left_(stream ? stream->Size() - stream->GetPos() : 0) {}
  bool Ok() const { return fault_ == kNone; }
  Fault GetFault() const { return fault_; }
  const char* FaultText() const;
  // Marks a value outside what the record allows.
  void Refuse() {
    if (fault_ == kNone) fault_ = kBadValue;
  }

  template <typename T> T Get() {
    T value{};
    if (fault_ != kNone) return value;
    if (left_ < static_cast<int>(sizeof value)) {
      fault_ = kShort;
      left_ = 0;
      return value;
    }
    if (memory_) memory_->Read(&value, sizeof value);
    else stream_->Read(&value, sizeof value);
    left_ -= static_cast<int>(sizeof value);
    return value;
  }
  float GetFloat() {
    const float f = Get<float>();
    if (!std::isfinite(f)) {
      if (fault_ == kNone) fault_ = kNotFinite;
      return 0;
    }
    return f;
  }
  Vector3 GetVector() {
    Vector3 v;
    v.x = GetFloat();
    v.y = GetFloat();
    v.z = GetFloat();
    return v;
  }

private:
  cAbstractFile* stream_;
  cFileMem* memory_;
  int left_;
  Fault fault_ = kNone;
};

inline const char* NetReader::FaultText() const {
  switch (fault_) {
  case kShort: return "the record is cut short";
  case kNotFinite: return "a number is not finite";
  case kBadValue: return "a value is out of range";
  default: return "";
  }
}
