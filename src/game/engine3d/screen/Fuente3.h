#pragma once

// The engine's bitmap font: a texture holding the glyphs of one character
// range, the texture rectangle of each glyph and one screen quad that is
// placed and re-mapped per character. Glyph rectangles come from the font
// image itself, a sheet of glyphs separated by a border colour (the colour of
// its top-left pixel), and are cached beside it as an MST sprite table.
// Characters beyond one byte are written as the byte 0x01 and four hex digits
// and drawn by the Unicode font (UnicodeFont.h).
//
// All text of one print is drawn in one batch per texture, not one draw per
// character.

#include "platform/device/D3DTypes.h"

#include <vector>

class CMaterial;
class Grafico2D;
struct ArgbImage;

// The longest formatted text a print makes, terminator included.
constexpr int kFontPrintBuffer = 1024;

// Print flags: the alignment mode in the low 16 bits, then the styles.
constexpr int FONT_WOBBLE = 0x10000;
constexpr int FONT_SHADOW = 0x20000;
constexpr int FONT_OUTLINE = 0x40000;

// Alignment modes of CFuente3::Align.
enum FontAlignMode { FONT_ALIGN_NONE = 0, FONT_ALIGN_RIGHT = 1, FONT_ALIGN_BOTTOM = 2, FONT_ALIGN_CENTER = 4 };

struct GlyphEdges {
  float left = 0, top = 0, right = 0, bottom = 0; // texture coordinates
};

class CFuente3 {
public:
  // Builds the font from its cache or its sheet. In build mode no quad is made
  // and the sheet is packed into "<name>.Alpha.TGA" of `advance` x `advance`
  // pixels (256 below 4). A sheet that cannot be read leaves the font without
  // glyphs (logged): it prints nothing.
  CFuente3(const char* image, const char* alpha, int first, int last, float advance, bool buildMode,
           unsigned quadFlags);
  ~CFuente3();
  CFuente3(const CFuente3&) = delete;
  CFuente3& operator=(const CFuente3&) = delete;

  void Free();
  // The font's colour (what font_print uses with FONT_PRINT_COLOR).
  void SetColor(D3DCOLOR color);
  void SetScale(float sx, float sy);
  float GlyphWidth(int glyph) const;
  float GlyphHeight(int glyph) const;

  // Prints in the quad's colour; the cursor ends where the text ended.
  void Print(float x, float y, const char* text);
  // Prints in a colour, then the quad's colour is white again.
  void PrintColor(float x, float y, D3DCOLOR color, const char* text);
  // Glyphs alternately stretched by `scale` about their centres.
  void PrintWobble(float x, float y, D3DCOLOR color, float scale, const char* text);
  // A dark rim, the text, and a glow of rings in the text's colour.
  void PrintOutline(float x, float y, D3DCOLOR color, const char* text);
  // The position for an alignment mode and the text's size; either output
  // may be null, not both.
  void Align(float x, float y, int mode, const char* text, float* position, float* size);
  // Aligns by the low 16 bits, then prints wobbling, outlined or plain.
  void PrintFlags(float x, float y, int flags, D3DCOLOR color, const char* text);

  int GlyphCount() const { return int(Glyphs.size()); }
  bool Loaded() const { return loaded_; }

  float CursorX = 0, CursorY = 0;
  float FixedAdvance = 0; // per character with FixedWidth; the packed size in build mode
  float WobbleScale = 1.0f;
  D3DCOLOR Color = 0xFFFFFF;
  int Flags = 0;          // FONT_SHADOW here adds the shadow of font_print
  bool PixelSnap = false;
  bool FixedWidth = false;
  float UnicodeWidthFactor = 1, UnicodeHeightFactor = 1;
  float UnicodeOffsetX = 0, UnicodeOffsetY = 0;
  Grafico2D* Quad = nullptr;
  std::vector<GlyphEdges> Glyphs; // from the first character to the last
  int First = 0, Last = 0;
  int TexWidth = 0, TexHeight = 0;

private:
  // What the text holds at one position: a glyph of this font, a glyph of
  // the Unicode font, or a byte that draws nothing.
  enum StepKind { kSkip, kFontGlyph, kUnicodeGlyph };
  struct Step {
    StepKind kind;
    int bytes, glyph;
    float width, height;
  };
  Step Next(const char* p) const;
  int UnicodeHeightGlyph() const;
  // One copy of every glyph per stamp, all in one batch per texture.
  struct Stamp {
    float dx, dy;
    D3DCOLOR color;
  };
  float DrawPass(float x, float y, const char* text, const Stamp* stamps, int stampCount, bool iconColors,
                 CMaterial* fontMaterial, CMaterial* unicodeMaterial);
  bool LoadCache(const char* cachePath);
  int ScanSheet(const ArgbImage& sheet);
  void PackSheet(const char* image, const ArgbImage& sheet);
  void SaveCache(const char* cachePath) const;
  void SnapToPixels(float& x, float& y) const;

  bool loaded_ = false;
};

// Drops the outline materials the fonts keep (their list is emptied at the
// end of a level).
void FontEffectsReset();
