/*
 * Runs the application's own pack opening and building in a temporary folder and checks what a
 * file name resolves to afterwards. PackApp makes those steps callable and silences the console,
 * while ReadThroughPacks fetches contents the way a reader of game files would. One test fixes the
 * precedence of packs; the other follows a full cycle of recording names, building a pack, reading
 * it back and extracting it.
 */
#include "PackFixture.h"

#include "game/filesys/FilePack.h"
#include "game/global/GVarsCore.h"
#include "game/global/Log.h"
#include "game/main/App.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The application's own start-up steps for packs, without the rest of it.
class PackApp : public CApp {
public:
  explicit PackApp(const char* commandLine) : CApp(commandLine) {}
  double GetClock() override { return 0; }
  void ShowConsole(bool) override {}
  void ConsolePrint(const char*, unsigned) override {}
  using CApp::BuildPacks;
  using CApp::OpenPacks;
};

// Returns the whole content of a name, from a pack or from disk. An empty file skips the read, and
// the close matters because a packed entry left open blocks the next one.
std::string ReadThroughPacks(const char* name) {
  cFilePack f;
  f.Open(name, 1);
  std::string data(static_cast<size_t>(f.Size()), '\0');
  if (!data.empty()) f.Read(data.data(), f.Size());
  f.Close();
  return data;
}

class GameRootTest : public PackTest {
protected:
  void SetUp() override {
    savedDebug_ = gvDebug.value;
    gvDebug = 2;
  }
  // Packs are closed first, while the log may still be open. CloseLogFile also runs when a test
  // has closed the log itself or opened none.
  void TearDown() override {
    PackTest::TearDown();
    CloseLogFile();
    gvDebug = savedDebug_;
  }
  int savedDebug_ = 0;
};

TEST_F(GameRootTest, NamesComeFromTheLatestPackThatHoldsThem) {
  // Packs open in the order Data, English, Pack1, mods, and the last holder of a name wins: a.txt
  // is in three of them and comes from the mod, c.txt from Pack1.
  WriteWholeFile("Data.packed", MakePackBytes({{"a.txt", "data"}, {"maps/b.ini", "data b"}, {"c.txt", "data c"}}));
  WriteWholeFile("English.packed", MakePackBytes({{"a.txt", "english"}, {"c.txt", "english c"}}));
  WriteWholeFile("Pack1.packed", MakePackBytes({{"c.txt", "pack1 c"}}));
  WriteWholeFile("mods/Mod1.packed", MakePackBytes({{"a.txt", "mod"}}));
  WriteWholeFile("Loose/Only.txt", "loose");
  ASSERT_TRUE(OpenLogFile("log.html"));
  PackApp app("");
  app.OpenPacks();
  EXPECT_EQ(ReadThroughPacks("A.TXT"), "mod");
  EXPECT_EQ(ReadThroughPacks("Maps\\B.ini"), "data b");
  EXPECT_EQ(ReadThroughPacks("c.txt"), "pack1 c");
  EXPECT_EQ(ReadThroughPacks("Loose\\Only.txt"), "loose");
  // Closed before reading, so that the file on disk is complete.
  CloseLogFile();
  const std::string log = ReadWholeFile("log.html");
  std::vector<size_t> at;
  for (const char* line : {"Pack: Data.packed\n", "Pack: English.packed\n", "Pack: Pack1.packed\n",
                           "Pack: mods/Mod1.packed\n"}) {
    at.push_back(log.find(line));
    ASSERT_NE(at.back(), std::string::npos) << line;
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << "opening order";
  EXPECT_NE(log.find("WARNING at cFilePack::Open : File not in pak!\n  Trying with 'Loose\\Only.txt'."),
            std::string::npos);
}

TEST_F(GameRootTest, RecordedNamesBuildAPackThatReadsBackAndExtracts) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"Maps/Level1/Level.INI", "[Level]\nName=One\n"},
      {"Scripts/Init.py", "import Olvex\n"},
      {"2D/Menu/Back.dds", std::string(70000, '\x7F') + std::string("\0\1\2", 3)},
      {"Empty.txt", ""},
  };
  for (const auto& f : files) WriteWholeFile(f.first, f.second);
  WriteWholeFile("Unread.txt", "never opened");
  {
    PackApp app("");
    app.OpenPacks();
    EXPECT_FALSE(isPackFile());
    for (const auto& f : files) EXPECT_EQ(ReadThroughPacks(f.first.c_str()), f.second);
    // Ends the recording; the list is then read here and used by the build below.
    ClosePacks();
  }
  EXPECT_EQ(ReadWholeFile("filelist.2Bpack"), "Maps/Level1/Level.INI\nScripts/Init.py\n2D/Menu/Back.dds\nEmpty.txt\n");

  // BuildPacks ends the process, so it runs in a child. The Data.packed it writes stays in the
  // shared folder for the steps that follow.
  EXPECT_EXIT(
      {
        PackApp app("-build");
        app.ParseCommandLine();
        app.BuildPacks();
      },
      ::testing::ExitedWithCode(0), "BuildPackFile finished");

  PackApp app("");
  app.OpenPacks();
  ASSERT_TRUE(isPackFile());
  EXPECT_FALSE(IsInPack("unread.txt"));
  for (const auto& f : files) {
    EXPECT_TRUE(IsInPack(f.first.c_str())) << f.first;
    EXPECT_EQ(ReadThroughPacks(f.first.c_str()), f.second) << f.first;
  }

  std::filesystem::create_directories("out");
  std::filesystem::copy_file("Data.packed", "out/Data.packed");
  EXPECT_EXIT(ExtractPack("out/"), ::testing::ExitedWithCode(0), "Total: 4\nErrors: 0");
  // Extracted files carry the pack's lower-case names, not the spelling of the sources.
  EXPECT_EQ(ReadWholeFile("out/maps/level1/level.ini"), files[0].second);
  EXPECT_EQ(ReadWholeFile("out/2d/menu/back.dds"), files[2].second);
  EXPECT_TRUE(std::filesystem::exists("out/empty.txt"));
}

} // namespace
