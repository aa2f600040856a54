/*
 * Walks a format and a text side by side and stores what each &-conversion reads through pointers
 * taken from the variable arguments. procesa_formato_v matches blanks, commas and literal
 * characters itself and hands each "&" to procesa_datos, which moves both cursors only when the
 * field succeeds. Under a named type an identifier is first turned into decimal text, and that
 * text then goes through the same number reader and range check as digits in the input. Reading
 * stops at the first mismatch, so the returned count tells the caller how far it got.
 */
#include "game/engine3d/util/FieldParser.h"

#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/ErrorReporter.h"
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

using FieldConverter = int (*)(char* dest, const char* ident, const char* const* list, int destSize);

struct FieldNamedType {
  // Each filled row sets either `values` or `convert`. With a null `convert` the list is searched
  // by lookup_identifier; convert_note_name in turn insists on a null list.
  const char* name;
  const char* const* values;
  FieldConverter convert;
};

// Each entry is an identifier, one blank and the value as text, because lookup_identifier splits
// at the first blank. The null pointer ends the list.
const char* const kYesNo[] = {"NO 0", "OFF 0", "FALSE 0", "SI 1", "ON 1", "YES 1", "TRUE 1", nullptr};
const char* const kLoop[] = {"NO 0", "LOCAL 1", "GLOBAL 2", nullptr};
const char* const kSampleSign[] = {"U 0", "SIN_SIGNO 0", "UNSIGNED 0", "S 1", "CON_SIGNO 1", "SIGNED 1", nullptr};
const char* const kSampleChannels[] = {"MN 0", "MONO 0", "ST 1", "ESTEREO 1", "STEREO 1", nullptr};

// Slots without an initializer have a null name, which FindNamedType must test before it compares.
constexpr int kNamedTypeSlots = 16;
const FieldNamedType kNamedTypes[kNamedTypeSlots] = {
    {"tipo_si_no", kYesNo, nullptr},
    {"tipo_bucle", kLoop, nullptr},
    {"tipo_nota", nullptr, convert_note_name},
    {"tipo_sample_signo", kSampleSign, nullptr},
    {"tipo_sample_mnst", kSampleChannels, nullptr},
};

constexpr int kMaxTypeName = 32;
constexpr int kMaxIdentifier = 32;
constexpr int kWorkText = 1024;

bool IsFieldIdentStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsFieldIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

const FieldNamedType* FindNamedType(const char* name) {
  for (const FieldNamedType& type : kNamedTypes)
    if (type.name && std::strcmp(type.name, name) == 0) return &type;
  return nullptr;
}

struct FieldRange {
  long lo, hi;
};

// False means that the letter has no range to check (l, d, f, g), and `range` is then left unset,
// so test the result before reading it.
bool FieldLetterRange(char letter, FieldRange& range) {
  switch (letter) {
  case 'b':
    range = {0, 255};
    return true;
  case 'c':
    range = {-128, 127};
    return true;
  case 's':
    range = {-32768, 32767};
    return true;
  case 'w':
    range = {0, 65535};
    return true;
  default:
    return false;
  }
}

// Reads the number of a letter's form from `text`; the end of what was read
// goes to `end`. False for an unknown letter or a text that is no number.
bool ReadFieldNumber(char letter, const char* text, const char** end, long& integer, unsigned long& natural,
                double& real) {
  char* stop = nullptr;
  switch (letter) {
  case 'b':
  case 'c':
  case 's':
  case 'w':
  case 'l': {
    // Read in 64 bits and clamped to 32, so a huge number cannot wrap into a valid small one:
    // "4294967297" becomes 2147483647 and still fails the range check of "w" instead of passing as
    // 1. For "l", which has no range check, the clamped value is what gets stored.
    long long v = std::strtoll(text, &stop, 10);
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    integer = static_cast<long>(v);
    break;
  }
  case 'd':
    natural = static_cast<uint32_t>(std::strtoull(text, &stop, 10));
    break;
  case 'f':
  case 'g':
    real = std::strtod(text, &stop);
    break;
  default:
    return false;
  }
  // The strto functions leave `stop` at the start when they convert nothing, which tells "no
  // number" from a real 0.
  if (stop == text) return false;
  *end = stop;
  return true;
}

