/*
 * Holds a text file of "[section]" and "key = value" lines as a doubly linked list that can be
 * searched, edited and saved. Lines count from 1; number 0 is the sentinel, which gives every real
 * line a predecessor. Lookups go through dat_get_line, which leaves dat->cursor on the line found,
 * and several functions read the cursor straight after a lookup, so no other lookup may come
 * between. A line's kind is worked out on first need and kept. Inserting or deleting raises
 * lineChanges, which outdates the remembered section search.
 */
#include "game/engine3d/util/DataFile.h"

#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/ErrorReporter.h"
#include "game/global/Memory.h"

#include <cerrno>
#include <cstring>
#include <strings.h>

namespace {

// Longest line a data file yields, and the buffer for it.
constexpr int kDatLoadLine = 256;
constexpr int kDatLineBuffer = 257;

LINEA_DAT* NewDatLine(const char* texto) {
  LINEA_DAT* line = static_cast<LINEA_DAT*>(MemAllocZero(sizeof(LINEA_DAT)));
  line->texto = str_duplicate(texto ? texto : "");
  return line;
}

void FreeDatLine(LINEA_DAT* line) {
  MemFree(line->texto);
  MemFree(line);
}

// Copies at most tam_dest - 1 characters of [text, text + length).
void CopyDatRange(char* dest, int tam_dest, const char* text, int length) {
  // tam_dest must be at least 1, for the terminator. A buffer of 5 takes "Graph" as "Grap".
  if (length > tam_dest - 1) length = tam_dest - 1;
  std::memcpy(dest, text, static_cast<size_t>(length));
  dest[length] = 0;
}

// The name of a header line "[ name ]", or false when the line is malformed.
bool DatHeaderName(const char* cabecera, const char** name, int* length) {
  // The name points into cabecera and is not terminated: "[ Video Mode ]" gives the text from "V"
  // on and length 10. Blanks inside the name stay, and "[ ]" is accepted with length 0.
  const char* txt = skip_blanks(cabecera);
  if (*txt != '[') return false;
  txt = skip_blanks(txt + 1);
  if (*txt == 0) return false;
  const char* close = std::strchr(txt, ']');
  if (!close) return false;
  const char* end = close;
  while (end > txt && is_blank(end[-1])) --end;
  *name = txt;
  *length = static_cast<int>(end - txt);
  return true;
}

} // namespace

ARCH_DATOS_T* dat_create() {
  ARCH_DATOS_T* dat = static_cast<ARCH_DATOS_T*>(MemAllocZero(sizeof(ARCH_DATOS_T)));
  dat->num_id = NUM_ID_ARCH_DATOS_T;
  dat->centinela = NewDatLine("");
  // Set here because the sentinel's empty text would otherwise be classified as an empty line.
  dat->centinela->tipo = DAT_SENTINEL;
  // No cursor yet: the first dat_get_line starts from the sentinel.
  dat->num_cursor = -1;
  return dat;
}

ARCH_DATOS_T* dat_check(ARCH_DATOS_T* dat) {
  ENG_CHECK(dat);
  ENG_CHECK(dat->num_id == NUM_ID_ARCH_DATOS_T);
  return dat;
}

void dat_destroy(ARCH_DATOS_T* dat) {
  dat_check(dat);
  LINEA_DAT* line = dat->centinela;
  while (line) {
    LINEA_DAT* next = line->sig;
    FreeDatLine(line);
    line = next;
  }
  dat->num_id = 0;
  MemFree(dat);
}

int dat_num_lines(ARCH_DATOS_T* dat) {
  return dat_check(dat)->num_lineas;
}

LINEA_DAT* dat_get_line(ARCH_DATOS_T* dat, int num) {
  dat_check(dat);
  if (num < 0 || num > dat->num_lineas) return nullptr;
  if (num == dat->num_cursor) return dat->cursor;
  LINEA_DAT* line;
  int at;
  if (dat->num_cursor < 0 || num < dat->num_cursor / 2) {
    line = dat->centinela;
    at = 0;
  } else {
    line = dat->cursor;
    at = dat->num_cursor;
  }
  while (at < num) {
    line = line->sig;
    ++at;
  }
  while (at > num) {
    line = line->ant;
    --at;
  }
  dat->cursor = line;
  dat->num_cursor = num;
  return line;
}

// The new line goes after line pos and gets number pos + 1; 0 puts it first, and positions out of
// range are clamped. The result is the line count with the sentinel included, not the number of
// the new line.
int dat_insert_line(ARCH_DATOS_T* dat, const char* texto, int pos) {
  dat_check(dat);
  if (pos < 0) pos = 0;
  if (pos > dat->num_lineas) pos = dat->num_lineas;
  LINEA_DAT* before = dat_get_line(dat, pos);
  LINEA_DAT* line = NewDatLine(texto);
  line->ant = before;
  line->sig = before->sig;
  if (before->sig) before->sig->ant = line;
  before->sig = line;
  ++dat->num_lineas;
  ++dat->lineChanges;
  // With the cursor on the new line, an insert at pos + 1 finds its predecessor without walking,
  // as happens for each line dat_load appends.
  dat->cursor = line;
  dat->num_cursor = pos + 1;
  return dat->num_lineas + 1;
}

