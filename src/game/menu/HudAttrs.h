#pragma once
#include <initializer_list>

class CFont;
class CSprite2D;

// Attribute rows of the HUD kinds, matched by name without regard to case.
namespace hud_var {

struct Num {
  const char* name;
  float* field;
};
struct Int {
  const char* name;
  int* field;
};
// Four int attributes <prefix>Red, Green, Blue and Alpha of a packed colour.
struct Colour {
  const char* prefix;
  unsigned* colour;
};

// The answer of the first matching row; -1 when no row bears the name.
int Match(const char* varName, bool set, double* number, int* integer, std::initializer_list<Num> nums,
          std::initializer_list<Int> ints = {}, std::initializer_list<Colour> colours = {});

// A pair `<name>Ac` / `<name>Index` addressing a table of frames: an access
// index outside the table is logged and refused (answer 0), and its `Index` neither
// reads nor writes. -1 when neither name matches.
int FrameTable(const char* varName, const char* name, int* table, int size, int& access, bool set, int* integer);

// A write-only image attribute: the sprite made anew from the file (no
// opacity image), its colour opaque white. Answers 1 (0 for a read).
int SpriteFile(CSprite2D*& sprite, bool set, const char** text, int blendMode, unsigned flags);
// A write-only font attribute: 1 when a font of that name was taken, 0 when
// none bears it (the font stays).
int FontName(CFont*& font, bool set, const char** text);
// A blend mode attribute 0 to 6: a write outside is logged and refused (0).
int BlendMode(int& field, bool set, int* integer);
// A high-resolution switch 0 or 1: another write is logged and refused (0).
int HighRes(int& field, bool set, int* integer);

} // namespace hud_var

// The frame of `table` at `index`, or 0 (none) outside 0 .. size - 1.
int HudFrameAt(const int* table, int size, int index);
