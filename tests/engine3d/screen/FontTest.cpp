/*
 * Checks fonts from loading to line wrapping on a private copy of the sample data, mostly by
 * comparing measured widths and log lines. Tests either call LoadFonts and reach the shared fonts
 * by name or global pointer, or build a CFuente3 straight from a sheet file. A sheet's glyph table
 * may come from a cache file beside it, so several tests rewrite sheets, caches or their file
 * times before building the font. TearDown frees the shared fonts after each test.
 */
#include "ScreenFiles.h"

#include "game/engine3d/TextWrap.h"
#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Fuente3.h"
#include "game/engine3d/screen/UnicodeFont.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The sample game's fonts in a copy of its data, measured without a device.
class Fonts : public ScreenFilesTest {
protected:
  // The environment variable must be set, since a std::string cannot be made from a null pointer.
  // Working on a copy lets the tests delete and overwrite font files without changing the sample
  // data.
  void SetUp() override {
    CopyTreeAsInstalled(std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/2D", dir_.File("2D"));
    ScreenFilesTest::SetUp();
  }
  // The loaded fonts are global, so they are released here before the base fixture ends, also for
  // tests that never loaded them.
  void TearDown() override {
    FreeFonts();
    ScreenFilesTest::TearDown();
  }
  // Measures without drawing: Align gets no place to store a position and fills only the size,
  // whose first element is the width.
  static float Width(CFuente3* font, const char* text) {
    float size[2];
    font->Align(0, 0, 0, text, nullptr, size);
    return size[0];
  }
  // The cast keeps codes above 127 from turning negative where char is signed. GlyphWidth wants a
  // table position, not a code: with First at 32, 'H' (72) is position 40.
  static float Glyph(CFuente3* font, char c) { return font->GlyphWidth(static_cast<unsigned char>(c) - font->First); }
};

TEST_F(Fonts, SevenTableFontsLoadByNameIgnoringCase) {
  LoadFonts();
  for (const char* name :
       {"Terminal8", "Terminal8Fixed", "BigNumbers", "OlvexBig", "OlvexMedium", "Horatio", "HoratioSmall"}) {
    CFont* font = GetFontByName(name);
    ASSERT_NE(font, nullptr) << name;
    EXPECT_TRUE(font->Font->Loaded()) << name;
    // Both ends of the range count: 32 to 255 is 255 - 32 + 1 = 224 glyphs.
    EXPECT_EQ(font->Font->GlyphCount(), font->Font->Last - font->Font->First + 1) << name;
  }
  EXPECT_EQ(GetFontByName("horatiosmall"), GetFontByName("HoratioSmall"));
  EXPECT_EQ(GetFontByName("Arial"), nullptr);
  EXPECT_TRUE(IsUnicodeFontLoaded());
  EXPECT_FALSE(log_.Contains("Building table")) << "every table cache of the sample data is current";
  FreeFonts();
  EXPECT_EQ(GetFontByName("Horatio"), nullptr);
}

TEST_F(Fonts, GlyphTableCacheIsWrittenOnFirstUseAndReusedWhileCurrent) {
  const std::string sheet = "2D/Fonts/Horatio.alpha.tga", cache = "2D/Fonts/Horatio.alpha.MST";
  // Kept before the file is removed, so that the rebuilt cache can be compared with it byte for
  // byte.
  const std::string madeByTheGenerator = Read(cache);
  std::filesystem::remove(dir_.File(cache));
  {
    CFuente3 font(sheet.c_str(), nullptr, 32, 255, 0, false, 0);
    EXPECT_TRUE(font.Loaded());
  }
  EXPECT_EQ(Read(cache), madeByTheGenerator) << "the scan of the sheet gives the table the data holds";
  EXPECT_TRUE(log_.Contains("CFuente3: SaveMultiSpriteTable: '2D/Fonts/Horatio.alpha.MST'"));

  // A current cache is read, not the sheet: a sheet that no longer scans
  // still gives the cached glyphs.
  const std::string sheetBytes = Read(sheet);
  const auto cacheTime = std::filesystem::last_write_time(dir_.File(cache));
  // Keeps the 18-byte TGA header and zeroes the rest, so the file is as long as before but has no
  // glyphs left to find.
  Write(sheet, sheetBytes.substr(0, 18) + std::string(sheetBytes.size() - 18, '\0'));
  // Writing the sheet made it newer than its cache. Setting both to the same time makes the cache
  // count as current again, as only a strictly newer sheet forces a scan.
  std::filesystem::last_write_time(dir_.File(sheet), cacheTime);
  {
    CFuente3 font(sheet.c_str(), nullptr, 32, 255, 0, false, 0);
    EXPECT_TRUE(font.Loaded());
  }
  // A sheet newer than its cache is scanned again.
  std::filesystem::last_write_time(dir_.File(sheet), cacheTime + std::chrono::seconds(5));
  {
    CFuente3 font(sheet.c_str(), nullptr, 32, 255, 0, false, 0);
    // The scan of the blanked sheet finds no glyphs, so the failure to load proves that the
    // outdated cache was not used.
    EXPECT_FALSE(font.Loaded());
  }
  EXPECT_TRUE(log_.Contains("WARN: [2D/Fonts/Horatio.alpha.MST] is older than [2D/Fonts/Horatio.alpha.tga]"));
}

TEST_F(Fonts, DamagedCachesAndMissingSheetsAreLoggedNotFatal) {
  const std::string cache = "2D/Fonts/Terminal8.alpha.MST";
  // A well-formed cache with too few entries: the range 32 to 255 needs 224 glyphs and one entry
  // more, 225, and this one has 2.
  Write(cache, MstFile(256, 128, {{0, 0, 0, 0}, {1, 1, 5, 9}}));
  {
    CFuente3 font("2D/Fonts/Terminal8.alpha.tga", nullptr, 32, 255, 0, false, 0);
    EXPECT_TRUE(font.Loaded());
    EXPECT_EQ(font.GlyphCount(), 224);
  }
  EXPECT_TRUE(log_.Contains("holds 2 entries, not 225; the table is built again"));

  CFuente3 missing("2D/Fonts/Missing.tga", nullptr, 32, 127, 0, false, 0);
  EXPECT_FALSE(missing.Loaded());
  EXPECT_TRUE(log_.Contains("CFuente3: font image '2D/Fonts/Missing.tga' could not be read"));
  float size[2];
  // A font without a sheet can still be asked to measure; it reports width 0.
  missing.Align(0, 0, 0, "text", nullptr, size);
  EXPECT_EQ(size[0], 0.0f);

  // A sheet with fewer glyphs than its range keeps those it has.
  CFuente3 shortRange("2D/Fonts/BigNumbers.alpha.tga", nullptr, 0, 255, 0, false, 0);
  EXPECT_TRUE(shortRange.Loaded());
  EXPECT_TRUE(log_.Contains("holds 96 glyphs of 256"));
}

TEST_F(Fonts, TextIsMeasuredGlyphByGlyphWithUnicodeCharacters) {
  LoadFonts();
  CFuente3* horatio = fntHoratio->Font;
  const float h = Glyph(horatio, 'H'), i = Glyph(horatio, 'i');
  EXPECT_FLOAT_EQ(Width(horatio, "Hi"), h + i);

  // 0x01 and four hex digits draw one Unicode glyph and advance its width + 1.
  // Its height is that of the glyph at the table position of the first
  // character's code (here '@'), whatever the first glyph's own height.
  int glyph = 0;
  // The literal is split because a hex escape takes in every hex digit after it; unsplit, 0416
  // would become part of the \x01 escape.
  ASSERT_TRUE(gUnicodeFont.Decode("\x01" "0416", &glyph));
  // Flattening the first glyph makes the test fail if its height were used for the Unicode glyph.
  // GlyphHeight takes a table position, so passing First (32) selects code 32 + 32 = 64, the '@'.
  horatio->Glyphs[0].bottom = horatio->Glyphs[0].top;
  const float height = horatio->GlyphHeight(horatio->First);
  EXPECT_GT(height, 0.0f);
  const float unicode = gUnicodeFont.GlyphWidth(glyph, height);
  EXPECT_GT(unicode, 0.0f);
  EXPECT_FLOAT_EQ(Width(horatio, "H\x01" "0416i"), h + unicode + 1 + i);
  // A bad digit leaves every byte to itself: 0x01 is outside the font.
  EXPECT_FLOAT_EQ(Width(horatio, "\x01" "04G6"), Width(horatio, "04G6"));
  // A byte outside the font's range advances nothing.
  CFuente3* numbers = fntBigNumbers->Font;
  // 0xE9 lies beyond this font's last character, so only the two digits add width.
  EXPECT_FLOAT_EQ(Width(numbers, "1\xE9" "2"), Width(numbers, "12"));

  // Alignment modes place the text around the point.
  float size[2];
  horatio->Align(0, 0, 0, "Hi", nullptr, size);
  // Mode 1 moves the text left by its width, 2 up by its height, 3 does both and 4 moves it by
  // half of each; 8 places it like 0. A text 20 wide at x 100 starts at 80 in mode 1 and at 90 in
  // mode 4.
  const struct {
    int mode;
    float x, y;
  } modes[] = {{0, 100, 50}, {1, 100 - size[0], 50}, {2, 100, 50 - size[1]}, {3, 100 - size[0], 50 - size[1]},
               {4, 100 - size[0] / 2, 50 - size[1] / 2}, {8, 100, 50}};
  for (const auto& m : modes) {
    float at[2];
    horatio->Align(100, 50, m.mode, "Hi", at, nullptr);
    EXPECT_FLOAT_EQ(at[0], m.x) << m.mode;
    EXPECT_FLOAT_EQ(at[1], m.y) << m.mode;
  }

  // The fixed-pitch table font advances by incx whatever the glyph.
  float fixed = 0;
  fntTerminal8Fixed->GetTextSize(&fixed, nullptr, 0, 0, "iWi");
  // Three characters at 6 units each, although 'i' and 'W' differ in shape.
  EXPECT_FLOAT_EQ(fixed, 18.0f);
}

TEST_F(Fonts, TableScalesFontsForTheirScreenAndRefusesBadSections) {
  // The first two sections differ only in bres, so the factor of 2 between their widths comes from
  // that key alone. Each of the other three breaks one rule: no texture, a first character above
  // the last, and a path outside the game folder. A refused section leaves its global pointer null
  // and does not stop the others from loading.
  Write("2D/Fonts/Fonts.fnt", "[Horatio]\ntexture = 2D/Fonts/Horatio.alpha.tga\nfirst = 32\nlast = 255\nbres = 320\n"
                              "[HoratioSmall]\ntexture = 2D/Fonts/Horatio.alpha.tga\nfirst = 32\nlast = 255\n"
                              "[OlvexBig]\nfirst = 32\n"
                              "[OlvexMedium]\ntexture = 2D/Fonts/OlvexMedium.alpha.tga\nfirst = 90\nlast = 60\n"
                              "[BigNumbers]\ntexture = /etc/passwd\n");
  LoadFonts();
  ASSERT_NE(fntHoratio, nullptr);
  ASSERT_NE(fntHoratioSmall, nullptr);
  EXPECT_FLOAT_EQ(Width(fntHoratio->Font, "Wide"), 2 * Width(fntHoratioSmall->Font, "Wide"));
  EXPECT_EQ(fntOlvexBig, nullptr);
  EXPECT_EQ(fntOlvexMedium, nullptr);
  EXPECT_EQ(fntBigNumbers, nullptr);
  EXPECT_TRUE(log_.Contains("CFont: font 'OlvexBig' names no texture"));
  EXPECT_TRUE(log_.Contains("CFont: font 'OlvexMedium' has the character range 90 to 60"));
  EXPECT_TRUE(log_.Contains("CFont: font 'BigNumbers' names a file outside the game folder"));
}

TEST_F(Fonts, BuildingPacksTheSheetIntoAWhiteImageThatIsASheetAgain) {
  // Size 0 packs into 256 x 256.
  ASSERT_TRUE(BuildFontFile("2D/Fonts/HoratioSmall.alpha.tga", 0));
  // The output name replaces the ending .tga by .Alpha.TGA and keeps the rest, so the source sheet
  // is not overwritten.
  const std::string packed = "2D/Fonts/HoratioSmall.alpha.Alpha.TGA";
  ASSERT_TRUE(std::filesystem::exists(dir_.File(packed))) << log_.All();
  EXPECT_TRUE(log_.Contains("creado: 2D/Fonts/HoratioSmall.alpha.Alpha.TGA"));
  CFuente3 again(packed.c_str(), nullptr, 32, 255, 0, false, 0);
  EXPECT_TRUE(again.Loaded());
  EXPECT_EQ(again.TexWidth, 256);
  EXPECT_EQ(again.TexHeight, 256);
  CFuente3 original("2D/Fonts/HoratioSmall.alpha.tga", nullptr, 32, 255, 0, false, 0);
  // Packing may move glyphs on the sheet but must keep their widths, or text would be laid out
  // differently.
  EXPECT_FLOAT_EQ(Width(&again, "Packed glyphs"), Width(&original, "Packed glyphs"));

  // A sheet with fewer glyphs than 32 to 255 shortens the range; one that
  // does not fit its size is reported and not written.
  BuildFontFile("2D/Fonts/BigNumbers.alpha.tga", 512);
  // The range 32 to 127 is 96 glyphs, as many as this sheet holds.
  CFuente3 numbers("2D/Fonts/BigNumbers.alpha.Alpha.TGA", nullptr, 32, 127, 0, false, 0);
  EXPECT_TRUE(numbers.Loaded());
  BuildFontFile("2D/Fonts/OlvexBig.alpha.tga", 64);
  EXPECT_TRUE(log_.Contains("'2D/Fonts/OlvexBig.alpha.tga' no cabe en 64x64"));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("2D/Fonts/OlvexBig.alpha.Alpha.TGA")));
}