int dat_insert_text(ARCH_DATOS_T* dat, const char* texto, int pos) {
  return dat_insert_line(dat, texto, pos);
}

void dat_delete_line(ARCH_DATOS_T* dat, int num) {
  dat_check(dat);
  if (num < 1 || num > dat->num_lineas) return;
  LINEA_DAT* line = dat_get_line(dat, num);
  ++dat->lineChanges;
  line->ant->sig = line->sig;
  if (line->sig) line->sig->ant = line->ant;
  dat->cursor = line->ant;
  dat->num_cursor = num - 1;
  FreeDatLine(line);
  --dat->num_lineas;
}

int dat_load(ARCH_DATOS_T* dat, const char* path, int pos) {
  dat_check(dat);
  ARCH_FILE* file = arch_fopen(path, "rb");
  if (!file) return -1;
  char buffer[kDatLineBuffer];
  bool lineCut = false;
  errno = 0;
  while (arch_fgets(buffer, kDatLineBuffer, file)) {
    const size_t read = std::strlen(buffer);
    const bool endsLine = read > 0 && buffer[read - 1] == '\n';
    // A line of exactly the longest length leaves its line end for the next
    // read; that end closes the line instead of making an empty one.
    const bool onlyLineEnd = lineCut && (std::strcmp(buffer, "\n") == 0 || std::strcmp(buffer, "\r\n") == 0);
    // A longer line is split over several: 300 characters become lines of 256 and 44.
    lineCut = !endsLine && static_cast<int>(read) == kDatLoadLine;
    if (onlyLineEnd) continue;
    // Cuts the text at the first control character other than a tab, which also removes "\n" and
    // "\r\n".
    for (char* p = buffer; *p; ++p)
      if (static_cast<unsigned char>(*p) < 32 && *p != '\t') {
        *p = 0;
        break;
      }
    dat_insert_line(dat, buffer, pos++);
  }
  // Saved before closing, which may change errno.
  const int readError = errno;
  arch_fclose(file);
  if (readError != 0) report_error(readError, 1, " (%s)", path);
  return 0;
}

int dat_save(ARCH_DATOS_T* dat, FILE* file) {
  dat_check(dat);
  // Starts after the sentinel, which is no line of the file. A failed write stops at once and
  // leaves the earlier lines written; closing the file is the caller's task.
  for (LINEA_DAT* line = dat->centinela->sig; line; line = line->sig)
    if (std::fputs(line->texto, file) < 0 || std::fputc('\n', file) == EOF) return -1;
  return 0;
}

int dat_classify_line(ARCH_DATOS_T* dat, int num) {
  LINEA_DAT* line = dat_get_line(dat, num);
  if (!line) return DAT_UNCLASSIFIED;
  if (line->tipo == DAT_UNCLASSIFIED) {
    // The first character after the blanks decides. Text without a "=" also counts as a key line,
    // so readers of keys must look for the sign themselves.
    const char c = *skip_blanks(line->texto);
    line->tipo = c == 0 ? DAT_EMPTY : c == '[' ? DAT_SECTION : c == ';' ? DAT_COMMENT : DAT_KEY;
  }
  return line->tipo;
}

int dat_line_kind(ARCH_DATOS_T* dat, int num) {
  return dat_classify_line(dat, num);
}

char* dat_section_name(char* dest, const char* cabecera, int tam_dest) {
  ENG_CHECK(cabecera && dest);
  dest[0] = 0;
  const char* name;
  int length;
  if (!DatHeaderName(cabecera, &name, &length)) return nullptr;
  CopyDatRange(dest, tam_dest, name, length);
  return dest;
}

// Compares only the first longitud characters, ignoring case, so a caller must check what follows
// the match.
int dat_compare_name(const char* texto, const char* nombre, int longitud) {
  return strncasecmp(texto, nombre, static_cast<size_t>(longitud));
}

namespace {

int FindSection(ARCH_DATOS_T* dat, const char* nombre, int length, int primera) {
  for (int num = primera > 1 ? primera : 1; num <= dat->num_lineas; ++num) {
    if (dat_classify_line(dat, num) != DAT_SECTION) continue;
    const char* txt = skip_blanks(skip_blanks(dat->cursor->texto) + 1);
    // A header with nothing after "[" names no section.
    if (*txt == 0) continue;
    if (dat_compare_name(txt, nombre, length) != 0) continue;
    // Rejects a mere prefix: a search for "Vid" matches the start of "[Video]" but finds "e" where
    // "]" must follow.
    if (*skip_blanks(txt + static_cast<size_t>(length)) == ']') return num;
  }
  return 0;
}

} // namespace