// Signed and unsigned letters of one size share a store, because the range was checked before and
// the low bits are the same: -1 under "c" is stored as the byte 255.
void StoreFieldNumber(char letter, void* dest, long integer, unsigned long natural, double real) {
  switch (letter) {
  case 'b':
  case 'c':
    *static_cast<uint8_t*>(dest) = static_cast<uint8_t>(integer);
    break;
  case 's':
  case 'w':
    *static_cast<uint16_t*>(dest) = static_cast<uint16_t>(integer);
    break;
  case 'l':
    *static_cast<int32_t*>(dest) = static_cast<int32_t>(integer);
    break;
  case 'd':
    *static_cast<uint32_t*>(dest) = static_cast<uint32_t>(natural);
    break;
  case 'f':
    *static_cast<float*>(dest) = static_cast<float>(real);
    break;
  case 'g':
    *static_cast<double*>(dest) = real;
    break;
  }
}

// The text field: up to the next comma, or `width` characters when a width
// was given; trailing blanks are dropped from the copy only.
const char* ReadTextField(const char* text, int width, char* dest) {
  int length = 0;
  // A negative width, which ".*" can also deliver, means no limit. The destination's size is not
  // known here: it needs room for the kept characters and the closing zero.
  const int limit = width < 0 ? INT32_MAX : width;
  while (length < limit && text[length] && text[length] != ',') ++length;
  if (dest) {
    // With "abc  ,5" the copy is "abc", while the returned cursor stands on the comma.
    int kept = length;
    while (kept > 0 && is_blank(text[kept - 1])) --kept;
    std::memcpy(dest, text, static_cast<size_t>(kept));
    dest[kept] = 0;
  }
  return text + length;
}

} // namespace

// Ignores case but compares the whole identifier: "S" does not match the entry "SI 1", and "si"
// gives "1". The first match wins; without one `dest` is left as it was.
int lookup_identifier(char* dest, const char* identificador, const char* const* lista, int tam_dest) {
  ENG_CHECK(lista != NULL);
  const size_t length = std::strlen(identificador);
  for (const char* const* entry = lista; *entry; ++entry) {
    const char* blank = std::strchr(*entry, ' ');
    if (!blank) continue;
    if (static_cast<size_t>(blank - *entry) == length && strncasecmp(*entry, identificador, length) == 0) {
      str_copy_bounded(dest, blank + 1, tam_dest);
      return 0;
    }
  }
  return -1;
}

int convert_note_name(char* dest, const char* nota, const char* const* lista, int tam_dest) {
  const char* const* tipo = lista;
  ENG_CHECK(tipo == NULL);
  // Six bytes hold a result such as "-1188", which is C in octave -100, with its closing zero.
  ENG_CHECK(tam_dest > 5);
  static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7}; // A to G
  const int letter = std::toupper(static_cast<unsigned char>(*nota));
  if (letter < 'A' || letter > 'G') return -1;
  int note = kSemitones[letter - 'A'];
  const char* p = nota + 1;
  // Accidentals add up until a digit or minus sign starts the octave. "Bb3" starts at 11, drops to
  // 10 and gives 10 + 36 + 12 = 58.
  while (*p && !std::isdigit(static_cast<unsigned char>(*p)) && *p != '-') {
    if (*p == '#' || *p == 'X' || *p == 'x')
      ++note;
    else if (*p == 'B' || *p == 'b')
      --note;
    else
      return -1;
    ++p;
  }
  char* end = nullptr;
  const long octave = std::strtol(p, &end, 10);
  if (end == p || octave < -100 || octave > 100) return -1;
  bprintf(dest, tam_dest, "%d", static_cast<int>(note + 12 * octave + 12));
  return 0;
}

