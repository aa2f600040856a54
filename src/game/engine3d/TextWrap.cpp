/*
 * Wraps text without copying it: WrapText goes from break to break, measures the line so far, and
 * when it is too wide writes a terminator over the previous break. Measuring also writes briefly,
 * so the text must be writable.
 */
#include "game/engine3d/TextWrap.h"

#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"

#include <cstring>

namespace {

bool IsBreak(char c) { return c == ' ' || c == 31; }

char* NextBreak(char* p) {
  while (*p && !IsBreak(*p)) ++p;
  return *p ? p : nullptr;
}

// The width of [begin, end), measured in place.
float TextWidth(CFont* font, const char* begin, char* end) {
  const char saved = *end;
  *end = 0;
  float width = 0;
  // The text is an argument, so percent signs in it are not read as formats.
  font->GetTextSize(&width, nullptr, 0, 0, "%s", begin);
  *end = saved;
  return width;
}

} // namespace

int WrapText(char* text, char** lines, float width, int maxLines, const char* fontName) {
  lines[0] = text;
  int count = 1;
  CFont* font = GetFontByName(fontName);
  if (!font || maxLines < 1) return count;
  char* start = text;
  char* previous = nullptr;
  for (char* p = NextBreak(text);; p = NextBreak(p + 1)) {
    char* end = p ? p : start + std::strlen(start);
    // Without an earlier break there is nowhere to cut, so an overlong word stays whole.
    if (previous && TextWidth(font, start, end) > width) {
      if (count >= maxLines) break;
      *previous = 0;
      start = previous + 1;
      lines[count++] = start;
      if (!p) break;
      previous = p;
      continue;
    }
    if (!p) break;
    previous = p;
  }
  return count;
}
