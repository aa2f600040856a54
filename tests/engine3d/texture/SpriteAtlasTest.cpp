/*
 * Builds sprite tables from small index images written into a temporary folder and compares
 * rectangles, texture coordinates, cache bytes and log messages with fixed values. A table name is
 * derived from the texture name: atlas.dds leads to atlas.index.bmp as the source and atlas.mst as
 * the cache. BuildMultiSpriteTable takes the cache when it is valid and not older than the
 * texture, and otherwise builds from the index image. BuildTable and mst_load are called alone
 * where a test must know which of the two sources answered. The last test runs over a folder of
 * real data instead of written files.
 */
#include "ScreenFiles.h"

#include "game/engine3d/texture/Bmp.h"
#include "game/engine3d/texture/ImagePixels.h"
#include "game/engine3d/texture/MultiSprite.h"
#include "game/global/GVar.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Flattens a table into one line such as "4x3: (0,0,0,0) (0,0,2,2)", so two tables compare in a
// single EXPECT_EQ and a failure prints both in full.
std::string Entries(const CMultiSprite& atlas) {
  std::ostringstream out;
  out << atlas.Width << "x" << atlas.Height << ":";
  for (const SpriteRect& r : atlas.SpriteInfo) out << " (" << r.x << "," << r.y << "," << r.cx << "," << r.cy << ")";
  return out.str();
}

// A 4 x 3 index image with sprite 1 at the left (2 x 2) and sprite 3 down
// the right edge (1 x 3); index 2 is not used.
const std::vector<uint8_t> kIndices = {1, 1, 0, 3, 1, 1, 0, 3, 0, 0, 0, 3};

class SpriteAtlas : public ScreenFilesTest {
protected:
  // Only the index image is written, not atlas.dds. Tests naming atlas.dds therefore show that a
  // table can be built without the picture, in which case there is no texture size to check
  // against.
  void SetUp() override {
    ScreenFilesTest::SetUp();
    Write("atlas.index.bmp", IndexBmp(4, 3, kIndices));
  }
  // Makes the texture newer than its cache.
  void TouchTextureLater() {
    // An empty file will do, because only its time is compared. The cache must already exist when
    // this is called, since last_write_time throws on a missing file.
    Write("atlas.dds", "");
    const auto t = std::filesystem::last_write_time(dir_.File("atlas.mst"));
    // The time is set relative to the cache, 5 s ahead, so the outcome does not depend on how fast
    // the test runs or how coarse file times are.
    std::filesystem::last_write_time(dir_.File("atlas.dds"), t + std::chrono::seconds(5));
  }
};

TEST_F(SpriteAtlas, IndexImageGivesRectanglesAndTheCacheBytes) {
  CMultiSprite atlas;
  ASSERT_TRUE(atlas.BuildMultiSpriteTable("atlas.dds"));
  // The count is the highest index plus one: 3 + 1 = 4. Entry 0 is the background and entry 2 an
  // empty rectangle, so a sprite's number stays its position in the table.
  ASSERT_EQ(atlas.Count(), 4);
  EXPECT_EQ(atlas.SpriteInfo[2].cx, 0);
  float mn[2], mx[2];
  EXPECT_TRUE(atlas.GetSpriteMinMax(3, mn, mx));
  // Sprite 3 starts at x = 3 and is 1 wide in a 4-wide image: 3/4 = 0.75 to (3 + 1)/4 = 1.
  EXPECT_FLOAT_EQ(mn[0], 0.75f);
  EXPECT_FLOAT_EQ(mn[1], 0.0f);
  EXPECT_FLOAT_EQ(mx[0], 1.0f);
  EXPECT_FLOAT_EQ(mx[1], 1.0f);
  EXPECT_FALSE(atlas.GetSpriteMinMax(0, mn, mx));
  // mn[0] still held 0.75 from sprite 3, so the 0 proves that a refused call writes its outputs
  // too: an empty sprite gives the whole texture, 0 to 1.
  EXPECT_EQ(mn[0], 0.0f);
  EXPECT_EQ(mx[1], 1.0f);
  int cx, cy;
  EXPECT_TRUE(atlas.GetSpriteSize(1, &cx, &cy));
  EXPECT_EQ(cx, 2);
  EXPECT_EQ(cy, 2);
  EXPECT_EQ(Read("atlas.mst"), MstFile(4, 3, {{0, 0, 0, 0}, {0, 0, 2, 2}, {0, 0, 0, 0}, {3, 0, 1, 3}}));
  EXPECT_TRUE(log_.Contains("Building table: 'atlas.mst'"));
}

