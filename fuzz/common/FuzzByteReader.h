#pragma once
// Reads a fuzz input front to back as the values a target builds its calls
// from; past its end every read gives zeros or empty texts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class ByteReader {
public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  template <typename T> T Value() {
    T v{};
    const size_t n = std::min(sizeof v, size_ - std::min(pos_, size_));
    std::memcpy(&v, data_ + pos_, n);
    pos_ += sizeof v;
    return v;
  }
  // A text of up to `longest - 1` bytes, its length taken from the next byte.
  std::string Text(size_t longest) {
    const size_t n = std::min<size_t>(Byte() % longest, size_ - std::min(pos_, size_));
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }

private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// The entry of a table that a byte picks.
template <typename T, size_t N> const T& Pick(const T (&table)[N], uint8_t b) { return table[b % N]; }
