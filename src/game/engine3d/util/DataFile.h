#pragma once
#include <cstdint>
#include <cstdio>

// A text of [section] key = value lines held in memory as a numbered list
// (lines 1 to n; line 0 is a sentinel), searched by section and key without
// regard to case and edited in place. A cursor remembers the last line
// reached, so walking the lines in order costs one step per line.
constexpr uint32_t NUM_ID_ARCH_DATOS_T = 0x74614441u; // "ADat"

enum DatLineKind {
  DAT_UNCLASSIFIED = 0,
  DAT_SENTINEL = 1,
  DAT_SECTION = 2,
  DAT_KEY = 3,
  DAT_COMMENT = 4,
  DAT_EMPTY = 5,
};

struct LINEA_DAT {
  LINEA_DAT* ant;
  LINEA_DAT* sig;
  int tipo;
  char* texto;
};

struct ARCH_DATOS_T {
  uint32_t num_id;
  int num_lineas;
  LINEA_DAT* centinela;
  LINEA_DAT* cursor;
  int num_cursor; // -1 when no line was reached yet
  // The last section look-up, kept until a line is inserted or deleted
  // (readers ask for many keys of one section in a row).
  uint32_t lineChanges;
  uint32_t foundChanges;
  int foundFirst, foundLine;
  char foundName[64];
};

ARCH_DATOS_T* dat_create();
void dat_destroy(ARCH_DATOS_T* dat);
ARCH_DATOS_T* dat_check(ARCH_DATOS_T* dat);
int dat_num_lines(ARCH_DATOS_T* dat);
LINEA_DAT* dat_get_line(ARCH_DATOS_T* dat, int num);
// Inserts a copy after line `pos` (clamped to 0..n); the number of lines
// counting line 0.
int dat_insert_line(ARCH_DATOS_T* dat, const char* texto, int pos);
int dat_insert_text(ARCH_DATOS_T* dat, const char* texto, int pos);
void dat_delete_line(ARCH_DATOS_T* dat, int num);
// Appends the file's lines after line `pos`: 0, or -1 when it is missing.
// Lines are cut at their first control character other than a tab; a line
// longer than 256 characters goes on as further lines.
int dat_load(ARCH_DATOS_T* dat, const char* path, int pos);
// 0, or -1 when a write failed.
int dat_save(ARCH_DATOS_T* dat, FILE* file);

int dat_classify_line(ARCH_DATOS_T* dat, int num);
int dat_line_kind(ARCH_DATOS_T* dat, int num);
// The name of a section header into dest; null when the header is malformed.
char* dat_section_name(char* dest, const char* cabecera, int tam_dest);
int dat_compare_name(const char* texto, const char* nombre, int longitud);
int dat_find_section(ARCH_DATOS_T* dat, const char* nombre, int primera);
int dat_find_key(ARCH_DATOS_T* dat, const char* clave, int primera, char* dest, int tam_dest);
int dat_add_section(ARCH_DATOS_T* dat, const char* nombre, int pos);
// Where the value of a key line starts (its length in *longitud), or null.
const char* dat_line_value(ARCH_DATOS_T* dat, int num, int* longitud);
void dat_replace_value(ARCH_DATOS_T* dat, const char* valor, int num);
int dat_section_last_key(ARCH_DATOS_T* dat, int cabecera);

// Typed values: 0 read, -1 missing or invalid (the out value untouched).
int dat_get_text(ARCH_DATOS_T* dat, const char* seccion, const char* clave, char* dest, int tam_dest);
int dat_get_int(ARCH_DATOS_T* dat, const char* seccion, const char* clave, int* valor);
int dat_get_yesno(ARCH_DATOS_T* dat, const char* seccion, const char* clave, int* valor);
int dat_get_float(ARCH_DATOS_T* dat, const char* seccion, const char* clave, float* valor);
int dat_get_string(ARCH_DATOS_T* dat, const char* seccion, const char* clave, char* dest, int tam_dest);
// 1 written, 0 already so. A missing section is appended; a missing key goes
// after the section's last key line.
int dat_set_text(ARCH_DATOS_T* dat, const char* seccion, const char* clave, const char* valor);
int dat_set_int(ARCH_DATOS_T* dat, const char* seccion, const char* clave, int valor);
int dat_set_yesno(ARCH_DATOS_T* dat, const char* seccion, const char* clave, bool valor);
