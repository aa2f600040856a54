// The built program on the sample level plays the menu's Match: two enemy
// and two friendly AI drones in the second room, sent against each other by
// the capture-the-flag groups (the script gives no order of its own), shoot
// each other's life away.
#include "main/SampleLevelRunFixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

const char kWatchMatch[] = R"(import Olvex
import SampleMatch

SampleMatch.OnAccept(0, "Match")
camera = Olvex.CreateEntity("MatchCam", 1050, 250, 500, "Cam")
camera.camPos = (1050, 250, 500)
camera.camAng = (0, 90, 0)
Olvex.SetCam(0, "MatchCam")
Olvex.AddScheduledFunc(Olvex.GetTime() + 20.0, Olvex.Exit, ())
)";

class SampleMatchRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("WatchMatch", kWatchMatch); }
};

// Whether a report line shows a ship of `team` fighting a ship of `other`.
bool Fights(const std::string& output, const std::string& team, const std::string& other) {
  for (size_t at = output.find("SampleMatch: " + team); at != std::string::npos;
       at = output.find("SampleMatch: " + team, at + 1)) {
    const std::string line = output.substr(at, output.find('\n', at) - at);
    if (line.find(" FIGHTING " + other) != std::string::npos) return true;
  }
  return false;
}

TEST_F(SampleMatchRun, TheGroupsSendTheTeamsAgainstEachOtherAndShipsLoseLife) {
  ASSERT_FALSE(run_->timedOut) << run_->output;
  EXPECT_NE(run_->output.find("SampleMatch: MatchEnemy0 MatchEnemy1 against"), std::string::npos) << run_->output;
  EXPECT_TRUE(Fights(run_->output, "MatchEnemy", "MatchFriend")) << run_->output;
  EXPECT_TRUE(Fights(run_->output, "MatchFriend", "MatchEnemy")) << run_->output;
  // The ships start with life 400; the report lines end with each ship's life.
  int lowest = 400;
  const std::string& out = run_->output;
  for (size_t at = out.find("SampleMatch: Match"); at != std::string::npos; at = out.find("SampleMatch: Match", at + 1)) {
    const size_t life = out.find(" life ", at);
    if (life < out.find('\n', at)) lowest = std::min(lowest, std::atoi(out.c_str() + life + 6));
  }
  EXPECT_LT(lowest, 400) << "a ship of the match lost life\n" << run_->output;
}

} // namespace
