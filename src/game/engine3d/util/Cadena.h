#pragma once
#include "game/global/HeapString.h"

class CArchIO;

// A string owned by its holder: one pointer to a tracked copy, null meaning none.
class CCadena {
public:
  void Set(const char* text) { value_.Assign(text); }
  // Formats into a 1024-character buffer (longer results are cut); a null
  // format clears.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Written and read with the block file's string form; a read string holds
  // at most 256 bytes, and "no string" clears.
  int Save(CArchIO& file) const;
  int Load(CArchIO& file);
  const char* Get() const { return value_.Get(); }
  const char* Str() const { return value_.Str(); }

private:
  HeapString value_;
};