int dat_find_section(ARCH_DATOS_T* dat, const char* nombre, int primera) {
  dat_check(dat);
  const int length = static_cast<int>(std::strlen(nombre));
  const bool cacheable = length < static_cast<int>(sizeof dat->foundName);
  // An answer is reused only for the same spelling and start line with no line added or removed
  // since. "Not found" is kept as well. A reused answer does not move the cursor.
  if (cacheable && dat->foundChanges == dat->lineChanges + 1 && dat->foundFirst == primera &&
      std::strcmp(dat->foundName, nombre) == 0)
    return dat->foundLine;
  const int line = FindSection(dat, nombre, length, primera);
  if (cacheable) {
    // Stored one ahead, so that a fresh object (all zero) has nothing kept.
    dat->foundChanges = dat->lineChanges + 1;
    dat->foundFirst = primera;
    dat->foundLine = line;
    std::memcpy(dat->foundName, nombre, static_cast<size_t>(length) + 1);
  }
  return line;
}

int dat_find_key(ARCH_DATOS_T* dat, const char* clave, int primera, char* dest, int tam_dest) {
  dat_check(dat);
  const int length = static_cast<int>(std::strlen(clave));
  for (int num = primera > 1 ? primera : 1; num <= dat->num_lineas; ++num) {
    const int kind = dat_classify_line(dat, num);
    if (kind == DAT_SECTION) return 0;
    if (kind != DAT_KEY) continue;
    const char* txt = skip_blanks(dat->cursor->texto);
    if (dat_compare_name(txt, clave, length) != 0) continue;
    const char* after = skip_blanks(txt + static_cast<size_t>(length));
    if (*after != '=') continue;
    if (dest && tam_dest > 0) {
      const char* value = skip_blanks(after + 1);
      // The value runs to the first ";" without trailing blanks: "Width = 640 ; px" gives "640".
      int valueLength = static_cast<int>(std::strcspn(value, ";"));
      while (valueLength > 0 && is_blank(value[valueLength - 1])) --valueLength;
      CopyDatRange(dest, tam_dest, value, valueLength);
    }
    return num;
  }
  return 0;
}

int dat_add_section(ARCH_DATOS_T* dat, const char* nombre, int pos) {
  char header[kDatLineBuffer];
  // 254 characters, two brackets and the terminator fill the 257 bytes exactly.
  bprintf(header, sizeof(header), "[%.254s]", nombre);
  return dat_insert_line(dat, header, pos);
}

// The result points into the line's own text, is valid until that line is replaced or deleted, and
// ends at longitud rather than at a terminator. The key ends at its first blank, so "Max Size = 3"
// gives null here although dat_find_key can find it.
const char* dat_line_value(ARCH_DATOS_T* dat, int num, int* longitud) {
  if (dat_classify_line(dat, num) != DAT_KEY) return nullptr;
  const char* p = skip_blanks(dat->cursor->texto);
  while (*p && !is_blank(*p) && *p != '=') ++p;
  p = skip_blanks(p);
  if (*p != '=') return nullptr;
  p = skip_blanks(p + 1);
  int length = 0;
  if (*p && *p != ';') {
    length = static_cast<int>(std::strcspn(p, ";"));
    while (length > 0 && is_blank(p[length - 1])) --length;
  }
  if (longitud) *longitud = length;
  return p;
}

void dat_replace_value(ARCH_DATOS_T* dat, const char* valor, int num) {
  int length = 0;
  const char* value = dat_line_value(dat, num, &length);
  if (!value) return;
  LINEA_DAT* line = dat->cursor;
  const int prefix = static_cast<int>(value - line->texto);
  const char* rest = skip_blanks(value + length);
  char rebuilt[kDatLineBuffer];
  if (*rest) {
    const int commentColumn = static_cast<int>(rest - line->texto);
    // Keeps a trailing comment in its column while there is room. In "Width = 640   ; px" the
    // value starts at 8 and the comment at 14, so "1024" gets 14 - 8 - 4 = 2 blanks; a value over
    // 6 characters pushes the comment right.
    int padding = commentColumn - prefix - static_cast<int>(std::strlen(valor));
    if (padding < 0) padding = 0;
    bprintf(rebuilt, sizeof(rebuilt), "%.*s%s%*s%s", prefix, line->texto, valor, padding, "", rest);
  } else {
    bprintf(rebuilt, sizeof(rebuilt), "%.*s%s", prefix, line->texto, valor);
  }
  // Freed only now, because the new text was built from pieces of the old one. lineChanges stays
  // as it is, since the kept start of the line still makes it a key.
  MemFree(line->texto);
  line->texto = str_duplicate(rebuilt);
  line->tipo = DAT_UNCLASSIFIED;
}

int dat_section_last_key(ARCH_DATOS_T* dat, int cabecera) {
  dat_check(dat);
  if (cabecera < 0) cabecera = 0;
  if (cabecera > dat->num_lineas) cabecera = dat->num_lineas;
  // Without keys the header itself is the answer, so inserting after the result puts a new key
  // inside the section, ahead of trailing blank lines and comments. Header 0 covers the lines
  // before the first section.
  int last = cabecera;
  for (int num = cabecera + 1; num <= dat->num_lineas; ++num) {
    const int kind = dat_classify_line(dat, num);
    if (kind == DAT_SECTION) break;
    if (kind == DAT_KEY) last = num;
  }
  return last;
}
