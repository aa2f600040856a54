/*
 * Decodes the fields of an M3D file from either its text or its binary form, so that callers ask
 * for a typed value and get the same result from both. A typed read first passes the label through
 * Label, which checks it, skips to the next line or does nothing, depending on the two flags
 * binary and labels. The value then comes from a small decoder for that form, which moves the
 * shared input cursor. Both flags must therefore be set from the header before the first field is
 * read. Bad data ends in Error, which does not return.
 */
#include "game/engine3d/model/M3DTokens.h"

#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/ErrorReporter.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Values a text table has on its first line after the count, and on each
// further line.
constexpr int kTableValuesPerLine = 20;

} // namespace

void M3DTokens::Error(const char* format, ...) {
  char message[256];
  va_list args;
  va_start(args, format);
  vbprintf(message, sizeof message, format, args);
  va_end(args);
  in_.Error("%s", message);
}

// The first byte holds 6 value bits, the sign in bit 64 and a continuation mark in bit 128; each
// further byte adds 7 higher bits. So 164, 1 reads as 36 + (1 << 6) = 100. A negative number is
// stored as its magnitude less one: the single byte 64 is -1.
int M3DTokens::CompactInt() {
  int b = in_.ReadByte();
  if (b < 64) return b;
  unsigned magnitude = static_cast<unsigned>(b) & 63;
  const bool negative = (b & 64) != 0;
  int shift = 6;
  while (b & 128) {
    // 6 + 4 x 7 bits hold every 32-bit magnitude; a fifth continuation
    // byte, or one that overflows, is damage.
    if (shift > 27) Error("n\xFAmero entero no v\xE1lido: m\xE1s de 5 bytes");
    b = in_.ReadByte();
    const unsigned bits = static_cast<unsigned>(b & 127);
    // At shift 27 only 5 bits of the 32 remain, so a value above 31 would lose its top bits.
    if (shift == 27 && bits > 31) Error("n\xFAmero entero no v\xE1lido: m\xE1s de 32 bits");
    magnitude |= bits << shift;
    shift += 7;
  }
  // With this limit the negation below reaches INT_MIN at most and can't overflow.
  if (magnitude > static_cast<unsigned>(INT_MAX)) Error("n\xFAmero entero no v\xE1lido: %u", magnitude);
  return negative ? -static_cast<int>(magnitude) - 1 : static_cast<int>(magnitude);
}

float M3DTokens::RawFloat() {
  unsigned char bytes[4];
  in_.ReadBytes(bytes, 4);
  // Put together byte by byte, which makes the result independent of the machine's byte order. The
  // top byte is made unsigned first because shifting it as an int could reach the sign bit.
  const unsigned bits = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<unsigned>(bytes[3]) << 24;
  float v;
  std::memcpy(&v, &bits, sizeof v);
  if (!std::isfinite(v)) Error("n\xFAmero real no v\xE1lido: %08X", bits);
  return v;
}

int M3DTokens::TextInt() {
  char* end = nullptr;
  // strtol sets errno only on failure, so an old value has to be cleared. The range test after it
  // matters where long is wider than int.
  errno = 0;
  const long v = std::strtol(in_.cad, &end, 10);
  if (end == in_.cad || errno == ERANGE || v < INT_MIN || v > INT_MAX) Error("n\xFAmero entero no v\xE1lido: %s", in_.cad);
  in_.cad = end;
  return static_cast<int>(v);
}

float M3DTokens::TextFloat() {
  char* end = nullptr;
  const float v = std::strtof(in_.cad, &end);
  // Infinities and NaNs are refused with the numbers that do not parse: no
  // exporter writes them, and they would poison every matrix they reach.
  if (end == in_.cad || !std::isfinite(v)) Error("n\xFAmero real no v\xE1lido: %s", in_.cad);
  in_.cad = end;
  return v;
}

// The binary form has no lines, so callers may ask for the next one without testing the form.
void M3DTokens::NextLine() {
  if (!binary && in_.NextLine() != 0) Error("EOF no esperado");
}

void M3DTokens::Label(const char* label) {
  if (!label) return;
  if (binary) {
    if (!labels) return;
    char found[sizeof cad];
    const int n = CompactInt();
    // The length comes from the file and must leave room for the terminator.
    if (n < 0 || n >= static_cast<int>(sizeof found)) Error("\nesperado: '%s'\nencontrado: %d bytes", label, n);
    in_.ReadBytes(found, n);
    found[n] = 0;
    if (std::strcmp(found, label) != 0) Error("\nesperado: '%s'\nencontrado: '%s'", label, found);
  } else if (labels) {
    in_.Expect(label);
  } else {
    // Text without labels still has one field a line, so moving to the next line takes the place
    // of checking the label.
    NextLine();
  }
}

int M3DTokens::Int(const char* label) {
  Label(label);
  return binary ? CompactInt() : TextInt();
}

float M3DTokens::Float(const char* label) {
  Label(label);
  return binary ? RawFloat() : TextFloat();
}

bool M3DTokens::Bool(const char* label) {
  if (binary) {
    Label(label);
    const int v = CompactInt();
    if (v != 0 && v != 1) Error("dato \"bool\" no v\xE1lido: %d", v);
    return v == 1;
  }
  // Expect runs even when the file carries no labels, since text bools keep theirs.
  in_.Expect(label);
  const bool yes = strcasecmp(in_.cad, "si") == 0;
  if (!yes && strcasecmp(in_.cad, "no") != 0) Error("dato \"bool\" no v\xE1lido: %s", in_.cad);
  // Both accepted words are two letters long. The comparison covers the whole rest of the line, so
  // text after the word is refused.
  in_.cad += 2;
  return yes;
}