TEST_F(SpriteAtlas, RectanglesChangedInPlaceGiveTheirNewCoordinates) {
  // A font fills its table entry by entry after the atlas is made.
  CMultiSprite atlas;
  ASSERT_TRUE(atlas.BuildMultiSpriteTable("atlas.dds"));
  float mn[2], mx[2];
  // The new rectangle gives 2/4 = 0.5 and 1/3 for its corner, and (2 + 2)/4 = 1 for its right
  // edge.
  atlas.SpriteInfo[3] = SpriteRect{2, 1, 2, 2};
  EXPECT_TRUE(atlas.GetSpriteMinMax(3, mn, mx));
  EXPECT_FLOAT_EQ(mn[0], 0.5f);
  EXPECT_FLOAT_EQ(mn[1], 1.0f / 3);
  EXPECT_FLOAT_EQ(mx[0], 1.0f);
  // Coordinates are worked out at the call from the current size, not stored. Sprite 1 is 2 x 2,
  // so a width of 8 gives 2/8 = 0.25 while the height of 3 still gives 2/3.
  atlas.Width = 8;
  EXPECT_TRUE(atlas.GetSpriteMinMax(1, mn, mx));
  EXPECT_FLOAT_EQ(mx[0], 0.25f);
  EXPECT_FLOAT_EQ(mx[1], 2.0f / 3);
}

TEST_F(SpriteAtlas, CurrentCacheIsReusedAndAnOlderOneRebuilt) {
  CMultiSprite first;
  ASSERT_TRUE(first.BuildMultiSpriteTable("atlas.dds"));
  // Sprite 3 leaves the index image; the current cache still answers.
  Write("atlas.index.bmp", IndexBmp(4, 3, {1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0}));
  CMultiSprite cached;
  ASSERT_TRUE(cached.BuildMultiSpriteTable("atlas.dds"));
  // The rewritten image would give 2 entries, so 4 shows that the table came from atlas.mst.
  // Changing the index image alone does not make the cache stale; only the texture's time counts.
  EXPECT_EQ(cached.Count(), 4);

  TouchTextureLater();
  CMultiSprite rebuilt;
  ASSERT_TRUE(rebuilt.BuildMultiSpriteTable("atlas.dds"));
  // With sprite 3 gone the highest index is 1, hence two entries.
  EXPECT_EQ(rebuilt.Count(), 2);
  EXPECT_TRUE(log_.Contains("WARN: [atlas.mst] is older than [atlas.dds]"));

  // With BuildMST 0 the cache is never read.
  Write("atlas.index.bmp", IndexBmp(4, 3, kIndices));
  GVarInt* buildMst = static_cast<GVarInt*>(FindGVar("BuildMST"));
  buildMst->value = 0;
  CMultiSprite ignored;
  // EXPECT rather than ASSERT, because ASSERT would leave the test before BuildMST is set back to
  // 1 for the tests that follow.
  EXPECT_TRUE(ignored.BuildMultiSpriteTable("atlas.dds"));
  buildMst->value = 1;
  EXPECT_EQ(ignored.Count(), 4);
}

TEST_F(SpriteAtlas, DamagedCachesAreRebuiltNotTrusted) {
  const std::string good = MstFile(4, 3, {{0, 0, 0, 0}, {0, 0, 1, 1}});
  // Each case breaks one rule of the table file. For the sprite outside the texture, x = 3 plus a
  // width of 2 ends at 5, past the width of 4; the case before the end cut drops the last 8 bytes
  // of a two-entry table.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"short", good.substr(0, 20)},
      {"version", MstFile(4, 3, {{0, 0, 0, 0}}, 99)},
      {"count past the end", good.substr(0, good.size() - 8)},
      {"no entries", MstFile(4, 3, {})},
      {"sprite outside the texture", MstFile(4, 3, {{0, 0, 0, 0}, {3, 0, 2, 1}})},
      {"not a table", std::string(64, 'x')},
  };
  for (const auto& c : cases) {
    Write("atlas.mst", c.bytes);
    CMultiSprite atlas;
    // Loading directly shows the refusal itself, and that a refused file leaves no entries behind
    // from a partial read.
    EXPECT_FALSE(atlas.mst_load("atlas.mst")) << c.name;
    EXPECT_EQ(atlas.Count(), 0) << c.name;
    ASSERT_TRUE(atlas.BuildMultiSpriteTable("atlas.dds")) << c.name;
    // The tables made by MstFile here have two entries at most, so 4 must come from the index
    // image.
    EXPECT_EQ(atlas.Count(), 4) << c.name;
  }
}

TEST_F(SpriteAtlas, BadIndexImagesAreRefusedWithTheirReason) {
  // In the first case index 1 covers 5 pixels of its 2 x 3 bounding box, so the box is not filled.
  // A truncated image is reported with the same message as an absent one.
  const struct {
    const char* name;
    std::string index;
    const char* logged;
  } cases[] = {
      {"an L shape", IndexBmp(4, 3, {1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0}), "is not a filled rectangle"},
      {"no sprite", IndexBmp(4, 3, std::vector<uint8_t>(12, 0)), "holds no sprite"},
      {"truncated", IndexBmp(4, 3, kIndices).substr(0, 1080), "File not found: 'atlas.index.bmp'"},
      {"of another size than its texture", IndexBmp(2, 2, {1, 1, 1, 1}), "is 2x2, its texture 4x3"},
  };
  // A real 4 x 3 picture, needed by the last case: the index image's size can only be compared
  // with a texture that can be read.
  Write("atlas.tga", Tga32(4, 3, std::vector<uint32_t>(12, 0xFFFFFFFF)));
  for (const auto& c : cases) {
    Write("atlas.index.bmp", c.index);
    // Without this a cache left in the folder could answer in place of the bad index image.
    // Removing a file that does not exist is not an error.
    std::filesystem::remove(dir_.File("atlas.mst"));
    CMultiSprite atlas;
    EXPECT_FALSE(atlas.BuildMultiSpriteTable("atlas.tga")) << c.name;
    EXPECT_TRUE(log_.Contains(c.logged)) << c.name << "\n" << log_.All();
  }
  CMultiSprite missing;
  EXPECT_FALSE(missing.BuildMultiSpriteTable("nothing.dds"));
  EXPECT_TRUE(log_.Contains("File not found: 'nothing.index.bmp'"));
}

