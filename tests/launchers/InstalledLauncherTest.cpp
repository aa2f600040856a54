#include "launchers/LauncherFixture.h"
#include "support/Process.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The installed launcher finds the game from its own place, so each test
// runs a copy of it in a folder of its own.
std::string CopyLauncher(const std::string& root) {
  const std::string exe = root + "/Tarnvelde";
  fs::copy_file(std::string(OLVEX_ROOT_DIR) + "/Tarnvelde", exe, fs::copy_options::overwrite_existing);
  return exe;
}

} // namespace

using InstalledLauncherTest = LauncherTest;

TEST_F(InstalledLauncherTest, StartsTheGameWithoutArgumentsAndEnds) {
  mkdir(temp_.File("bin").c_str(), 0755);
  WriteStub(temp_.File("bin/Olvex"));
  const ProcessResult run = RunProgram(CopyLauncher(temp_.Path()), {}, "/");
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(RecordedArgs(temp_.File("bin/Olvex")), "");
  EXPECT_TRUE(fs::exists(temp_.File("bin/Olvex.args")));
}

TEST_F(InstalledLauncherTest, AMissingGameIsReportedAsNotFound) {
  const ProcessResult run = RunProgram(CopyLauncher(temp_.Path()), {}, "/");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.output.find("[Error] File not found:\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Olvex"), std::string::npos) << run.output;
}
