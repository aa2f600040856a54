/*
 * Formats printf-style text and draws it through an owned CFuente3, which LoadFont or Adopt must
 * supply before the first print. The convenience prints store an alignment, a colour or effects in
 * the handle's public fields, then pass flags that tell PrintV which of those fields to use; the
 * stored values stay for later calls. PrintV draws and copies the font's cursor back into the
 * handle. Measuring formats the text the same way but only asks the font for its size.
 */
#include "game/engine3d/screen/Font.h"

#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/screen/Fuente3.h"
#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/FieldParser.h"
#include "game/global/Check.h"
#include "game/global/Log.h"

// The body of every variadic print: hand the arguments to PrintV.
#define PRINT_WITH(flags)                                                                                              \
  do {                                                                                                                 \
    va_list args;                                                                                                      \
    va_start(args, format);                                                                                            \
    PrintV(x, y, flags, format, args);                                                                                 \
    va_end(args);                                                                                                      \
  } while (0)

namespace {

// Two floats of a table key ("&f&f"), or the defaults.
void ReadPair(CArchINI& table, const char* section, const char* key, float& a, float& b) {
  // The numbers are parsed into locals first, so a text that yields only one of them leaves both
  // defaults as they were.
  char text[128];
  float x, y;
  if (table.GetString(section, key, text, sizeof text) == 0 && procesa_formato(text, "&f&f", &x, &y) == 2) {
    a = x;
    b = y;
  }
}

} // namespace

CFont::CFont(const char* name) {
  if (name) FatalError("CFont: LoadFont error: '%s'", name);
}

CFont::~CFont() { delete Font; }

void CFont::Adopt(CFuente3* font) {
  CheckText(Font == nullptr, "Font == NULL");
  Font = font;
}

bool CFont::LoadFont(const char* section, CArchINI& table) {
  CheckText(Font == nullptr, "Font == NULL");
  char texture[MAX_RUTA] = "", opacity[MAX_RUTA] = "";
  table.GetString(section, "texture", texture, sizeof texture);
  table.GetString(section, "opacity", opacity, sizeof opacity);
  // The defaults 32 to 127 make a table of 127 - 32 + 1 = 96 glyphs.
  const int first = table.ReadInt(section, "first", 32);
  const int last = table.ReadInt(section, "last", 127);
  const float incx = table.ReadFloat(section, "incx", 0.0f);
  const int bres = table.ReadInt(section, "bres", 640);
  if (!texture[0]) {
    LogError("CFont: font '%s' names no texture\n", section);
    return false;
  }
  // The font looks glyphs up by a single byte, so a code above 255 could not be reached, and first
  // <= last keeps the glyph table from having no entries.
  if (!(first >= 0 && last <= 255 && first <= last)) {
    LogError("CFont: font '%s' has the character range %d to %d (0 <= first <= last <= 255)\n", section, first, last);
    return false;
  }
  // The width is a divisor below, so zero must not get through.
  if (bres <= 0) {
    LogError("CFont: font '%s' has the screen width %d\n", section, bres);
    return false;
  }
  if (!IsRelativeDataPath(texture) || !IsRelativeDataPath(opacity)) {
    LogError("CFont: font '%s' names a file outside the game folder\n", section);
    return false;
  }
  Font = new CFuente3(texture, opacity[0] ? opacity : nullptr, first, last, 0.0f, false, 0);
  // A sheet drawn for a screen 1280 wide gets 640 / 1280 = 0.5 and is printed at half its pixel
  // size; the default of 640 gives 1.
  const float scale = 640.0f / float(bres);
  Font->SetScale(scale, scale);
  // The handle keeps its own copy of the advance because PrintV and Measure write it into the font
  // before each use. Whether the font is fixed-pitch at all is settled here from the table, so
  // changing the handle's advance later does not switch a proportional font over.
  FixedAdvance = incx;
  Font->FixedWidth = incx != 0.0f;
  Font->FixedAdvance = incx;
  ReadPair(table, section, "Unifont_Scale", Font->UnicodeWidthFactor, Font->UnicodeHeightFactor);
  ReadPair(table, section, "Unifont_Offset", Font->UnicodeOffsetX, Font->UnicodeOffsetY);
  return true;
}

