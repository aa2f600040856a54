#pragma once
#include "game/engine3d/util/AffineDecompose.h"
#include "game/engine3d/util/LeeDatos.h"

#include <vector>

// The typed tokens of an M3D file in either of its forms. The text form is
// one field a line ("Label: value", or only the value when the file carries
// no labels; bools always keep their label); the binary form is a stream of
// compact integers, little-endian floats and strings with a compact length,
// in the same order. Readers of every M3D section call these and never test
// the form. A null label reads the value from where the cursor stands.
class M3DTokens {
public:
  explicit M3DTokens(LeeDatos& in) : in_(in) {}

  void Label(const char* label);
  void NextLine();
  int Int(const char* label);
  float Float(const char* label);
  bool Bool(const char* label);
  // Into `dest` (of `size` bytes), or into `cad` when dest is null.
  const char* String(const char* label, char* dest, int size, bool quoted);
  Vector3 Vector(const char* label, bool exchange);
  Vector2 Vector2D(const char* label);
  // An axis and an angle as the quaternion (-axis sin(a/2), cos(a/2)).
  Quaternion Rotation(const char* label, bool exchange);
  // The index of a numbered line, which must be `i`.
  void Index(int i);
  // A transform block: its parts, Y and Z exchanged.
  AffineParts Transform(const char* name);
  // A table of one value per frame; true when one repeat run covers it all.
  bool TableInt(const char* name, int frames, std::vector<int>& out);
  bool TableFloat(const char* name, int frames, std::vector<float>& out);

  // Bytes left in the file: an upper bound of any count the file can still
  // hold items for.
  int Remaining() const { return in_.Remaining(); }
  [[noreturn]] void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
  LeeDatos& Input() { return in_; }

  bool binary = false;
  bool labels = false;
  char cad[1024] = ""; // the last string read without a destination

private:
  int CompactInt();
  float RawFloat();
  int TextInt();
  float TextFloat();
  template <class T, class ReadValue>
  bool Table(const char* name, int frames, std::vector<T>& out, ReadValue value);

  LeeDatos& in_;
};
