/*
 * Wraps the game's string and memory helpers with engine checks on their arguments. Both format
 * functions end in StrFormatV, and copy_path adds its defaults before str_copy_bounded does the
 * copy.
 */
#include "game/engine3d/util/EngineStrings.h"

#include "game/engine3d/util/EngineAssert.h"
#include "game/global/Memory.h"
#include "game/global/StrUtil.h"

#include <cstring>

int vbprintf(char* buffer, int size, const char* format, va_list args) {
  ENG_CHECK(buffer);
  return StrFormatV(buffer, size, format, args);
}

int bprintf(char* buffer, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vbprintf(buffer, size, format, args);
  va_end(args);
  return n;
}

char* str_duplicate(const char* text) {
  ENG_CHECK(text);
  // Counts the terminator, so the copy below includes it.
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(MemAlloc(n));
  std::memcpy(copy, text, n);
  return copy;
}

char* str_copy_bounded(char* dest, const char* source, int size) {
  ENG_CHECK(dest && source && size > 0);
  StrCopy(dest, source, size);
  return dest;
}

char* copy_path(char* dest, const char* source, int size) {
  if (size == -1) size = MAX_RUTA;
  ENG_CHECK(dest && size > 0);
  // Copying a path onto itself is skipped; a null source gives an empty path.
  if (dest == source) return dest;
  return str_copy_bounded(dest, source ? source : "", size);
}