void CFont::PrintV(float x, float y, int printFlags, const char* format, va_list args) {
  CheckText(Font, "Font");
  CheckText(format, "frmt");
  char text[kFontPrintBuffer];
  // The text is formatted once, so the shadow and the main text below draw the same characters.
  vbprintf(text, sizeof text, format, args);
  CursorX = x;
  CursorY = y;
  Font->FixedAdvance = FixedAdvance;
  // Two sets of flags are built: drawFlags for the shadow and mainFlags for the text itself. Both
  // carry the alignment and the wobble, so the shadow keeps the shape of the text, but only the
  // main text gets the outline.
  int drawFlags = (printFlags & FONT_USE_ALIGN) ? Align : 0;
  const D3DCOLOR color = (printFlags & FONT_USE_COLOR) ? Color : 0xFFFFFF;
  int mainFlags = drawFlags;
  if (printFlags & FONT_USE_EFFECTS) {
    if (Effects & FONT_WOBBLE) {
      Font->WobbleScale = EffectScale;
      drawFlags |= FONT_WOBBLE;
      mainFlags |= FONT_WOBBLE;
    }
    // The shadow goes first so that the text covers it. Its colour is 0, and with the default
    // offset of 1 a text at (100, 50) has its shadow at (101, 51).
    if (Effects & FONT_SHADOW) Font->PrintFlags(x + ShadowX, y + ShadowY, drawFlags, 0, text);
    if (Effects & FONT_OUTLINE) mainFlags |= FONT_OUTLINE;
  }
  Font->PrintFlags(x, y, mainFlags, color, text);
  // The scale belongs to the font, not to this call, so it is put back before anyone else prints
  // with that font.
  Font->WobbleScale = 1.0f;
  CursorX = Font->CursorX;
  CursorY = Font->CursorY;
}

void CFont::Print(float x, float y, const char* format, ...) {
  // With no flags the text is white, starts at (x, y) and has no effects, whatever the handle's
  // fields hold.
  PRINT_WITH(0);
}

void CFont::PrintEx(float x, float y, int printFlags, const char* format, ...) {
  PRINT_WITH(printFlags);
}

void CFont::Print3D(const Vector3& point, int printFlags, const char* format, ...) {
  CheckText(Font, "Font");
  float screen[2];
  // This return comes before va_start, so no va_end is owed, and the cursor keeps its old place.
  if (!WorldToScreen(point, screen, nullptr)) return;
  va_list args;
  va_start(args, format);
  PrintV(screen[0], screen[1], printFlags, format, args);
  va_end(args);
}

void CFont::PrintAligned(float x, float y, int align, const char* format, ...) {
  Align = align;
  PRINT_WITH(FONT_USE_ALIGN);
}

void CFont::PrintColor(float x, float y, D3DCOLOR color, const char* format, ...) {
  Color = color;
  PRINT_WITH(FONT_USE_COLOR);
}

void CFont::PrintShadow(float x, float y, const char* format, ...) {
  // This replaces the whole effect set: a wobble or outline chosen earlier is gone for later
  // PrintEx calls too.
  Effects = FONT_SHADOW;
  PRINT_WITH(FONT_USE_EFFECTS);
}

void CFont::PrintColorShadow(float x, float y, D3DCOLOR color, const char* format, ...) {
  Color = color;
  Effects = FONT_SHADOW;
  PRINT_WITH(FONT_USE_COLOR | FONT_USE_EFFECTS);
}

void CFont::PrintAlignedColor(float x, float y, int align, D3DCOLOR color, const char* format, ...) {
  Align = align;
  Color = color;
  PRINT_WITH(FONT_USE_ALIGN | FONT_USE_COLOR);
}

void CFont::PrintAlignedColorShadow(float x, float y, int align, D3DCOLOR color, const char* format, ...) {
  Align = align;
  Color = color;
  Effects = FONT_SHADOW;
  PRINT_WITH(FONT_USE_ALIGN | FONT_USE_COLOR | FONT_USE_EFFECTS);
}

// Resets only the strength of the wobble and the shadow offset; the choice of effects in Effects
// stays.
void CFont::ResetEffects() {
  EffectScale = 1.0f;
  ShadowX = ShadowY = 1.0f;
}

void CFont::Measure(float* width, float* height, float x, float y, int mode, const char* format, va_list args) {
  CheckText(Font, "Font");
  CheckText(format, "frmt");
  char text[kFontPrintBuffer];
  vbprintf(text, sizeof text, format, args);
  Font->FixedAdvance = FixedAdvance;
  float position[2], size[2];
  // x, y and mode shape only the position, which is dropped here; the size is the same for every
  // alignment.
  Font->Align(x, y, mode, text, position, size);
  if (width) *width = size[0];
  if (height) *height = size[1];
}

void CFont::GetTextSize(float* width, float* height, float x, float y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Measure(width, height, x, y, 0, format, args);
  va_end(args);
}

void CFont::GetTextSizeEx(float* width, float* height, float x, float y, int printFlags, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Measure(width, height, x, y, (printFlags & FONT_USE_ALIGN) ? Align : 0, format, args);
  va_end(args);
}

void CFont::BuildFromImage(const char* image, int size) {
  if (!image || !IsRelativeDataPath(image)) {
    LogError("CFont: BuildFromImage: not a file of the game: '%s'\n", image ? image : "");
    return;
  }
  // The constructor does all the work in build mode, and the object is then thrown away. In that
  // mode the advance argument carries the side of the packed image, so size is passed in its
  // place.
  CFuente3 builder(image, nullptr, 32, 255, float(size), true, 0);
}
