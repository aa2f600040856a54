#pragma once

// The font handle game code prints with: a bitmap font (owned) with a text
// cursor, a colour, an alignment, effects (wobble, shadow, outline) and a
// fixed character advance for fixed-pitch fonts. Coordinates are those of
// the virtual screen. After every print the cursor stands where the text
// ended, so that the next print at the cursor continues the line.

#include "game/global/Maths3D.h"
#include "platform/device/D3DTypes.h"

#include <cstdarg>

class CArchINI;
class CFuente3;

// Print flags of CFont::PrintEx: the handle's alignment, its colour, its
// effects (FONT_WOBBLE, FONT_SHADOW, FONT_OUTLINE of Fuente3.h).
constexpr int FONT_USE_ALIGN = 1;
constexpr int FONT_USE_COLOR = 2;
constexpr int FONT_USE_EFFECTS = 8;

#define FONT_PRINTF(f, a) __attribute__((format(printf, f, a)))

class CFont {
public:
  // Fonts come only from the font table: a name here ends the program.
  explicit CFont(const char* name = nullptr);
  ~CFont();
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  // Builds the bitmap font of a section of the font table; false (logged)
  // for a section without "texture" or with a bad character range.
  bool LoadFont(const char* section, CArchINI& table);
  // Takes a bitmap font made elsewhere (the handle must hold none).
  void Adopt(CFuente3* font);

  void Print(float x, float y, const char* format, ...) FONT_PRINTF(4, 5);
  void PrintEx(float x, float y, int printFlags, const char* format, ...) FONT_PRINTF(5, 6);
  // Nothing when the point is not on the screen.
  void Print3D(const Vector3& point, int printFlags, const char* format, ...) FONT_PRINTF(4, 5);
  void PrintAligned(float x, float y, int align, const char* format, ...) FONT_PRINTF(5, 6);
  void PrintColor(float x, float y, D3DCOLOR color, const char* format, ...) FONT_PRINTF(5, 6);
  void PrintShadow(float x, float y, const char* format, ...) FONT_PRINTF(4, 5);
  void PrintColorShadow(float x, float y, D3DCOLOR color, const char* format, ...) FONT_PRINTF(5, 6);
  void PrintAlignedColor(float x, float y, int align, D3DCOLOR color, const char* format, ...) FONT_PRINTF(6, 7);
  void PrintAlignedColorShadow(float x, float y, int align, D3DCOLOR color, const char* format, ...)
      FONT_PRINTF(6, 7);
  void PrintV(float x, float y, int printFlags, const char* format, va_list args);
  void ResetEffects();
  // The text's size without drawing; either output may be null.
  void GetTextSize(float* width, float* height, float x, float y, const char* format, ...) FONT_PRINTF(6, 7);
  // FONT_USE_ALIGN measures with the handle's alignment.
  void GetTextSizeEx(float* width, float* height, float x, float y, int printFlags, const char* format, ...)
      FONT_PRINTF(7, 8);
  // Builds the font files of a glyph sheet (the packed "<name>.Alpha.TGA"
  // and the "<name>.MST" table).
  static void BuildFromImage(const char* image, int size);

  float CursorX = 0, CursorY = 0;
  float FixedAdvance = 0; // "incx": 0 proportional
  int Align = 0;
  D3DCOLOR Color = 0xFFFFFF;
  int Effects = 0;
  float EffectScale = 1.0f;
  float ShadowX = 1.0f, ShadowY = 1.0f;
  CFuente3* Font = nullptr;

private:
  void Measure(float* width, float* height, float x, float y, int mode, const char* format, va_list args);
};

#undef FONT_PRINTF
