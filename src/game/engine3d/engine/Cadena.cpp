/*
 * Formats into a local buffer before calling Set, so arguments may point into this string's own
 * text.
 */
#include "game/engine3d/engine/Cadena.h"

#include "game/global/StrUtil.h"

void CCadena::Format(const char* format, ...) {
  if (!format) {
    Set(nullptr);
    return;
  }
  char text[1024];
  va_list args;
  va_start(args, format);
  StrFormatV(text, sizeof text, format, args);
  va_end(args);
  Set(text);
}
