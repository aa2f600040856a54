// The built program on the sample level for three seconds of game time: its
// walking character fires its step event once per walk cycle, and its crate
// burns down.
#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const char kChecks[] = R"(import Olvex

def Report():
    hero = Olvex.GetEntity("Hero")
    Olvex.Print("CHECK hero = %r\n" % ((hero.ActCtrl, hero.Action, hero.Life),))
    Olvex.Print("CHECK crate = %r\n" % (Olvex.GetEntity("BurningCrate"),))
    Olvex.Exit()

Olvex.AddScheduledFunc(Olvex.GetTime() + 3.0, Report, ())
)";

class SampleLevelLifeRun : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    root_ = new ScopedTempDir;
    MakeGameRoot(root_->Path());
    WriteWholeFile(root_->File("Scripts/LifeChecks.py"), kChecks);
    run_ = new ProcessResult(RunProgram(root_->File("bin/Olvex"),
                                        {"-FullScreen:0", "-PythonExecute:import LifeChecks"}, root_->Path()));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete root_;
  }
  void SetUp() override {
    ASSERT_FALSE(run_->timedOut) << run_->output;
    ASSERT_EQ(run_->exitStatus, 0) << run_->output;
  }
  // What follows `prefix` on the lines of the output that hold it (other
  // output may run into a line's start).
  static std::vector<std::string> Lines(const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(run_->output);
    for (std::string line; std::getline(in, line);)
      if (size_t at = line.find(prefix); at != std::string::npos) found.push_back(line.substr(at + prefix.size()));
    return found;
  }

  static inline ScopedTempDir* root_ = nullptr;
  static inline ProcessResult* run_ = nullptr;
};

TEST_F(SampleLevelLifeRun, TheCharacterStepsOncePerWalkCycle) {
  EXPECT_EQ(Lines("Init: Hero of class SampleChar plays Walk on DM_Exit").size(), 1u);
  EXPECT_EQ(Lines("CHECK hero = "), std::vector<std::string>{"('SampleChar', 'Walk', 100)"});
  // Each line carries the game time; the walk cycle lasts 0.6 s and a frame
  // at most 0.1 s.
  std::vector<double> times;
  for (const std::string& rest : Lines("Init: Hero event Step at ")) times.push_back(std::stod(rest));
  ASSERT_GE(times.size(), 4u) << run_->output;
  for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.6, 0.1) << i;
}

TEST_F(SampleLevelLifeRun, TheCrateBurnsDown) {
  EXPECT_EQ(Lines("Init: BurningCrate burns, life "), (std::vector<std::string>{"15", "10", "5", "0"}));
  EXPECT_EQ(Lines("Init: BurningCrate burnt down").size(), 1u);
  EXPECT_EQ(Lines("CHECK crate = "), std::vector<std::string>{"None"});
}

} // namespace
