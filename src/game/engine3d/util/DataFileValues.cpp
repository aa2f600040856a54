/*
 * Looks up a value by section and key in the line list and converts it, or turns a value into text
 * and stores it. The readers go through dat_get_text, and the typed ones then parse its text with
 * procesa_formato. The writers end in dat_set_text, which edits the list in memory only, so
 * dat_save has to follow before a change reaches a file.
 */
#include "game/engine3d/util/DataFile.h"

#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/FieldParser.h"

#include <cstring>

namespace {

constexpr int kDatValueBuffer = 257;

// The value text of a key, then one field of it by the format.
template <typename T> int GetDatTypedValue(ARCH_DATOS_T* dat, const char* seccion, const char* clave, const char* format, T* valor) {
  char text[kDatValueBuffer];
  if (dat_get_text(dat, seccion, clave, text, sizeof(text)) != 0) return -1;
  // Parsed into a local first, so a text that does not fit the format leaves *valor as it was.
  T value;
  if (procesa_formato(text, format, &value) != 1) return -1;
  *valor = value;
  return 0;
}

} // namespace

int dat_get_text(ARCH_DATOS_T* dat, const char* seccion, const char* clave, char* dest, int tam_dest) {
  ENG_CHECK(dest && tam_dest > 0);
  const int header = dat_find_section(dat, seccion, 1);
  if (!header) return -1;
  if (!dat_find_key(dat, clave, header + 1, dest, tam_dest)) return -1;
  return 0;
}

int dat_get_int(ARCH_DATOS_T* dat, const char* seccion, const char* clave, int* valor) {
  return GetDatTypedValue(dat, seccion, clave, "&l", valor);
}

int dat_get_yesno(ARCH_DATOS_T* dat, const char* seccion, const char* clave, int* valor) {
  return GetDatTypedValue(dat, seccion, clave, "&(tipo_si_no)l", valor);
}

int dat_get_float(ARCH_DATOS_T* dat, const char* seccion, const char* clave, float* valor) {
  return GetDatTypedValue(dat, seccion, clave, "&f", valor);
}

int dat_get_string(ARCH_DATOS_T* dat, const char* seccion, const char* clave, char* dest, int tam_dest) {
  ENG_CHECK(dest && tam_dest > 0);
  char text[kDatValueBuffer];
  if (dat_get_text(dat, seccion, clave, text, sizeof(text)) != 0) return -1;
  return procesa_formato(text, "&.*t", tam_dest - 1, dest) == 1 ? 0 : -1;
}

int dat_set_text(ARCH_DATOS_T* dat, const char* seccion, const char* clave, const char* valor) {
  int header = dat_find_section(dat, seccion, 1);
  if (!header) {
    const int last = dat_num_lines(dat);
    dat_add_section(dat, seccion, last);
    header = last + 1;
  }
  char current[kDatValueBuffer];
  const int line = dat_find_key(dat, clave, header + 1, current, sizeof(current));
  if (line) {
    // This comparison respects case, unlike the look-up of names, so "si" is replaced by "SI"; an
    // equal value leaves the list alone.
    if (std::strcmp(current, valor) == 0) return 0;
    dat_replace_value(dat, valor, line);
    return 1;
  }
  char text[kDatValueBuffer];
  bprintf(text, sizeof(text), "%s = %s", clave, valor);
  dat_insert_line(dat, text, dat_section_last_key(dat, header));
  return 1;
}

int dat_set_int(ARCH_DATOS_T* dat, const char* seccion, const char* clave, int valor) {
  char text[32];
  bprintf(text, sizeof(text), "%d", valor);
  return dat_set_text(dat, seccion, clave, text);
}

int dat_set_yesno(ARCH_DATOS_T* dat, const char* seccion, const char* clave, bool valor) {
  return dat_set_text(dat, seccion, clave, valor ? "SI" : "NO");
}
