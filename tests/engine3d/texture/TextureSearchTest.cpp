// The texture search: extension rules, the DDS cache, the bmp/ subfolder,
// search folders and numbered sequences.

#include "game/engine3d/texture/MapaMat.h"
#include "game/filesys/Packs.h"
#include "game/global/GVar.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

extern GVarInt gvDDS_UseTextures;

namespace {

class TextureSearchTest : public ::testing::Test {
protected:
  void SetUp() override { OpenPackFile("Data", "", 0); }
  // Search folders and extension rules are lists outside the fixture. Left in place, they would
  // change which files the next test finds.
  void TearDown() override {
    clear_texture_paths();
    clear_texture_extensions();
    ClosePacks();
  }
  // A name without a folder has an empty parent path, which is replaced by "." because there is no
  // folder to create. The content "x" is no image, which is enough since the search is tested and
  // nothing is decoded.
  static void Touch(const std::string& name) {
    std::filesystem::create_directories(std::filesystem::path(name).parent_path().empty()
                                            ? "."
                                            : std::filesystem::path(name).parent_path());
    WriteWholeFile(name, "x");
  }
  ScopedTempDir dir_;
};

TEST_F(TextureSearchTest, ExtensionRulesBecomeTemplates) {
  // A bare extension gets the standard folder and name parts in front. In a rule with tags, <U>,
  // <D> and <N> become &U, &D and &N. As & marks a part in the template, a literal one is doubled:
  // "a&b" ends in "a&&b".
  struct Case {
    const char* rule;
    const char* templ;
  } cases[] = {{"dds", "&u&d&n.dds"}, {"<U><D>x/<N>.png", "&U&Dx/&N.png"}, {"a&b", "&u&d&n.a&&b"}};
  for (const Case& c : cases) add_texture_extension(c.rule);
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(ExtensTexturas[i], cases[i].templ);
  LogCapture log;
  add_texture_extension("<U");
  add_texture_extension("");
  add_texture_extension(nullptr);
  // The broken, empty and null rules took no slot: entry 3, the one after the three good rules, is
  // still empty.
  EXPECT_EQ(ExtensTexturas[3][0], 0);
  EXPECT_TRUE(log.Contains("Invalid texture extension rule: '<U'"));
  add_texture_path("");
  add_texture_path("shared");
  // The empty folder name is not counted, only "shared".
  EXPECT_EQ(texture_path_count(), 1);
}

TEST_F(TextureSearchTest, FindsFilesByTheRulesInOrder) {
  const int savedDds = gvDDS_UseTextures;
  // The cases follow the order of the search. The DDS cache beats the named file, an opacity map
  // selects the .alpha.dds, and a rule such as png beats the .tga that was asked for. Numbered
  // names become printf templates, so the % in "100%" is doubled. In the last case wall.tga exists
  // in the current folder but must not be taken for "../wall.tga".
  struct Case {
    std::vector<std::string> files;
    const char* name;
    bool opacity;
    const char* found;      // null: not found
    const char* frames;     // frame template of an animated map
  } cases[] = {
      {{"tex/wall.tga"}, "tex/wall.tga", false, "tex/wall.tga", nullptr},
      {{"tex/wall.tga", "tex/dds/wall.dds"}, "tex/wall.tga", false, "tex/dds/wall.dds", nullptr},
      {{"tex/dds/wall.dds", "tex/dds/wall.alpha.dds"}, "tex/wall.tga", true, "tex/dds/wall.alpha.dds", nullptr},
      {{"tex/wall.png", "tex/wall.tga"}, "tex/wall.tga", false, "tex/wall.png", nullptr},
      {{"tex/x/wall.png"}, "tex/wall.bmp", false, "tex/x/wall.png", nullptr},
      {{"tex/bmp/wall.tga"}, "tex/wall.tga", false, "tex/bmp/wall.tga", nullptr},
      {{"shared/wall.tga"}, "tex/wall.tga", false, "shared/wall.tga", nullptr},
      {{"tex/wall0000.tga", "tex/wall0001.tga"}, "tex/wall.tga", false, "tex/wall0000.tga", "tex/wall%04d.tga"},
      {{"tex/bmp/wall0000.tga"}, "tex/wall.tga", false, "tex/bmp/wall0000.tga", "tex/bmp/wall%04d.tga"},
      {{"tex/wall.000.tga"}, "tex/wall.000.tga", false, "tex/wall.000.tga", "tex/wall.%03d.tga"},
      {{"tex/100%.000.tga"}, "tex/100%.000.tga", false, "tex/100%.000.tga", "tex/100%%.%03d.tga"},
      {{}, "tex/wall.tga", false, nullptr, nullptr},
      {{"wall.tga"}, "../wall.tga", false, nullptr, nullptr},
  };
  add_texture_extension("png");
  add_texture_extension("<U><D>x/<N>.png");
  add_texture_path("shared");
  gvDDS_UseTextures = 1;
  for (const Case& c : cases) {
    // Each case must see only its own files, as a leftover of an earlier one could be found first.
    std::filesystem::remove_all("tex");
    std::filesystem::remove_all("shared");
    for (const std::string& f : c.files) Touch(f);
    CMapaMat map, opacity;
    map.Nombre.Set(c.name);
    opacity.Nombre.Set("tex/wall_o.tga");
    LogCapture log;
    const char* found = map.FindTextureFile(true, c.opacity ? &opacity : nullptr);
    if (!c.found) {
      EXPECT_EQ(found, nullptr) << c.name;
      // State 2 marks a map whose texture was not found.
      EXPECT_EQ(map.state, 2);
      EXPECT_TRUE(log.Contains(std::string("WARN: Texture not found: '") + c.name + "'"));
      continue;
    }
    ASSERT_NE(found, nullptr) << c.found;
    EXPECT_STREQ(found, c.found);
    EXPECT_EQ(map.animated != 0, c.frames != nullptr) << c.found;
    if (c.frames) {
      EXPECT_STREQ(map.rutaAni.Get(), c.frames);
    }
  }
  // Without search the DDS cache and the rules are not used, and nothing is logged.
  Touch("tex/wall.tga");
  // The cached file is there now, so the plain .tga in the next check shows that a call without
  // search passes it over.
  Touch("tex/dds/wall.dds");
  CMapaMat map;
  map.Nombre.Set("tex/wall.tga");
  EXPECT_STREQ(map.FindTextureFile(false, nullptr), "tex/wall.tga");
  gvDDS_UseTextures = 0;
  EXPECT_STREQ(map.FindTextureFile(true, nullptr), "tex/wall.tga");
  // With the DDS cache off the extension rules still apply, so the new .png wins over the .tga.
  Touch("tex/wall.png");
  EXPECT_STREQ(map.FindTextureFile(true, nullptr), "tex/wall.png");
  gvDDS_UseTextures = savedDds;
}

} // namespace