TEST_F(Fonts, WrapTextBreaksAtBlanksToFitTheWidth) {
  LoadFonts();
  // Limits are given as multiples of a measured word, so the cases do not depend on the font's
  // actual size.
  const float word = Width(fntHoratio->Font, "word");
  // At 1.5 words a second word no longer fits, so each blank breaks the line. When maxLines is
  // reached, the last line takes all the remaining text, even if it is too wide. A word without
  // blanks is not split, 0x1F stays in the line as it is, and an unknown font name leaves the text
  // in one line whatever the width.
  const struct {
    const char* text;
    float width;
    int maxLines;
    const char* font;
    std::vector<std::string> lines;
  } cases[] = {
      {"word word word", word * 1.5f, 16, "Horatio", {"word", "word", "word"}},
      {"word word word", word * 1.5f, 2, "Horatio", {"word", "word word"}},
      {"word word\x1Fword", 1000, 16, "Horatio", {"word word\x1Fword"}},
      {"wordwordword", word, 16, "Horatio", {"wordwordword"}},
      {"word word", 1, 16, "NoSuchFont", {"word word"}},
  };
  for (const auto& c : cases) {
    // WrapText takes a writable buffer, so the literal is copied first. The lines array must have
    // room for the largest maxLines, 16.
    char text[64];
    std::snprintf(text, sizeof text, "%s", c.text);
    char* lines[16];
    const int n = WrapText(text, lines, c.width, c.maxLines, c.font);
    // A wrong count ends the test here, because the loop below uses n to index the expected lines.
    ASSERT_EQ(n, int(c.lines.size())) << c.text;
    for (int i = 0; i < n; ++i) EXPECT_EQ(lines[i], c.lines[size_t(i)]) << c.text << " line " << i;
  }
}

} // namespace
