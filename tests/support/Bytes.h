#pragma once
#include <cstdint>
#include <string>

// The four bytes of a 32-bit int as the game's files hold it (little-endian).
inline std::string Int32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
