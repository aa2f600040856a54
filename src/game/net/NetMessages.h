#pragma once
// The reliable messages of the game protocol and the bounded reader and
// writer of their fields (little-endian; a short string is a length byte and
// the bytes, a long string a signed 32-bit length and the bytes).
#include "game/world/NetSession.h"

#include <cstdint>
#include <cstring>

enum NetMessageKind : unsigned char {
  NET_MSG_CONFIG = 0,
  NET_MSG_LEVEL = 0,
  NET_MSG_RESOURCES = 1,
  NET_MSG_GOODBYE = 2,
  NET_MSG_CHAT = 3,
  NET_MSG_USR_STRING = 4,
  NET_MSG_FULL_DATA = 5,
  NET_MSG_USERS = 5,
  NET_MSG_RECONFIG = 6,
  NET_MSG_REMOVE_PLAYER = 6,
  NET_MSG_RELOAD = 7,
};

// The longest texts a peer may send: chat, user strings and the fields of a
// configuration; resource names; player names in a descriptor.
constexpr int kNetTextMax = 127;
constexpr int kNetPlayerNameMax = 191;
// The largest message and body each side builds.
constexpr int kClientBufferSize = 8000;
constexpr int kServerBufferSize = 24000;

// Reads fields from a message; a field past the end, or a text longer than
// its limit, fails the reader and every later read gives zeros and empty
// texts. The caller checks Ok() before acting on what it read.
class NetMessageReader {
public:
  NetMessageReader(const unsigned char* data, int length) : data_(data), left_(length > 0 ? length : 0) {}
  bool Ok() const { return ok_; }
  int Left() const { return left_; }
  uint8_t U8() {
    uint8_t v = 0;
    Take(&v, 1);
    return v;
  }
  uint16_t U16() {
    unsigned char b[2] = {0, 0};
    Take(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
  }
  int32_t I32() {
    unsigned char b[4] = {0, 0, 0, 0};
    Take(b, 4);
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
  }
  // Texts: `max` characters at most, the buffer holds max + 1.
  void ShortString(char* out, int max) { Text(U8(), out, max); }
  void LongString(char* out, int max) { Text(I32(), out, max); }
  void Fail() { ok_ = false; left_ = 0; }

private:
  void Take(void* out, int n) {
    if (!ok_ || left_ < n) {
      Fail();
      return;
    }
    std::memcpy(out, data_, static_cast<size_t>(n));
    data_ += n;
    left_ -= n;
  }
  void Text(int32_t length, char* out, int max) {
    out[0] = 0;
    if (!ok_) return;
    if (length < 0 || length > max || length > left_) {
      Fail();
      return;
    }
    std::memcpy(out, data_, static_cast<size_t>(length));
    out[length] = 0;
    data_ += length;
    left_ -= length;
  }
  const unsigned char* data_;
  int left_;
  bool ok_ = true;
};

// Writes fields into a buffer of fixed capacity; what does not fit fails
// the writer and is not written.
class NetMessageWriter {
public:
  NetMessageWriter(unsigned char* data, int capacity) : data_(data), capacity_(capacity) {}
  bool Ok() const { return ok_; }
  int Length() const { return length_; }
  unsigned char* Data() const { return data_; }
  void U8(int v) {
    const unsigned char b = static_cast<unsigned char>(v);
    Put(&b, 1);
  }
  void U16(int v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF)};
    Put(b, 2);
  }
  void I32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    Put(b, 4);
  }
  // Texts are cut to `max` characters.
  void ShortString(const char* text, int max = 255) {
    const int n = Cut(text, max);
    U8(n);
    Put(text, n);
  }
  void LongString(const char* text, int max) {
    const int n = Cut(text, max);
    I32(n);
    Put(text, n);
  }

private:
  static int Cut(const char* text, int max) {
    const int n = text ? static_cast<int>(std::strlen(text)) : 0;
    return n < max ? n : max;
  }
  void Put(const void* p, int n) {
    if (!ok_ || length_ + n > capacity_) {
      ok_ = false;
      return;
    }
    if (n > 0) std::memcpy(data_ + length_, p, static_cast<size_t>(n));
    length_ += n;
  }
  unsigned char* data_;
  int capacity_;
  int length_ = 0;
  bool ok_ = true;
};
