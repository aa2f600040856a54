// The built program on the sample level for three seconds of game time: its
// walking character fires its step event once per walk cycle, and its crate
// burns down.
#include "main/SampleLevelRunFixture.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

const char kLifeChecks[] = R"(import Olvex

def Report():
    hero = Olvex.GetEntity("Hero")
    Olvex.Print("CHECK hero = %r\n" % ((hero.ActCtrl, hero.Action, hero.Life),))
    Olvex.Print("CHECK crate = %r\n" % (Olvex.GetEntity("BurningCrate"),))
    Olvex.Exit()

Olvex.AddScheduledFunc(Olvex.GetTime() + 3.0, Report, ())
)";

class SampleLevelLifeRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("LifeChecks", kLifeChecks); }
  // What follows `prefix` on the lines of the output that hold it (other
  // output may run into a line's start).
  static std::vector<std::string> Lines(const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(run_->output);
    for (std::string line; std::getline(in, line);)
      if (size_t at = line.find(prefix); at != std::string::npos) found.push_back(line.substr(at + prefix.size()));
    return found;
  }

};

TEST_F(SampleLevelLifeRun, TheCharacterStepsOncePerWalkCycle) {
  EXPECT_EQ(Lines("Init: Hero of class SampleChar plays Walk on DM_Exit").size(), 1u);
  EXPECT_EQ(Lines("CHECK hero = "), std::vector<std::string>{"('SampleChar', 'Walk', 100)"});
  // Each line carries the game time; the walk cycle lasts 0.6 s and a frame
  // of the run's fixed clock 1/30 s.
  std::vector<double> times;
  for (const std::string& rest : Lines("Init: Hero event Step at ")) times.push_back(std::stod(rest));
  ASSERT_GE(times.size(), 4u) << run_->output;
  for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.6, 1.0 / kRunFrameRate + 0.001) << i;
}

TEST_F(SampleLevelLifeRun, TheCrateBurnsDown) {
  EXPECT_EQ(Lines("Init: BurningCrate burns, life "), (std::vector<std::string>{"15", "10", "5", "0"}));
  EXPECT_EQ(Lines("Init: BurningCrate burnt down").size(), 1u);
  EXPECT_EQ(Lines("CHECK crate = "), std::vector<std::string>{"None"});
}

} // namespace
