#pragma once

// The engine's seven named fonts, read from the font table
// "2d/fonts/Fonts.fnt" at every level's world creation, and the Unicode font.

class CFont;

extern CFont* fntTerminal8;
extern CFont* fntTerminal8Fixed;
extern CFont* fntBigNumbers;
extern CFont* fntOlvexBig;
extern CFont* fntOlvexMedium;
extern CFont* fntHoratio;
extern CFont* fntHoratioSmall;

// Reads the table (a missing table ends the program) and creates the seven
// fonts and the Unicode font. A section the table does not describe well is
// logged and leaves its font null.
void LoadFonts();
void FreeFonts();
// The font of that name, ignoring case; null for any other name or between
// levels.
CFont* GetFontByName(const char* name);
bool IsUnicodeFontLoaded();
// Builds the font files of a glyph sheet (the script command); true.
bool BuildFontFile(const char* image, int size);
