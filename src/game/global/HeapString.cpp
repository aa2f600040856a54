/*
 * Manages one heap copy of a text per object, keeping null apart from empty. Changes that store
 * text build the new block before freeing the old one, so a source inside the string's own text
 * stays readable while it is copied.
 */
#include "game/global/HeapString.h"

#include "game/global/Memory.h"
#include "game/global/StrUtil.h"

#include <cstdarg>
#include <cstring>
#include <strings.h>

void HeapString::Assign(const char* text) {
  if (text)
    AssignPart(text, std::strlen(text));
  else
    Clear();
}

void HeapString::Clear() {
  MemFree(text_);
  text_ = nullptr;
}

void HeapString::AssignPart(const char* text, size_t length) {
  char* copy = static_cast<char*>(MemAlloc(length + 1));
  std::memcpy(copy, text, length);
  copy[length] = 0;
  // Free only after copying: the source may point into the old text.
  MemFree(text_);
  text_ = copy;
}

void HeapString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void HeapString::FormatV(const char* format, va_list args) {
  if (!format) {
    Clear();
    return;
  }
  char buffer[1024];
  StrFormatV(buffer, sizeof buffer, format, args);
  Assign(buffer);
}

void HeapString::Append(const char* text) {
  // Adding nothing leaves a null string null instead of turning it into an empty one.
  if (!text || !*text) return;
  size_t old = text_ ? std::strlen(text_) : 0, add = std::strlen(text);
  char* joined = static_cast<char*>(MemAlloc(old + add + 1));
  if (old) std::memcpy(joined, text_, old);
  // The extra byte is the terminator of the added text.
  std::memcpy(joined + old, text, add + 1);
  MemFree(text_);
  text_ = joined;
}

namespace {

// Null sorts after any text; the same pointer (both null too) is equal.
int CompareWithNulls(const char* a, const char* b, bool noCase) {
  if (a == b) return 0;
  if (!a) return 1;
  if (!b) return -1;
  int r = noCase ? strcasecmp(a, b)
                 : std::strcmp(a, b); // strcmp compares as unsigned char
  // Only the sign of the library result has a meaning, so it is reduced to -1, 0 or 1.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

} // namespace

int HeapString::CompareText(const char* text) const { return CompareWithNulls(text_, text, false); }
int HeapString::CompareNoCaseText(const char* text) const { return CompareWithNulls(text_, text, true); }

bool HeapString::EqualsNoCaseText(const char* text) const {
  if (text_ == text) return true;
  if (!text_ || !text) return false;
  return strcasecmp(text_, text) == 0;
}
