/*
 * Checks and tidies names as plain text, without asking the disk.
 */
#include "game/filesys/PackNames.h"

#include <cstring>

namespace {

bool IsListBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

} // namespace

// ".." counts only as a whole part: "a/../b" is refused, "a..b/c" passes.
bool IsSafeRelativeName(const char* name) {
  if (!name || !*name || name[0] == '/' || name[0] == '\\' || name[1] == ':') return false;
  const char* start = name;
  for (const char* p = name;; ++p) {
    if (*p == '/' || *p == '\\' || !*p) {
      if (p - start == 2 && start[0] == '.' && start[1] == '.') return false;
      if (!*p) return true;
      start = p + 1;
    }
  }
}

// The write position never runs ahead of the read position, so the line can be rewritten in place;
// "  a b \r\n" becomes "a b".
void StripListLine(char* line) {
  char* out = line;
  for (char* p = line; *p; ++p)
    if (*p != '\r' && *p != '\n') *out++ = *p;
  *out = 0;
  char* start = line;
  while (IsListBlank(*start)) ++start;
  size_t n = std::strlen(start);
  while (n > 0 && IsListBlank(start[n - 1])) --n;
  std::memmove(line, start, n);
  line[n] = 0;
}
