/*
 * Checks how paths are split, rebuilt, made absolute and matched against wildcards, and then how
 * files on disk are compared by time and backed up. The path tests work on text alone, while the
 * last test needs a temporary folder and a pack state that it opens and closes itself.
 */
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "game/engine3d/util/EnginePaths.h"
#include "game/filesys/Packs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <utime.h>

namespace {

struct Parts {
  std::string drive, folder, name, extension;
  bool operator==(const Parts&) const = default;
};

Parts Split(const char* path) {
  char d[256], f[256], n[256], e[256];
  path_split(path, d, f, n, e);
  return {d, f, n, e};
}

TEST(EnginePathsTest, SplitFindsEachPart) {
  // The folder keeps its last separator and the extension its dot, so joining the parts gives the
  // path back, apart from blanks at the end. Only the last dot starts an extension. "." and ".."
  // count as folders, not as an empty name with an extension.
  struct Case {
    const char* path;
    Parts parts;
  } cases[] = {
      {"C:\\Game\\Maps\\Town.m3d", {"C:", "\\Game\\Maps\\", "Town", ".m3d"}},
      {"Maps/Town", {"", "Maps/", "Town", ""}},
      {"Maps/Level1/", {"", "Maps/Level1/", "", ""}},
      {"Maps/a.b.txt  ", {"", "Maps/", "a.b", ".txt"}},
      {".tga", {"", "", "", ".tga"}},
      {"Maps/..", {"", "Maps/..", "", ""}},
      {".", {"", ".", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.path), c.parts) << c.path;
}

TEST(EnginePathsTest, PathsAreRebuiltFromParts) {
  // Parts missing from the first path are filled from the second. ".bak" brings only an extension,
  // so folder and name come from the other path.
  struct Case {
    const char* first;
    const char* second;
    const char* combined;
  } cases[] = {
      {".bak", "Maps/Town.m3d", "Maps/Town.bak"},
      {"Maps/", "Town.m3d", "Maps/Town.m3d"},
      {"Maps", "Town.m3d", "Maps.m3d"}, // a folder without its separator reads as a name
      {"Only.txt", nullptr, "Only.txt"},
  };
  char out[260];
  for (const Case& c : cases) EXPECT_STREQ(path_combine(out, c.first, c.second), c.combined) << c.first;
  // The colon after the drive and the separator after the folder are added when the caller leaves
  // them out.
  EXPECT_STREQ(path_make(out, "C", "Maps", "Town", ".m3d"), "C:Maps/Town.m3d");
  EXPECT_STREQ(path_extract(out, "Maps/Level1/Town.m3d", PATH_FOLDER | PATH_NAME), "Maps/Level1/Town");
  EXPECT_STREQ(path_find_name("Maps\\Level1/Town.m3d"), "Town.m3d");
}

TEST(EnginePathsTest, TemplatesDeriveOneNameFromAnother) {
  // &U, &D, &N and &E stand for drive, folder, name and extension, the letters work in lower case
  // too, and && gives a single ampersand.
  struct Case {
    const char* templ;
    const char* result;
  } cases[] = {
      {"&U&D&N.dum", "Maps/Level1/Town.dum"},
      {"&d&n&e.bak", "Maps/Level1/Town.m3d.bak"},
      {"Cache/&N_&&_&E", "Cache/Town_&_.m3d"},
  };
  char out[260];
  for (const Case& c : cases) EXPECT_STREQ(path_template(out, "Maps/Level1/Town.m3d", c.templ), c.result) << c.templ;
  EXPECT_EXIT(path_template(out, "a.b", "&X"), ::testing::ExitedWithCode(255), "assert2\\( cp \\)");
  // A name from a data file can be as long as a path may be: what it makes
  // would be longer, and names no file.
  const std::string longest = std::string(255, 'x') + ".m3d";
  // 255 characters of name and the 11 of ".Anim00.CM3" make 266, more than the 260 of the buffer.
  // The result is empty, not a cut path that could name some other file.
  EXPECT_STREQ(path_template(out, longest.c_str(), "&U&D&N.Anim00.CM3"), "");
}

TEST(EnginePathsTest, FullPathsAreJoinedToTheBaseFolderAndNormalised) {
  const std::string base = get_base_folder();
  ASSERT_FALSE(base.empty());
  EXPECT_EQ(base.back(), '/');
  char out[520];
  EXPECT_EQ(std::string(make_full_path(out, "Data/../Maps/./x.txt", sizeof out)), base + "Maps/x.txt");
  // The first step up cancels Data and the second removes the last folder of the base. The
  // expected value skips the base's closing separator and keeps everything up to the one before
  // it.
  EXPECT_EQ(std::string(make_full_path(out, "Data\\...\\x.txt", sizeof out)), base.substr(0, base.rfind('/', base.size() - 2) + 1) + "x.txt")
      << "three dots climb two folders";
  EXPECT_STREQ(make_full_path(out, "/abs/x.txt", sizeof out), "/abs/x.txt");
  EXPECT_STREQ(path_make_absolute(out, "b/./c/../d", sizeof out, "/root/a"), "/root/a/b/d");
  errno = 0;
  // Two steps up from /a/ would leave the root, so the call fails with null and sets errno. A
  // buffer that is too small fails the same way with another code.
  EXPECT_EQ(path_make_absolute(out, "../../x", sizeof out, "/a"), nullptr);
  EXPECT_EQ(errno, 52);
  EXPECT_EQ(path_make_absolute(out, "x", 4, "/long/base"), nullptr);
  EXPECT_EQ(errno, 12);
}

TEST(EnginePathsTest, WildcardsMatchWithAndWithoutCase) {
  // A question mark also matches the missing character at the end of a name, and inside brackets
  // it matches any character. A range without an end, as in "[a-]", reaches bytes above 127, and a
  // bracket that is not closed matches nothing.
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.tga", "a.tga", true},  {"*.tga", ".tga", true},    {"*.tga", "a.TGA", false}, {"a?", "a", true},
      {"a?", "ab", true},        {"a?", "abc", false},       {"[!a-c]x", "dx", true},   {"[!a-c]x", "bx", false},
      {"[a-]z", "\xF0z", true},  {"[?]", "q", true},         {"[abc", "a", false},      {"*", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(match_wildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  EXPECT_TRUE(match_wildcard_nocase("*.tga", "A.TGA"));
  // Only the name is lowered, so a pattern with capital letters can't match.
  EXPECT_FALSE(match_wildcard_nocase("*.TGA", "a.tga")) << "the pattern is used as written";
  EXPECT_EQ(path_drive_number("c:\\x"), 3);
  EXPECT_EQ(path_drive_number("x"), 0);
}

TEST(EnginePathsTest, FileTimesAndBackups) {
  ScopedTempDir dir;
  OpenPackFile("Data", "", 0); // no data pack: times come from the disk
  WriteWholeFile("Maps/Town.m3d", "model");
  WriteWholeFile("Maps/Town.dum", "cache");
  utimbuf older{1000, 1000}, newer{5000, 5000};
  utime("Maps/Town.m3d", &older);
  utime("Maps/Town.dum", &newer);
  EXPECT_EQ(get_file_time("maps/town.M3D"), 1000);
  // 5000 - 1000, the first time minus the second. The third argument is the result when a file is
  // missing.
  EXPECT_EQ(compare_file_times("Maps/Town.dum", "Maps/Town.m3d", -7), 4000);
  EXPECT_EQ(compare_file_times("Maps/none", "Maps/Town.m3d", -7), -7);
  EXPECT_TRUE(file_exists("Maps\\TOWN.dum"));
  {
    LogCapture log(3);
    // A recorded time of 0 never counts as changed. Otherwise the last argument is the difference
    // allowed: 1002 against 1000 passes with 2, and 1003 does not.
    EXPECT_FALSE(file_time_changed(0, "Maps/Town.m3d", 0));
    EXPECT_FALSE(file_time_changed(1002, "Maps/Town.m3d", 2));
    EXPECT_TRUE(file_time_changed(1003, "Maps/Town.m3d", 2));
    EXPECT_TRUE(log.Contains("WARN: FileTime changed: Maps/Town.m3d\n"));
  }
  WriteWholeFile("Maps/Town.bak", "old backup");
  // True replaces the extension and overwrites the old backup; false appends .bak to the whole
  // name.
  EXPECT_EQ(make_backup("Maps/Town.dum", true), 0);
  EXPECT_EQ(ReadWholeFile("Maps/Town.bak"), "cache");
  EXPECT_EQ(make_backup("Maps/Town.m3d", false), 0);
  EXPECT_EQ(ReadWholeFile("Maps/Town.m3d.bak"), "model");
  // The separator is added in the caller's buffer, which therefore needs room for one more
  // character.
  char folder[260] = "maps";
  EXPECT_STREQ(path_check_folder(folder), "maps/");
  char file[260] = "Maps/Town.bak";
  EXPECT_EQ(path_check_folder(file), nullptr);
  ClosePacks();
}

} // namespace