int procesa_datos(va_list* args, const char** texto, const char** formato) {
  const char* p = *formato;
  ENG_CHECK(*p == '&');
  ++p;
  if (!*p) return -1;

  char typeName[kMaxTypeName + 1] = "";
  if (*p == '(') {
    ++p;
    // The scan may run one character past the limit, so that a name of 33 characters is refused
    // while one of 32 followed by ")" is accepted.
    int length = 0;
    while (p[length] && p[length] != ')' && length <= kMaxTypeName) ++length;
    if (p[length] != ')' || length > kMaxTypeName) return -1;
    std::memcpy(typeName, p, static_cast<size_t>(length));
    typeName[length] = 0;
    p += length + 1;
    if (!*p) return -1;
  }
  const FieldNamedType* namedType = nullptr;
  if (typeName[0]) {
    namedType = FindNamedType(typeName);
    if (!namedType) {
      report_error_text(1, "procesa_datos(): Tipo no v\xE1lido (%s)", typeName);
      return -1;
    }
  }

  int width = -1;
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      width = va_arg(*args, int);
      ++p;
    } else {
      int num_campos = 0;
      width = 0;
      while (std::isdigit(static_cast<unsigned char>(*p))) {
        width = width * 10 + (*p++ - '0');
        num_campos = 1;
      }
      ENG_CHECK(num_campos == 1);
    }
    if (!*p) return -1;
  }

  const char letter = *p;
  const char* text = *texto;
  if (letter == 't') {
    char* dest = va_arg(*args, char*);
    *texto = ReadTextField(text, width, dest);
    *formato = p + 1;
    return 0;
  }

  char identifier[kMaxIdentifier + 1] = "";
  if (IsFieldIdentStart(*text)) {
    int length = 0;
    while (IsFieldIdentChar(*text)) {
      if (length < kMaxIdentifier) identifier[length++] = *text;
      ++text;
    }
    identifier[length] = 0;
  }
  // Without a named type a leading identifier is stepped over and the number is read behind it:
  // "VOL 7" under "&b" gives 7. A named type also accepts a plain number, as no identifier was
  // found then.
  const char* numberText = text;
  char converted[kWorkText];
  const bool fromText = !(namedType && identifier[0]);
  if (!fromText) {
    FieldConverter convert = namedType->convert ? namedType->convert : lookup_identifier;
    if (convert(converted, identifier, namedType->values, kWorkText) != 0) {
      report_error_text(0, "Identificador no v\xE1lido: %s", identifier);
      return -1;
    }
    numberText = converted;
  }

  long integer = 0;
  unsigned long natural = 0;
  double real = 0.0;
  const char* end = nullptr;
  if (!ReadFieldNumber(letter, numberText, &end, integer, natural, real)) {
    report_error_text(0, "N\xFAmero no v\xE1lido: %s", numberText);
    return -1;
  }
  // After a conversion `end` points into the local buffer, and `text` already stands behind the
  // identifier, so the cursor must not be taken from `end`.
  if (fromText) text = end;
  FieldRange range;
  if (FieldLetterRange(letter, range) && (integer < range.lo || integer > range.hi)) {
    report_error_text(0, "N\xFAmero fuera de rango: %ld  (rango v\xE1lido: %ld .. %ld)", integer, range.lo, range.hi);
    return -1;
  }
  // The pointer is taken from the arguments even when it is null; otherwise the following
  // conversions would read the wrong argument.
  void* dest = va_arg(*args, void*);
  if (dest) StoreFieldNumber(letter, dest, integer, natural, real);
  *formato = p + 1;
  *texto = text;
  return 0;
}

int procesa_formato_v(const char* ent, const char* frmt, va_list args) {
  ENG_CHECK(ent != NULL);
  ENG_CHECK(frmt != NULL);
  va_list cursor;
  // The conversions advance this copy through a pointer, so that each one continues where the last
  // stopped.
  va_copy(cursor, args);
  const char* text = skip_blanks(ent);
  const char* format = frmt;
  int count = 0;
  // The end of either string ends the loop without an error. "10 300" under "&b &b" returns 1,
  // because 300 is out of range for the second field.
  while (*format && *text) {
    const char f = *format;
    // One format blank takes a whole run of blanks, so a second one right behind it would find
    // none left and stop the parse.
    if (is_blank(f)) {
      if (!is_blank(*text)) break;
      text = skip_blanks(text);
      ++format;
    } else if (f == ',') {
      text = skip_blanks(text);
      if (*text != ',') break;
      ++text;
      ++format;
      text = skip_blanks(text);
    } else if (f == '&') {
      if (procesa_datos(&cursor, &text, &format) != 0) break;
      ++count;
    } else {
      if (*text != f) break;
      ++text;
      ++format;
    }
  }
  va_end(cursor);
  return count;
}

int procesa_formato(const char* ent, const char* frmt, ...) {
  va_list args;
  va_start(args, frmt);
  const int count = procesa_formato_v(ent, frmt, args);
  va_end(args);
  return count;
}
