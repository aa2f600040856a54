/*
 * Moves an owned string between memory, printf-style formatting and a block file; a failed read
 * clears the old text instead of keeping it.
 */
#include "game/engine3d/util/Cadena.h"

#include "game/engine3d/util/ArchIO.h"

#include <cstdarg>

void CCadena::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  value_.FormatV(format, args);
  va_end(args);
}

int CCadena::Save(CArchIO& file) const { return file.escr_cadena(Get()); }

int CCadena::Load(CArchIO& file) {
  char text[256];
  bool isNull = false;
  const int result = file.leer_cadena_nula(text, sizeof text, &isNull);
  Set(result < 0 || isNull ? nullptr : text);
  return result;
}
