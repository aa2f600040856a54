/*
 * Keeps a stack of inputs held in memory and serves text lines or raw bytes from the top one.
 * NextLine refills the top entry's line buffer through ReadPiece and points `cad` at the content;
 * Expect and the labelled readers then parse from `cad`. Since `cad` points into an entry's own
 * buffer, pushing saves it and popping restores it. Errors leave as a thrown LeeDatosError.
 */
#include "game/engine3d/util/LeeDatos.h"

#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/ErrorReporter.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

char LeeDatos::empty_[1] = {0};

void lee_datos_throw(int code, const char* format, ...) {
  LeeDatosError e;
  e.code = code;
  va_list args;
  va_start(args, format);
  vbprintf(e.text, sizeof e.text, format, args);
  va_end(args);
  throw e;
}

// The text goes in as an argument, not as the format, since it may quote input that contains
// percent signs.
void lee_datos_report(const LeeDatosError& e) { report_error(e.code, 1, "%s", e.text); }

// Frees what is still pushed, so an error thrown between a push and its pop leaks no entries.
LeeDatos::~LeeDatos() {
  while (!stack_.empty()) Pop();
}

LeeDatos::Entry& LeeDatos::Top() { return *stack_.back(); }
const LeeDatos::Entry& LeeDatos::Top() const { return *stack_.back(); }

const char* LeeDatos::Name() const { return stack_.empty() ? "" : Top().name; }

int LeeDatos::Where() const {
  if (stack_.empty()) return 0;
  return Top().binary ? Top().pos : Top().lineNumber;
}

int LeeDatos::Remaining() const { return stack_.empty() ? 0 : static_cast<int>(Top().data.size()) - Top().pos; }

void LeeDatos::Push(const char* folder, const char* name, bool binary) {
  char path[MAX_RUTA];
  bprintf(path, sizeof path, "%s%s", folder ? folder : "", name);
  // With errno cleared first, a path refused before opening is reported with code 2 and not with a
  // stale error. Nothing is pushed yet, so a failure leaves the stack and the cursor unchanged.
  errno = 0;
  ARCH_FILE* file = IsRelativeDataPath(path) ? arch_fopen(path, "rb") : nullptr;
  if (!file) lee_datos_throw(errno ? errno : 2, " (%s)", path);
  // The file is read straight into the pushed entry: one buffer, one copy.
  Entry& e = PushEntry(path, binary);
  e.data.resize(static_cast<size_t>(arch_fsize(file)));
  if (!e.data.empty()) arch_fread(e.data.data(), 1, static_cast<int>(e.data.size()), file);
  arch_fclose(file);
}

void LeeDatos::PushBytes(const char* name, const void* bytes, int size, bool binary) {
  PushEntry(name, binary).data.assign(static_cast<const char*>(bytes), static_cast<const char*>(bytes) + size);
}

LeeDatos::Entry& LeeDatos::PushEntry(const char* name, bool binary) {
  // Entries live on the heap and the stack holds pointers: growing the vector must not move the
  // line buffers that `cad` and the saved cursors point into.
  Entry* e = new Entry;
  copy_path(e->name, name, sizeof e->name);
  e->binary = binary;
  e->savedCursor = cad;
  stack_.push_back(e);
  cad = e->line;
  return *e;
}

// Needs a non-empty stack. The cursor returns to its place in the line below, and pointers into
// the dropped entry's line become invalid.
int LeeDatos::Pop() {
  Entry* e = stack_.back();
  stack_.pop_back();
  cad = e->savedCursor;
  delete e;
  return 0;
}

bool LeeDatos::ReadPiece(Entry& e) {
  const int size = static_cast<int>(e.data.size());
  if (e.pos >= size) return false;
  // Taken before reading, so the pieces of a line longer than 1023 bytes all report the same
  // number.
  e.lineNumber = e.newlines + 1;
  int n = 0;
  while (n < kLeeDatosLine - 1 && e.pos < size) {
    const char c = e.data[static_cast<size_t>(e.pos++)];
    e.line[n++] = c;
    if (c == '\n') {
      ++e.newlines;
      break;
    }
  }
  e.line[n] = 0;
  return true;
}

int LeeDatos::NextLine() {
  Entry& e = Top();
  for (;;) {
    if (!ReadPiece(e)) {
      e.line[0] = 0;
      cad = e.line;
      return -1;
    }
    // A zero byte inside a line ends it, as it ends the line's text.
    char* p = e.line;
    while (is_blank(*p)) ++p;
    if (!*p || *p == '#') continue;
    // The cut ignores quotes, so a quoted string cannot contain "#".
    if (char* comment = std::strchr(p, '#')) *comment = 0;
    // Also drops carriage returns and line feeds. The cast keeps accented bytes, negative as plain
    // char, from counting as control characters.
    size_t n = std::strlen(p);
    while (n > 0 && static_cast<unsigned char>(p[n - 1]) <= 32) p[--n] = 0;
    if (n == 0) continue;
    cad = p;
    return 0;
  }
}

void LeeDatos::Error(const char* format, ...) {
  char message[256];
  va_list args;
  va_start(args, format);
  vbprintf(message, sizeof message, format, args);
  va_end(args);
  lee_datos_throw(kErrPlainText, "error: %s(%d): %s", Name(), Where(), message);
}

void LeeDatos::Expect(const char* label) {
  if (NextLine() != 0) Error("EOF no esperado");
  const size_t n = std::strlen(label);
  // The label must end at a blank or at the line's end, so "vol" does not accept "volume 3".
  if (std::strncmp(cad, label, n) != 0 || (cad[n] && !is_blank(cad[n])))
    Error("\nesperado: '%s'\nencontrado: '%s'", label, cad);
  cad = skip_blanks(cad + n);
}

void LeeDatos::ReadQuoted(const char* label, char* dest, int size) {
  if (label) Expect(label);
  const char* p = skip_blanks(cad);
  if (*p != '"') Error("\nesperado: '\"'\nencontrado: '%s'", p);
  const char* start = p + 1;
  const char* end = std::strchr(start, '"');
  if (!end) Error("Cadena de caracteres sin cerrar: %s", p);
  int n = static_cast<int>(end - start);
  // A string too long for `dest` is cut, yet the cursor still moves past its closing quote.
  if (n > size - 1) n = size - 1;
  std::memcpy(dest, start, static_cast<size_t>(n));
  dest[n] = 0;
  cad = end + 1;
}

void LeeDatos::ReadRest(const char* label, char* dest, int size) {
  if (label) Expect(label);
  copy_path(dest, cad, size);
  cad += std::strlen(cad);
}

void LeeDatos::ReadInt(const char* label, int* dest) {
  Expect(label);
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(cad, &end, 10);
  // ERANGE catches overflow where long is as narrow as int; the two comparisons catch it where
  // long is wider.
  if (end == cad || errno == ERANGE || v < INT_MIN || v > INT_MAX) Error("n\xFAmero entero no v\xE1lido: %s", cad);
  *dest = static_cast<int>(v);
}

int LeeDatos::ReadByte() {
  Entry& e = Top();
  if (e.pos >= static_cast<int>(e.data.size())) Error("EOF no esperado");
  return static_cast<unsigned char>(e.data[static_cast<size_t>(e.pos++)]);
}

void LeeDatos::ReadBytes(void* dest, int count) {
  if (count == 0) return;
  Entry& e = Top();
  // Checked before copying, so a request that is too long consumes nothing.
  if (count < 0 || count > Remaining()) Error("EOF no esperado");
  std::memcpy(dest, e.data.data() + e.pos, static_cast<size_t>(count));
  e.pos += count;
}
