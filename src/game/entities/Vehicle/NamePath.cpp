/*
 * Expands a path format by sending literal characters and names alike through one append that
 * checks the remaining room, and empties the output at the first failure.
 */
#include "game/entities/Vehicle/NamePath.h"

#include <cstring>

bool FormatNamePath(char* out, size_t size, const char* format, const char* first, const char* second) {
  if (!out || size == 0) return false;
  out[0] = 0;
  if (!format) return false;
  const char* names[2] = {first ? first : "", second ? second : ""};
  int used = 0;
  size_t n = 0;
  const auto put = [&](const char* text, size_t length) {
    // An exact fit is refused too, which keeps one byte for the terminator: a size of 8 holds 7
    // characters.
    if (n + length >= size) return false;
    std::memcpy(out + n, text, length);
    n += length;
    return true;
  };
  for (const char* p = format; *p; ++p) {
    bool ok;
    if (*p != '%') {
      ok = put(p, 1);
    } else if (p[1] == '%') {
      ok = put(p++, 1);
    } else if (p[1] == 's' && used < 2) {
      const char* name = names[used++];
      ok = put(name, std::strlen(name));
      ++p;
    } else {
      ok = false;
    }
    if (!ok) {
      out[0] = 0;
      return false;
    }
  }
  out[n] = 0;
  return true;
}
