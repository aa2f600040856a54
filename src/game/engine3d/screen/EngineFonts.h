#pragma once

// The engine's two built-in fonts and its formatted print functions.

#include "game/global/Maths3D.h"
#include "platform/device/D3DTypes.h"

class CFuente3;

// "bmp/fnt/Comic14.tga" (opacity "bmp/fnt/A_Comic14.tga") at 0.8 scale, and
// the pixel-snapped terminal font "bmp/fnt/Term8.alpha.tga"; both 32 to 255.
// They exist from the engine's scene set-up to its release.
extern CFuente3* gFntComic14;
extern CFuente3* gFntTerm8;
void InitEngineFonts();
void FreeEngineFonts();

// Formats (at most 255 characters) and prints with engine font 1 (Comic14)
// or 2 (Term8) in a colour: flag 1 adds a shadow, flag 2 centres the text.
// Another font number or a missing format ends the program.
void EngineDebugText(int font, float x, float y, int flags, D3DCOLOR color, const char* format, ...)
    __attribute__((format(printf, 6, 7)));

// font_print flags: 2 the font's colour (else white), 8 a black shadow one
// unit right and two down when the font's flags hold FONT_SHADOW.
constexpr int FONT_PRINT_COLOR = 2;
constexpr int FONT_PRINT_SHADOW = 8;

// Formats (at most 1024 characters) and prints in the quad's colour.
void font_print_plain(CFuente3* font, float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));
void font_print(CFuente3* font, float x, float y, int flags, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// Prints at the screen projection of a world point moved by (dx, dy), with a
// black shadow; answers the projection's error code (0 printed).
int font_print_3d(CFuente3* font, float dx, float dy, const Vector3& point, D3DCOLOR color, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
