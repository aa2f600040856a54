#pragma once
#include <cstdarg>

// Longest path with its terminator.
constexpr int MAX_RUTA = 260;

// Bounded formats: never more than size - 1 characters, always terminated;
// the result is the length the buffer holds.
int bprintf(char* buffer, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int vbprintf(char* buffer, int size, const char* format, va_list args);
// A tracked copy, owned by the caller (free with MemFree).
char* str_duplicate(const char* text);
char* str_copy_bounded(char* dest, const char* source, int size);
// As str_copy_bounded for paths; a size of -1 means MAX_RUTA.
char* copy_path(char* dest, const char* source, int size = -1);

// The blanks of the engine's text files: spaces and tabs.
inline bool is_blank(char c) { return c == ' ' || c == '\t'; }
inline const char* skip_blanks(const char* p) {
  while (is_blank(*p)) ++p;
  return p;
}
