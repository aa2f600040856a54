/*
 * Creates the two engine fonts, releases them, and formats text for printing. InitEngineFonts
 * gives each font to a CFont handle that owns it, while gFntComic14 and gFntTerm8 are plain
 * pointers to the same objects. EngineDebugText prints through the handles by number; the
 * font_print functions take a CFuente3 directly and must not be given one after FreeEngineFonts.
 */
#include "game/engine3d/screen/EngineFonts.h"

#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fuente3.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/global/Check.h"

#include <cstdarg>

CFuente3* gFntComic14 = nullptr;
CFuente3* gFntTerm8 = nullptr;

namespace {
// The handles EngineDebugText prints through; each owns its engine font.
CFont* fnttab[3] = {};
} // namespace

void InitEngineFonts() {
  // A second set-up without FreeEngineFonts between would overwrite the pointers and handles of
  // the first.
  ENG_CHECK(!gFntComic14);
  gFntComic14 = new CFuente3("bmp/fnt/Comic14.tga", "bmp/fnt/A_Comic14.tga", 32, 255, 0, false, 0);
  gFntComic14->SetScale(0.8f, 0.8f);
  ENG_CHECK(!gFntTerm8);
  gFntTerm8 = new CFuente3("bmp/fnt/Term8.alpha.tga", nullptr, 32, 255, 0, false, 8);
  gFntTerm8->PixelSnap = true;
  fnttab[1] = new CFont;
  fnttab[1]->Adopt(gFntComic14);
  fnttab[2] = new CFont;
  fnttab[2]->Adopt(gFntTerm8);
}

// Deleting the handles deletes the fonts, so the global pointers must be cleared as well and never
// deleted themselves. Entry 0 is never filled, and deleting null does nothing.
void FreeEngineFonts() {
  for (CFont*& handle : fnttab) {
    delete handle;
    handle = nullptr;
  }
  gFntComic14 = nullptr;
  gFntTerm8 = nullptr;
  FontEffectsReset();
}

void EngineDebugText(int font, float x, float y, int flags, D3DCOLOR color, const char* format, ...) {
  if (!(font > 0 && font < 3 && fnttab[font] && format))
    CheckFailed("fnt>0 && fnt<3 && fnttab[fnt] && frmt", __FILE__, __TIMESTAMP__, __LINE__);
  char text[256];
  va_list args;
  va_start(args, format);
  vbprintf(text, sizeof text, format, args);
  va_end(args);
  // Turns flag 2 into alignment value 4 and leaves the shadow flag out of it.
  const int align = (flags & 2) * 2;
  // The text is already formatted, so it goes through "%s"; a percent sign left in it would
  // otherwise be read as a new format.
  if (flags & 1)
    fnttab[font]->PrintAlignedColorShadow(x, y, align, color, "%s", text);
  else
    fnttab[font]->PrintAlignedColor(x, y, align, color, "%s", text);
}

void font_print_plain(CFuente3* font, float x, float y, const char* format, ...) {
  char text[kFontPrintBuffer];
  va_list args;
  va_start(args, format);
  vbprintf(text, sizeof text, format, args);
  va_end(args);
  font->Print(x, y, text);
}

void font_print(CFuente3* font, float x, float y, int flags, const char* format, ...) {
  char text[kFontPrintBuffer];
  va_list args;
  va_start(args, format);
  vbprintf(text, sizeof text, format, args);
  va_end(args);
  // Drawn first so that the text lies over its shadow. Both the call and the font must ask for it.
  if ((flags & FONT_PRINT_SHADOW) && (font->Flags & FONT_SHADOW)) font->PrintColor(x + 1, y + 2, 0, text);
  font->PrintColor(x, y, (flags & FONT_PRINT_COLOR) ? font->Color : 0xFFFFFF, text);
}

int font_print_3d(CFuente3* font, float dx, float dy, const Vector3& point, D3DCOLOR color, const char* format, ...) {
  float at[2];
  // A failed projection returns before anything is formatted or printed.
  if (int error = RenderProjectToScreen(point, at)) return error;
  float virtualWidth, virtualHeight;
  GetVirtualScreen(virtualWidth, virtualHeight);
  // The projection answers in render pixels while the fonts print in virtual units: pixel 320 of
  // 640 on an 800-unit virtual screen becomes 400. The offset is added after scaling, so dx and dy
  // are virtual units too.
  const float x = at[0] * virtualWidth / float(obt_ancho_render()) + dx;
  const float y = at[1] * virtualHeight / float(obt_alto_render()) + dy;
  char text[kFontPrintBuffer];
  va_list args;
  va_start(args, format);
  vbprintf(text, sizeof text, format, args);
  va_end(args);
  font->PrintColor(x + 1, y + 2, 0, text);
  font->PrintColor(x, y, color, text);
  return 0;
}