TEST_F(SpriteAtlas, BitmapTexturesAreReadWhateverTheCaseOfTheirName) {
  // The picture is a BMP in a folder whose name the data write in capitals.
  fs::create_directories(dir_.File("bmp"));
  Write("bmp/atlas.bmp", IndexBmp(4, 3, std::vector<uint8_t>(12, 7)));
  Write("bmp/atlas.index.bmp", IndexBmp(4, 3, kIndices));
  CMultiSprite atlas;
  ASSERT_TRUE(atlas.BuildMultiSpriteTable("BMP/Atlas.BMP"));
  EXPECT_EQ(atlas.Count(), 4);
  EXPECT_FALSE(log_.Contains("File not found")) << log_.All();

  // Read, the picture's size is checked against the index image's.
  Write("bmp/atlas.index.bmp", IndexBmp(2, 2, {1, 1, 1, 1}));
  CMultiSprite refused;
  // BuildTable is used here, so a table cached by the build above cannot answer for the changed
  // index image.
  EXPECT_FALSE(refused.BuildTable("BMP/Atlas.BMP"));
  EXPECT_TRUE(log_.Contains("is 2x2, its texture 4x3")) << log_.All();

  // A 24-bit BMP reads as opaque 0xAARRGGBB pixels.
  CBMP picture;
  ASSERT_TRUE(picture.Create(2, 1));
  *picture.Pixel(0, 0) = bmp_rgba(0x12, 0x34, 0x56, 0);
  *picture.Pixel(1, 0) = bmp_rgba(0xFE, 0x00, 0x80, 0);
  ASSERT_EQ(escr_BMP_24("bmp/picture.bmp", &picture), 0);
  ArgbImage read;
  std::string error;
  ASSERT_TRUE(LoadArgbImage("BMP/Picture.bmp", read, error)) << error;
  ASSERT_EQ(read.pixels.size(), 2u);
  // The three channels differ, so swapped red and blue would show. The alpha of 0 given to
  // bmp_rgba does not survive the 24-bit file and reads back as FF.
  EXPECT_EQ(read.At(0, 0), 0xFF123456u);
  EXPECT_EQ(read.At(1, 0), 0xFFFE0080u);
}

// A table shipped beside its index image must be the one the game builds from
// that image when a newer picture (a modder's edit, fresh file times) makes it
// rebuild the table.
TEST_F(SpriteAtlas, ShippedTablesAreWhatTheirIndexImagesBuild) {
  const fs::path data = std::getenv("OLVEX_SAMPLE_DATA");
  const std::string suffix = ".index.bmp";
  int tables = 0;
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    // The length test also keeps the unsigned subtraction from wrapping, and skips a file called
    // just ".index.bmp", which has no stem.
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const fs::path folder = fs::relative(entry.path().parent_path(), data);
    const std::string stem = (folder / name.substr(0, name.size() - suffix.size())).generic_string();
    fs::create_directories(dir_.File(folder.generic_string()));
    std::string texture;
    // The first extension found wins, so a .dds is taken only when there is neither a .tga nor a
    // .bmp.
    for (const char* extension : {".tga", ".bmp", ".dds"})
      if (texture.empty() && fs::exists(data / (stem + extension))) texture = stem + extension;
    ASSERT_FALSE(texture.empty()) << stem;
    ASSERT_TRUE(fs::exists(data / (stem + ".mst"))) << stem;
    // The files are copied under the same relative names, so the shipped data stay as they are and
    // lookups run in the test's folder.
    for (const std::string& file : {texture, stem + ".mst", stem + suffix})
      fs::copy_file(data / file, dir_.File(file));
    CMultiSprite shipped, built;
    ASSERT_TRUE(shipped.mst_load((stem + ".mst").c_str())) << stem;
    // The shipped .mst lies beside the copied image, so BuildTable is called directly to get the
    // rectangles from the image and not from that file.
    ASSERT_TRUE(built.BuildTable(texture.c_str())) << stem << "\n" << log_.All();
    EXPECT_EQ(Entries(built), Entries(shipped)) << stem;
    ++tables;
  }
  // Guards against a wrong or nearly empty data folder, with which the loop would pass without
  // comparing much.
  EXPECT_GT(tables, 10);
  EXPECT_FALSE(log_.Contains("File not found")) << log_.All();
}

} // namespace
