// The screen output's own files: sprite-atlas tables (".mst"), atlas index
// images (8-bit palette BMP), glyph sheets scanned for a font, and the
// Unicode font's code table. The first byte chooses the reader, the rest is
// the file. A damaged file is refused or rebuilt, never trusted past its end.

#include "FuzzTarget.h"

#include "game/engine3d/screen/Fuente3.h"
#include "game/engine3d/screen/UnicodeFont.h"
#include "game/engine3d/texture/ImagePixels.h"
#include "game/engine3d/texture/MultiSprite.h"
#include "game/filesys/Packs.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void CheckTable(const CMultiSprite& table) {
  for (int i = 0; i < table.Count(); ++i) {
    float mn[2], mx[2];
    table.GetSpriteMinMax(i, mn, mx);
    for (float v : {mn[0], mn[1], mx[0], mx[1]})
      if (!(v >= 0.0f && v <= 1.0f)) std::abort();
  }
}

void ReadTable(const uint8_t* data, size_t size) {
  WriteFuzzFile("atlas.mst", data, size);
  CMultiSprite table;
  if (table.mst_load("atlas.mst")) CheckTable(table);
}

void BuildFromIndex(const uint8_t* data, size_t size) {
  IndexImage image;
  std::string error;
  const bool decoded = DecodeIndexBmp(std::string(reinterpret_cast<const char*>(data), size), image, error);
  // Every pixel of a decoded image lies inside the file's bytes.
  unsigned sum = 0;
  for (int y = 0; decoded && y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) sum += image.At(x, y);
  if (decoded && sum == ~0u) std::abort();
  if (!decoded && error.empty()) std::abort();
  WriteFuzzFile("atlas.index.bmp", data, size);
  CMultiSprite table;
  if (table.BuildTable("atlas.dds")) CheckTable(table);
}

void ScanSheet(const uint8_t* data, size_t size) {
  WriteFuzzFile("sheet.tga", data, size);
  std::remove("sheet.MST");
  CFuente3 font("sheet.tga", nullptr, 32, 127, 0, false, 0);
  for (const GlyphEdges& e : font.Glyphs)
    if (e.left > e.right || e.top > e.bottom || e.right > 1.0f || e.bottom > 1.0f) std::abort();
  float size2[2];
  font.Align(0, 0, 4, "Fuzz \x01" "0041 text", nullptr, size2);
}

void ReadCodeTable(const uint8_t* data, size_t size) {
  WriteFuzzFile("2D/Fonts/Unicode.alpha.uct", data, size);
  gUnicodeFont.Load();
  int glyph = -1;
  if (gUnicodeFont.Decode("\x01" "0410", &glyph)) gUnicodeFont.GlyphWidth(glyph, 16.0f);
  gUnicodeFont.Free();
  sprite_atlases_free();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseHeadlessEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 18)) return 0;
  FuzzWorkFolder folder;
  OpenPackFile("Data", "", 0);
  // The Unicode font's atlas for its code table: one 8 x 8 glyph.
  static const uint8_t kTga[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 32, 0x28};
  std::string tga(reinterpret_cast<const char*>(kTga), sizeof kTga);
  tga.append(8 * 8 * 4, '\xFF');
  WriteFuzzFile("2D/Fonts/Unicode.alpha.tga", tga);
  const uint8_t kMst[] = {'M', 'S', 'T', 0, 32, 0, 0, 0, 100, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0,
                          0,   0,   0,   0, 0, 0, 0, 0, 0,   0, 0, 0, 8, 0, 8, 0};
  WriteFuzzFile("2D/Fonts/Unicode.alpha.mst", kMst, sizeof kMst);
  switch (data[0] % 4) {
  case 0: ReadTable(data + 1, size - 1); break;
  case 1: BuildFromIndex(data + 1, size - 1); break;
  case 2: ScanSheet(data + 1, size - 1); break;
  default: ReadCodeTable(data + 1, size - 1); break;
  }
  ClosePacks();
  std::remove("filelist.2Bpack");
  return 0;
}
