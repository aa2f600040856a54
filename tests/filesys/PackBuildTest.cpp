/*
 * Checks how a pack is built from a list and a folder walk, and how it is extracted again.
 * WritePackFile reads filelist.2Bpack, cleans each line, packs the files it finds and then lets a
 * level number decide what the walk adds. The summary and the log are compared with the expected
 * counts, and the result is reopened to see which names it holds. Extraction is tested with entry
 * names that would leave the target folder or that a lookup could not find.
 */
#include "PackFixture.h"
#include "support/LogCapture.h"

#include "game/filesys/FilePack.h"
#include "game/filesys/PackBuild.h"
#include "game/filesys/PackNames.h"
#include "support/Numbered.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using BuildTest = PackTest;

TEST(PackNamesTest, ListLinesAreStrippedAndNamesChecked) {
  // Stripping removes blanks and line ends at both ends but keeps inner ones; normalizing then
  // lowers the case and turns backslashes into slashes.
  char line[64] = "  Maps\\Level1\\Level.INI \r\n";
  StripListLine(line);
  NormalizePackName(line);
  EXPECT_STREQ(line, "maps/level1/level.ini");
  char inner[32] = "\ta b\v";
  StripListLine(inner);
  EXPECT_STREQ(inner, "a b");
  // A name is refused when one whole component is "..", or when it is empty, absolute or has a
  // drive letter. Dots inside a longer component, as in ..a/b.., are accepted.
  for (const char* bad : {"", "../x", "a/../b", "a\\..", "/etc/x", "\\x", "C:x"}) EXPECT_FALSE(IsSafeRelativeName(bad)) << bad;
  for (const char* good : {"a", "..a/b..", "a/./b", "maps/x.ini"}) EXPECT_TRUE(IsSafeRelativeName(good)) << good;
}

TEST_F(BuildTest, ListAndWalkMakeOneEntryPerFile) {
  WriteWholeFile("Maps/Level1/Level.INI", "ini");
  WriteWholeFile("2D/Menu/Back.dds", "dds");
  WriteWholeFile("Textures/Wall.dds", "wall");
  WriteWholeFile("Scripts/Init.py", "py");
  WriteWholeFile("Data.packed.tmp", "left by a broken build");
  // The two spellings of level.ini merge into one entry, so with Init.py two are on the list.
  // Gone.txt, ../escape and the folder Maps are the three not found, and the blank line counts as
  // nothing. The walk adds back.dds, for a total of 3.
  WriteWholeFile("filelist.2Bpack", "  Maps\\Level1\\Level.INI \r\nmaps/level1/level.ini\nScripts/Init.py\nGone.txt\n../escape\nMaps\n\n");
  LogCapture log(3);
  PackBuildSummary summary;
  ASSERT_TRUE(WritePackFile(".", "Data", 2, &summary));
  EXPECT_EQ(summary.onList, 2);
  EXPECT_EQ(summary.notFound, 3) << "a folder on the list is no file";
  EXPECT_EQ(summary.added, 1);
  EXPECT_EQ(summary.total, 3);
  EXPECT_TRUE(log.Contains("Skipping2 :'textures/wall.dds'"));
  EXPECT_TRUE(log.Contains("Added     :'2d/menu/back.dds'"));
  EXPECT_TRUE(log.Contains("Not found :'gone.txt'"));
  EXPECT_TRUE(log.Contains("Not found :'maps'"));
  EXPECT_TRUE(log.Contains("total files: 3\non list: 2  added: 1  not found: 3\n"));
  EXPECT_FALSE(std::filesystem::exists("Data.packed.tmp"));
  ASSERT_TRUE(OpenPackFile("Data", "", 0));
  for (const char* name : {"maps/level1/level.ini", "scripts/init.py", "2d/menu/back.dds"}) EXPECT_TRUE(IsInPack(name)) << name;
  EXPECT_FALSE(IsInPack("textures/wall.dds"));
}

TEST_F(BuildTest, LevelsChooseWhatTheWalkAdds) {
  WriteWholeFile("2D/Menu/Back.dds", "a");
  WriteWholeFile("2D/Loading/L1.dds", "b");
  WriteWholeFile("Textures/Wall.dds", "c");
  WriteWholeFile("Scripts/Init.py", "d");
  WriteWholeFile("Sounds/Stream/Music1.ogg", "e");
  WriteWholeFile("Sounds/Voices/V1.wav", "f");
  WriteWholeFile("Maps/Town.m3d", "g");
  WriteWholeFile("Maps/Town.ini", "h");
  WriteWholeFile("notes.txt", "i");
  // With an empty list, what ends up in the pack comes from the walk alone.
  WriteWholeFile("filelist.2Bpack", "");
  struct Case {
    int level;
    std::vector<const char*> packed;
  } cases[] = {
      {1, {}},
      {2, {"2d/menu/back.dds", "2d/loading/l1.dds", "scripts/init.py", "sounds/stream/music1.ogg",
           "sounds/voices/v1.wav", "notes.txt"}},
      {3, {"2d/loading/l1.dds", "scripts/init.py", "sounds/stream/music1.ogg"}},
      {4, {"sounds/voices/v1.wav"}},
      {5, {"scripts/init.py", "sounds/stream/music1.ogg", "sounds/voices/v1.wav", "notes.txt"}},
  };
  for (const Case& c : cases) {
    PackBuildSummary summary;
    ASSERT_TRUE(WritePackFile(".", "Data", c.level, &summary));
    // The exact total together with the name checks below proves that no other file got in,
    // including the Data.packed left by the previous round.
    EXPECT_EQ(summary.total, static_cast<int>(c.packed.size())) << "level " << c.level;
    ASSERT_TRUE(OpenPackFile("Data", "", 0));
    for (const char* name : c.packed) EXPECT_TRUE(IsInPack(name)) << "level " << c.level << " " << name;
    // Closed so that the next round replaces and reopens the same pack instead of adding to the
    // open ones.
    ClosePacks();
  }
}

