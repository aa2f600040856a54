/*
 * Answers reads and writes of named attributes, comparing names without regard to case. Match
 * walks rows that pair a name with a field pointer, and the other functions each serve one kind of
 * attribute with its own checks. The return value carries the outcome: a positive type code,
 * VAR_NONE for a refusal, or -1 from the functions that match names, so that a caller can try its
 * next one.
 */
#include "game/menu/HudAttrs.h"

#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/Log.h"
#include "game/menu/ScorerItem.h"

#include <cstring>
#include <strings.h>

namespace hud_var {

int Match(const char* varName, bool set, double* number, int* integer, std::initializer_list<Num> nums,
          std::initializer_list<Int> ints, std::initializer_list<Colour> colours) {
  for (const Num& row : nums)
    if (!strcasecmp(varName, row.name)) return scorer_var::Number(*row.field, set, number);
  for (const Int& row : ints)
    if (!strcasecmp(varName, row.name)) return scorer_var::Int(*row.field, set, integer);
  for (const Colour& row : colours) {
    const int shift = scorer_var::ColourShift(varName, row.prefix);
    if (shift >= 0) return scorer_var::ColourByte(*row.colour, shift, set, integer);
  }
  return -1;
}

int FrameTable(const char* varName, const char* name, int* table, int size, int& access, bool set, int* integer) {
  const size_t n = strlen(name);
  // Only the prefix is compared here. With the name "Foo", "FooAc" leaves the suffix "Ac", while
  // "FooBarAc" leaves "BarAc" and ends at -1.
  if (strncasecmp(varName, name, n) != 0) return -1;
  const char* suffix = varName + n;
  if (!strcasecmp(suffix, "Ac")) {
    if (!integer) return VAR_NONE;
    if (!set) {
      *integer = access;
      return VAR_INT;
    }
    if (*integer < 0 || *integer >= size) {
      LogError("ERROR: %sAc %d outside 0..%d\n", name, *integer, size - 1);
      return VAR_NONE;
    }
    access = *integer;
    return VAR_INT;
  }
  if (!strcasecmp(suffix, "Index")) {
    if (!integer) return VAR_NONE;
    // The name counts as handled, yet neither the table nor *integer is touched, so a reader keeps
    // the value it passed in.
    if (access < 0 || access >= size) return VAR_INT;
    return scorer_var::Int(table[access], set, integer);
  }
  return -1;
}

int SpriteFile(CSprite2D*& sprite, bool set, const char** text, int blendMode, unsigned flags) {
  if (!set || !text || !*text) return VAR_NONE;
  // The slot owns its sprite, so it must hold null or a heap object, and no other copy of the old
  // pointer may be used after this.
  delete sprite;
  sprite = new CSprite2D(*text, nullptr, blendMode, flags);
  sprite->Color = 0xFFFFFFFF;
  return VAR_TEXT;
}

int FontName(CFont*& font, bool set, const char** text) {
  if (!set || !text || !*text) return VAR_NONE;
  CFont* found = GetFontByName(*text);
  if (!found) return VAR_NONE;
  font = found;
  return VAR_TEXT;
}

int BlendMode(int& field, bool set, int* integer) {
  if (!integer) return VAR_NONE;
  if (!set) {
    *integer = field;
    return VAR_INT;
  }
  if (*integer < 0 || *integer > 6) {
    LogError("ERROR: blending mode %d outside 0..6\n", *integer);
    return VAR_NONE;
  }
  field = *integer;
  return VAR_INT;
}

int HighRes(int& field, bool set, int* integer) {
  if (!integer) return VAR_NONE;
  if (!set) {
    *integer = field;
    return VAR_INT;
  }
  if (*integer != 0 && *integer != 1) {
    LogError("ERROR: HighRes %d is neither 0 nor 1\n", *integer);
    return VAR_NONE;
  }
  field = *integer;
  return VAR_INT;
}

} // namespace hud_var

int HudFrameAt(const int* table, int size, int index) { return index >= 0 && index < size ? table[index] : 0; }
