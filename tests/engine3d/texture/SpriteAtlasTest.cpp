#include "ScreenFiles.h"

#include "game/engine3d/texture/MultiSprite.h"
#include "game/global/GVar.h"

#include <filesystem>

namespace {

// A 4 x 3 index image with sprite 1 at the left (2 x 2) and sprite 3 down
// the right edge (1 x 3); index 2 is not used.
const std::vector<uint8_t> kIndices = {1, 1, 0, 3, 1, 1, 0, 3, 0, 0, 0, 3};

class SpriteAtlas : public ScreenFilesTest {
protected:
  void SetUp() override {
    ScreenFilesTest::SetUp();
    Write("atlas.index.bmp", IndexBmp(4, 3, kIndices));
  }
  // Makes the texture newer than its cache.
  void TouchTextureLater() {
    Write("atlas.dds", "");
    const auto t = std::filesystem::last_write_time(dir_.File("atlas.mst"));
    std::filesystem::last_write_time(dir_.File("atlas.dds"), t + std::chrono::seconds(5));
  }
};

TEST_F(SpriteAtlas, IndexImageGivesRectanglesAndTheCacheBytes) {
  CMultiSprite atlas;
  ASSERT_TRUE(atlas.BuildMultiSpriteTable("atlas.dds"));
  ASSERT_EQ(atlas.Count(), 4);
  EXPECT_EQ(atlas.SpriteInfo[2].cx, 0);
  float mn[2], mx[2];
  EXPECT_TRUE(atlas.GetSpriteMinMax(3, mn, mx));
  EXPECT_FLOAT_EQ(mn[0], 0.75f);
  EXPECT_FLOAT_EQ(mn[1], 0.0f);
  EXPECT_FLOAT_EQ(mx[0], 1.0f);
  EXPECT_FLOAT_EQ(mx[1], 1.0f);
  EXPECT_FALSE(atlas.GetSpriteMinMax(0, mn, mx));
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
  atlas.SpriteInfo[3] = SpriteRect{2, 1, 2, 2};
  EXPECT_TRUE(atlas.GetSpriteMinMax(3, mn, mx));
  EXPECT_FLOAT_EQ(mn[0], 0.5f);
  EXPECT_FLOAT_EQ(mn[1], 1.0f / 3);
  EXPECT_FLOAT_EQ(mx[0], 1.0f);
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
  EXPECT_EQ(cached.Count(), 4);

  TouchTextureLater();
  CMultiSprite rebuilt;
  ASSERT_TRUE(rebuilt.BuildMultiSpriteTable("atlas.dds"));
  EXPECT_EQ(rebuilt.Count(), 2);
  EXPECT_TRUE(log_.Contains("WARN: [atlas.mst] is older than [atlas.dds]"));

  // With BuildMST 0 the cache is never read.
  Write("atlas.index.bmp", IndexBmp(4, 3, kIndices));
  GVarInt* buildMst = static_cast<GVarInt*>(FindGVar("BuildMST"));
  buildMst->value = 0;
  CMultiSprite ignored;
  EXPECT_TRUE(ignored.BuildMultiSpriteTable("atlas.dds"));
  buildMst->value = 1;
  EXPECT_EQ(ignored.Count(), 4);
}

TEST_F(SpriteAtlas, DamagedCachesAreRebuiltNotTrusted) {
  const std::string good = MstFile(4, 3, {{0, 0, 0, 0}, {0, 0, 1, 1}});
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
    EXPECT_FALSE(atlas.mst_load("atlas.mst")) << c.name;
    EXPECT_EQ(atlas.Count(), 0) << c.name;
    ASSERT_TRUE(atlas.BuildMultiSpriteTable("atlas.dds")) << c.name;
    EXPECT_EQ(atlas.Count(), 4) << c.name;
  }
}

TEST_F(SpriteAtlas, BadIndexImagesAreRefusedWithTheirReason) {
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
  Write("atlas.tga", Tga32(4, 3, std::vector<uint32_t>(12, 0xFFFFFFFF)));
  for (const auto& c : cases) {
    Write("atlas.index.bmp", c.index);
    std::filesystem::remove(dir_.File("atlas.mst"));
    CMultiSprite atlas;
    EXPECT_FALSE(atlas.BuildMultiSpriteTable("atlas.tga")) << c.name;
    EXPECT_TRUE(log_.Contains(c.logged)) << c.name << "\n" << log_.All();
  }
  CMultiSprite missing;
  EXPECT_FALSE(missing.BuildMultiSpriteTable("nothing.dds"));
  EXPECT_TRUE(log_.Contains("File not found: 'nothing.index.bmp'"));
}

} // namespace