TEST_F(BuildTest, EmptyListBuildsTheTwelveByteHeader) {
  WriteWholeFile("filelist.2Bpack", "\n");
  ASSERT_TRUE(WritePackFile(".", "Data", 1, nullptr));
  // The length is given because the version and count are zero bytes, which would otherwise cut
  // the literal after the magic.
  EXPECT_EQ(ReadWholeFile("Data.packed"), std::string("BFPK\0\0\0\0\0\0\0\0", 12));
}

TEST_F(BuildTest, ProgressIsLoggedInTenthsForLargeLists) {
  struct Case {
    int files;
    // 25 files log no progress; with 30, every third file completes a tenth.
    std::string expected;
  } cases[] = {{25, ""}, {30, "10%\n20%\n30%\n40%\n50%\n60%\n70%\n80%\n90%\n100%\n"}};
  for (const Case& c : cases) {
    std::string list;
    for (int i = 0; i < c.files; ++i) {
      WriteWholeFile(Numbered("f", i), "x");
      list += Numbered("f", i) + "\n";
    }
    WriteWholeFile("filelist.2Bpack", list);
    LogCapture log(3);
    ASSERT_TRUE(WritePackFile(".", "Data", 1, nullptr));
    std::string percents;
    for (const auto& line : LogCapture::Lines())
      if (line.text.find('%') != std::string::npos) percents += line.text;
    EXPECT_EQ(percents, c.expected) << c.files << " files";
  }
}

TEST_F(BuildTest, FoldersOfAPathAreMadeButNotItsFile) {
  // Either slash separates folders, and the last component is left out because it names the file.
  MakePathDirs("out\\sub/file.bin");
  EXPECT_TRUE(std::filesystem::is_directory("out/sub"));
  EXPECT_FALSE(std::filesystem::exists("out/sub/file.bin"));
}

TEST_F(BuildTest, ExtractionRefusesNamesThatLeaveTheFolderOrCannotBeLookedUp) {
  std::filesystem::create_directories("out");
  // Two of the seven entries are extracted, maps/a.ini and b.txt. Refused are the two that climb
  // out, the two not in lower-case slash form, and men../c.txt, although its dots are not a
  // component of their own.
  WriteWholeFile("out/Data.packed",
                 MakePackBytes({{"maps/a.ini", "A"}, {"../escaped.txt", "E"}, {"x/../../up.txt", "U"}, {"b.txt", "B"},
                                {"Maps\\A.ini", "other"}, {"Upper.txt", "U"}, {"men../c.txt", "C"}}));
  WriteWholeFile("filelist.2Bpack", "");
  OpenPackFile("Data", "", 0); // the running game is recording a list
  LogCapture log(3);
  int total = 0;
  // A name missing from the packs can fall back to a loose file, so without the refusal this
  // file's content could be extracted under the entry's name.
  WriteWholeFile("Upper.txt", "a loose file of the working folder");
  // The result is the number of entries that failed, while total receives the number of entries in
  // the pack.
  EXPECT_EQ(ExtractPackFiles("out/", &total), 5);
  EXPECT_EQ(total, 7);
  EXPECT_EQ(ReadWholeFile("out/maps/a.ini"), "A");
  EXPECT_FALSE(std::filesystem::exists("out/Upper.txt")) << "names the lookup cannot reach are refused";
  EXPECT_FALSE(std::filesystem::exists("out/Maps\\A.ini"));
  EXPECT_EQ(ReadWholeFile("out/b.txt"), "B");
  EXPECT_FALSE(std::filesystem::exists("escaped.txt"));
  EXPECT_FALSE(std::filesystem::exists("up.txt"));
  EXPECT_TRUE(log.Contains("ERROR: Entry name leaves the folder, not extracted: '../escaped.txt'"));
  EXPECT_TRUE(log.Contains("ERROR: Entry name is not in the pack's own form, not extracted: 'Upper.txt'"));
  EXPECT_TRUE(log.Contains("out/Data.packed:(maps/a.ini) -> out/maps/a.ini\n"));
}

} // namespace
