#pragma once

// The one font of characters beyond one byte. A text holds such a character
// as the byte 0x01 and exactly four hex digits; the font maps the code to a
// glyph of its atlas "2D/Fonts/Unicode.alpha.tga" through the code table
// "2D/Fonts/Unicode.alpha.uct" (first code, last code, then one 16-bit glyph
// number per code, all 16-bit little-endian).

#include <cstdint>
#include <vector>

class Grafico2D;
class CMultiSprite;

class UnicodeFont {
public:
  ~UnicodeFont();
  // Loads the table, the quad and the atlas when the table exists; a damaged
  // table is logged and leaves the font unloaded.
  void Load();
  void Free();
  bool IsLoaded() const { return firstCode_ != 0; }
  // Whether `text` begins with a character of this font; `glyph` gets its
  // glyph number (0 for a code outside the table).
  bool Decode(const char* text, int* glyph) const;
  // Maps the quad onto a glyph and sizes it to width x height; false for a
  // glyph the atlas does not hold.
  bool SetupGlyph(int glyph, float width, float height);
  // The glyph's width when drawn `height` high; 0 for a glyph the atlas does
  // not hold.
  float GlyphWidth(int glyph, float height) const;

  Grafico2D* Quad() const { return quad_; }

private:
  uint16_t firstCode_ = 0, lastCode_ = 0;
  std::vector<uint16_t> map_;
  Grafico2D* quad_ = nullptr;
  CMultiSprite* atlas_ = nullptr;
};

extern UnicodeFont gUnicodeFont;
