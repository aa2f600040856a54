#include "game/filesys/SaveGame.h"
#include "game/global/SaveVars.h"
#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// The sample level counts its starts in the automatic save: the program goes
// on from the savegame it finds and leaves the next one behind.
TEST(SampleSaveGame, LevelStartsCountOnFromTheAutomaticSave) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  SaveVarDelPrefix("");
  SaveVarSet("Sample.LevelStarts", "41");
  ASSERT_TRUE(WriteSaveGame("Save0.sav", "Level starts: 41"));

  ProcessResult result = RunProgram(root.File("bin/Olvex"), {"-FullScreen:0", "-debug:3", "-iMap:Levels/Menu"},
                                    root.Path(), kProgramOutput, "Olvex engine initialized!");
  ASSERT_FALSE(result.timedOut) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  std::smatch match;
  ASSERT_TRUE(std::regex_search(result.output, match, std::regex("Init: level start (\\d+) in video mode (.*)")))
      << result.output;
  EXPECT_EQ(match[1].str(), "42");
  EXPECT_TRUE(std::regex_match(match[2].str(), std::regex("\\d+x\\d+ \\(\\d+ bpp\\)"))) << match[2].str();

  ASSERT_TRUE(ReadSaveGame("Save0.sav"));
  EXPECT_STREQ(SaveVarGet("Sample.LevelStarts"), "42");
  EXPECT_STREQ(gvLastSaveGameName.Str(), "Level starts: 42");
  SaveVarDelPrefix("");
}

} // namespace