const char* M3DTokens::String(const char* label, char* dest, int size, bool quoted) {
  if (!dest) {
    // The result then lives in cad and lasts until the next read without a destination.
    dest = cad;
    size = sizeof cad;
  }
  Label(label);
  if (binary) {
    const int n = CompactInt();
    if (n < 0 || n >= size) Error("cadena de %d bytes: m\xE1s de %d", n, size - 1);
    in_.ReadBytes(dest, n);
    dest[n] = 0;
  } else if (quoted) {
    in_.ReadQuoted(nullptr, dest, size);
  } else {
    in_.ReadRest(nullptr, dest, size);
  }
  return dest;
}

Vector3 M3DTokens::Vector(const char* label, bool exchange) {
  Label(label);
  float v[3];
  for (float& c : v) c = binary ? RawFloat() : TextFloat();
  // The exchange swaps Y and Z: 1, 2, 3 in the file becomes (1, 3, 2).
  return exchange ? Vector3{v[0], v[2], v[1]} : Vector3{v[0], v[1], v[2]};
}

Vector2 M3DTokens::Vector2D(const char* label) {
  Label(label);
  const float u = binary ? RawFloat() : TextFloat();
  const float v = binary ? RawFloat() : TextFloat();
  return {u, v};
}

// The file gives an axis and then an angle in radians. A half turn about (1, 0, 0) gives about
// (-1, 0, 0, 0). The axis is not normalised here, so the result has unit length only if the axis
// has.
Quaternion M3DTokens::Rotation(const char* label, bool exchange) {
  Label(label);
  float v[4];
  for (float& c : v) c = binary ? RawFloat() : TextFloat();
  Vector3 axis = exchange ? Vector3{v[0], v[2], v[1]} : Vector3{v[0], v[1], v[2]};
  const float s = std::sin(v[3] * 0.5f);
  return {-axis.x * s, -axis.y * s, -axis.z * s, std::cos(v[3] * 0.5f)};
}

void M3DTokens::Index(int i) {
  NextLine();
  const int found = binary ? CompactInt() : TextInt();
  if (found != i) lee_datos_throw(kErrPlainText, "Indice no v\xE1lido: %d != %d\n'%s'", found, i, in_.Name());
  if (binary) return;
  const char* p = skip_blanks(in_.cad);
  if (*p != ':') Error("\nesperado: ':'\nencontrado: '%s'", p);
  in_.cad = p + 1;
}

AffineParts M3DTokens::Transform(const char* name) {
  // Only a labelled file carries the block's name; otherwise the name passed in is not checked.
  if (labels) {
    char found[256];
    String("MT:", found, sizeof found, false);
    if (std::strcmp(found, name) != 0) Error("\nesperado: '%s'\nencontrado: '%s'", name, found);
  }
  // The sign comes second in the file, so the parts are filled by name in file order.
  AffineParts parts;
  parts.t = Vector("MT_Pos:", true);
  parts.f = Float("MT_Signo:");
  parts.q = Rotation("MT_Rot:", true);
  parts.u = Rotation("MT_RotEsc:", true);
  parts.k = Vector("MT_Esc:", true);
  return parts;
}

// Fills one value per frame from runs. A count of 0 or more is followed by that many values; a
// negative one by a single value to repeat. For 10 frames, "3" with three values and then "-7"
// with one fill the table. Constant is true only when the first run is a repeat over all frames.
template <class T, class ReadValue>
bool M3DTokens::Table(const char* name, int frames, std::vector<T>& out, ReadValue value) {
  char found[256];
  String("Animacion:", found, sizeof found, false);
  if (std::strcmp(found, name) != 0) Error("\nesperado: '%s'\nencontrado: '%s'", name, found);
  const int kind = Int("Tabla:");
  if (kind != 1) Error("Tabla no v\xE1lida: '%s' %d", name, kind);
  out.assign(static_cast<size_t>(frames), T{});
  bool constant = false;
  int filled = 0;
  while (filled < frames) {
    NextLine();
    const int count = Int(nullptr);
    if (count >= 0) {
      if (count > frames - filled) Error("Tabla '%s': %d valores, %d frames", name, filled + count, frames);
      for (int j = 0; j < count; ++j) {
        // The count shares the first line with 19 values and later lines hold 20, so new lines
        // start at j = 19, 39 and so on.
        if (!binary && j % kTableValuesPerLine == kTableValuesPerLine - 1) NextLine();
        out[static_cast<size_t>(filled++)] = value();
      }
    } else {
      // INT_MIN is tested first because its negation would overflow.
      if (count == INT_MIN || -count > frames - filled)
        Error("Tabla '%s': %d valores, %d frames", name, filled, frames);
      const T v = value();
      if (filled == 0 && -count == frames) constant = true;
      for (int j = 0; j < -count; ++j) out[static_cast<size_t>(filled++)] = v;
    }
  }
  return constant;
}

bool M3DTokens::TableInt(const char* name, int frames, std::vector<int>& out) {
  return Table(name, frames, out, [this] { return Int(nullptr); });
}

bool M3DTokens::TableFloat(const char* name, int frames, std::vector<float>& out) {
  return Table(name, frames, out, [this] { return Float(nullptr); });
}
