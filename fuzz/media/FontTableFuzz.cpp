// The font table "2d/fonts/Fonts.fnt": the engine's seven fonts from the
// sections it holds, over a glyph sheet of the work folder ("sheet.tga",
// three glyphs from "A"). A font the table cannot give is refused with a
// logged error; every font made measures a text, whatever its range.

#include "FuzzTarget.h"

#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/Textura.h"
#include "game/filesys/Packs.h"

#include <cstdio>
#include <string>

namespace {

// A 9 x 4 sheet: border rows above and below one band of three glyphs, each
// two pixels wide with a border column before it (uncompressed 32-bit TGA,
// rows from the top).
std::string GlyphSheet() {
  constexpr int kWidth = 9, kHeight = 4;
  std::string tga(18, '\0');
  tga[2] = 2;
  tga[12] = kWidth;
  tga[14] = kHeight;
  tga[16] = 32;
  tga[17] = 0x28; // top-left origin, 8 alpha bits
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool border = y == 0 || y == kHeight - 1 || x % 3 == 0;
      const char v = border ? '\0' : '\xFF';
      tga += std::string{v, v, v, '\xFF'};
    }
  return tga;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 13)) return 0;
  FuzzWorkFolder folder;
  WriteFuzzFile("sheet.tga", GlyphSheet());
  WriteFuzzFile("2d/fonts/Fonts.fnt", data, size);
  std::remove("sheet.MST");
  OpenPackFile("Data", "", 0); // loose files, no archive
  LoadFonts();
  for (const char* name : {"Terminal8", "Terminal8Fixed", "BigNumbers", "OlvexBig", "OlvexMedium", "Horatio",
                           "HoratioSmall"}) {
    if (CFont* font = GetFontByName(name)) {
      float width = 0, height = 0;
      font->GetTextSize(&width, &height, 0, 0, "%s", "ABC \x01" "00E9 \xFF");
    }
  }
  FreeFonts();
  ListaMat.DeleteAll();
  textures_delete_all();
  ClosePacks();
  std::remove("filelist.2Bpack");
  return 0;
}
