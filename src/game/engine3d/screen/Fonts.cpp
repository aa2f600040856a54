/*
 * Owns the global font handles and ties each to its name through one table, which loading, freeing
 * and lookup all walk. LoadFonts expects every slot to be null, so FreeFonts has to run between
 * two loads.
 */
#include "game/engine3d/screen/Fonts.h"

#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/UnicodeFont.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineFileExists.h"
#include "game/global/Check.h"
#include "game/global/Log.h"

#include <strings.h>

CFont* fntTerminal8 = nullptr;
CFont* fntTerminal8Fixed = nullptr;
CFont* fntBigNumbers = nullptr;
CFont* fntOlvexBig = nullptr;
CFont* fntOlvexMedium = nullptr;
CFont* fntHoratio = nullptr;
CFont* fntHoratioSmall = nullptr;

namespace {

constexpr const char* kFontTable = "2d/fonts/Fonts.fnt";

struct NamedFont {
  const char* name;
  CFont** slot;
};
// The entries hold the addresses of the global pointers, not the fonts, so the table can be
// constant while lookups still see what is loaded now.
constexpr NamedFont kFonts[] = {
    {"Terminal8", &fntTerminal8},   {"Terminal8Fixed", &fntTerminal8Fixed}, {"BigNumbers", &fntBigNumbers},
    {"OlvexBig", &fntOlvexBig},     {"OlvexMedium", &fntOlvexMedium},       {"Horatio", &fntHoratio},
    {"HoratioSmall", &fntHoratioSmall},
};

} // namespace

void LoadFonts() {
  if (!EngineFileExists(kFontTable)) FatalError("CFont: File not found: '%s'", kFontTable);
  CArchINI table;
  table.Load(kFontTable, nullptr, false);
  gUnicodeFont.Load();
  for (const NamedFont& f : kFonts) {
    CheckText((*f.slot) == nullptr, "(*fnt) == NULL");
    CFont* font = new CFont;
    // A font reaches its slot only after it has loaded, so other code never finds a half-built one
    // there.
    if (font->LoadFont(f.name, table)) {
      *f.slot = font;
    } else {
      delete font;
    }
  }
}

void FreeFonts() {
  gUnicodeFont.Free();
  for (const NamedFont& f : kFonts) {
    // A slot whose font failed to load is null, which delete accepts. Clearing the slot is what
    // lets the next LoadFonts pass its check.
    delete *f.slot;
    *f.slot = nullptr;
  }
}

CFont* GetFontByName(const char* name) {
  if (!name) return nullptr;
  for (const NamedFont& f : kFonts)
    if (strcasecmp(f.name, name) == 0) return *f.slot;
  return nullptr;
}

bool IsUnicodeFontLoaded() { return gUnicodeFont.IsLoaded(); }

bool BuildFontFile(const char* image, int size) {
  CFont::BuildFromImage(image, size);
  return true;
}
