#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

// The four bytes of a 32-bit int as the game's files hold it (little-endian).
inline std::string Int32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// A byte string from a list of byte values.
inline std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}
