#pragma once
#include <cfloat>
#include <cstddef>
#include <strings.h>

// The typed properties of action classes, actions and events are read and
// written through one operation: (name, set flag, text slot, number slot,
// integer slot) answering what kind the property is. A script passes a text
// in the text slot, a number in both numeric slots (truncated in the integer
// one), and all three for a read. A property that only reads answers a write
// as not handled, and the other way round.
enum ActVarKind { kActVarNone = 0, kActVarText = 1, kActVarFloat = 2, kActVarInt = 3 };

// Property names compare without regard to case.
inline bool IsActVar(const char* name, const char* property) { return strcasecmp(name, property) == 0; }

// The rest of `name` after `prefix` (any case), or null.
inline const char* AfterActVarPrefix(const char* name, const char* prefix) {
  int n = 0;
  while (prefix[n]) ++n;
  return strncasecmp(name, prefix, static_cast<size_t>(n)) == 0 ? name + n : nullptr;
}

// A row of a table of float properties of `Owner`: `scale` inside per unit
// outside; a read-only row answers a write as not handled.
template <class Owner>
struct ActFloatProperty {
  const char* name;
  float Owner::*field;
  double scale = 1.0;
  bool readOnly = false;
};

// A row of a table of flags of `Owner`.
template <class Owner>
struct ActFlagProperty {
  const char* name;
  bool Owner::*field;
};

// The row of a property table that `name` names, or null.
template <class Row, std::size_t N>
const Row* FindActProperty(const Row (&table)[N], const char* name) {
  for (const Row& row : table)
    if (IsActVar(name, row.name)) return &row;
  return nullptr;
}

// A float property, `scale` inside per unit outside (degrees outside, radians
// inside: scale pi/180). A write that is no float (NaN, beyond a float's
// range) is refused: not handled.
inline int AccessActFloat(float& field, bool set, double* number, double scale = 1.0) {
  if (set) {
    const double inside = *number * scale;
    if (!(inside >= -FLT_MAX && inside <= FLT_MAX)) return kActVarNone;
    field = static_cast<float>(inside);
  } else {
    *number = field / scale;
  }
  return kActVarFloat;
}

inline int AccessActInt(int& field, bool set, int* integer) {
  if (set) field = *integer;
  else *integer = field;
  return kActVarInt;
}

// A flag, stored and reported as 0/1.
inline int AccessActFlag(bool& field, bool set, int* integer) {
  if (set) field = *integer != 0;
  else *integer = field ? 1 : 0;
  return kActVarInt;
}
