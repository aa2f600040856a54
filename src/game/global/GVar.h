#pragma once
#include "game/global/HeapString.h"

#include <cstdio>

// A named, described configuration variable declared beside the code that
// reads it. Declarations are static objects that link themselves into one
// list; `InitGVars` then indexes them by name (ignoring case).
enum GVarFlags : unsigned char {
  GVF_READONLY = 1,
  GVF_SAVE = 2,
  GVF_CMDLINE = 4,
  GVF_8 = 8, // carried by some declarations, read by nothing
};

enum GVarKind : unsigned char {
  GVK_NONE = 0,
  GVK_STRING = 1,
  GVK_INT = 2,
  GVK_FLOAT = 4,
  GVK_LIST = 5,
  GVK_CALLBACK = 6,
};

class GVar {
public:
  GVar(const char* name, unsigned char flags, const char* description, GVarKind kind);
  GVar(const GVar&) = delete;
  GVar& operator=(const GVar&) = delete;

  bool SetFlag(unsigned bits, bool on);
  bool IsReadOnly() const { return (flags & GVF_READONLY) != 0; }

  GVar* next;
  const char* name;
  const char* description;
  unsigned char flags;
  unsigned char kind;
};

class GVarInt : public GVar {
public:
  GVarInt(const char* n, unsigned char f, int defaultValue, const char* d)
      : GVar(n, f, d, GVK_INT), value(defaultValue), def(defaultValue) {}
  operator int() const { return value; }
  GVarInt& operator=(int v) {
    value = v;
    return *this;
  }
  int value;
  int def;
};

class GVarFloat : public GVar {
public:
  GVarFloat(const char* n, unsigned char f, float defaultValue, const char* d)
      : GVar(n, f, d, GVK_FLOAT), value(defaultValue), def(defaultValue) {}
  operator float() const { return value; }
  GVarFloat& operator=(float v) {
    value = v;
    return *this;
  }
  float value;
  float def;
};

class GVarString : public GVar {
public:
  // A value that becomes part of file paths gets a maximum length, so that no
  // stored or typed setting can make a path too long to build.
  GVarString(const char* n, unsigned char f, const char* defaultValue, const char* d, int maxLength = 0)
      : GVar(n, f, d, GVK_STRING), value(defaultValue ? defaultValue : ""), def(defaultValue ? defaultValue : ""),
        maxLength(maxLength) {}
  const char* Str() const { return value.Str(); }
  HeapString value;
  HeapString def;
  int maxLength; // 0: any length
};

// A list stored as a block of lines in the configuration file; the object
// writes and reads its own lines, up to and including the "<end>" line.
class GVarList : public GVar {
public:
  GVarList(const char* n, unsigned char f, const char* d) : GVar(n, f, d, GVK_LIST) {}
  virtual ~GVarList() = default;
  virtual void WriteList(FILE* file) = 0;
  virtual void ReadList(FILE* file) = 0;
};

void InitGVars();
void DoneGVars();
GVar* FindGVar(const char* name);
GVar* FindGVarInList(const char* name);
const char* CompleteGVarName(const char* prefix);
void ShowGVars(const char* prefix);
// The most recently declared GVar; the list runs newest first.
GVar* FirstGVar();
// Sets a string, int or float GVar from a text (atoi/atof rules for numbers);
// false for other kinds. Each of these is logged as a warning naming the GVar:
// a text longer than a string GVar's maximum length, or a number too large
// for the GVar's type, is refused and the GVar takes its default; a number
// outside the range the GVar's description states is clamped into it.
bool SetGVarFromText(GVar* var, const char* text);
// The range a number GVar's description states: the first group in
// parentheses or brackets made only of numbers joined by "/" or ".."
// ("(0/1/2)", "(0..100)", "[0..1]"), or "(max. N)". False when there is none.
bool StatedGVarRange(const GVar* var, double* low, double* high);
