// The built program on the sample level left to itself for half a minute of
// game time, as a player starting it sees it: every sample starts and runs
// on its own and nothing of the level's data or scripts reports a fault.
// (Half a minute keeps a sanitizer build on a busy machine well inside the
// runs' hang guard.)
#include "main/SampleLevelRunFixture.h"

#include <sstream>
#include <string>

namespace {

const char kHalfAMinute[] = R"(import Olvex

Olvex.AddScheduledFunc(Olvex.GetTime() + 30.0, Olvex.Exit, ())
)";

class SampleCleanLogRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("HalfAMinute", kHalfAMinute); }
};

TEST_F(SampleCleanLogRun, HalfAMinuteOfTheLevelLogsNoErrorAndNoTraceback) {
  std::istringstream lines(run_->output);
  int errors = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("ERROR") == std::string::npos && line.find("Traceback") == std::string::npos) continue;
    ADD_FAILURE() << line;
    if (++errors == 20) break;
  }
  EXPECT_EQ(errors, 0) << "the first lines of faults are listed above";
}

} // namespace
