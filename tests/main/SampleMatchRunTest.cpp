// The built program on the sample level plays the menu's Match: two enemy
// and two friendly AI drones in the second room, sent against each other by
// the capture-the-flag groups; a camera in the room sees them move.
#include "main/SampleLevelRunFixture.h"

#include <string>
#include <vector>

namespace {

const char kWatchMatch[] = R"(import Olvex
import SampleMatch

def Shot(name):
    Olvex.ScreenShot(name)

SampleMatch.OnAccept(0, "Match")
camera = Olvex.CreateEntity("MatchCam", 1050, 250, 500, "Cam")
camera.camPos = (1050, 250, 500)
camera.camAng = (0, 90, 0)
Olvex.SetCam(0, "MatchCam")
now = Olvex.GetTime()
Olvex.AddScheduledFunc(now + 2.0, Shot, ("MatchEarly",))
Olvex.AddScheduledFunc(now + 3.5, Shot, ("MatchLater",))
Olvex.AddScheduledFunc(now + 20.0, Olvex.Exit, ())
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

TEST_F(SampleMatchRun, EachTeamFightsTheOtherWithinTwentySeconds) {
  ASSERT_FALSE(run_->timedOut) << run_->output;
  EXPECT_NE(run_->output.find("SampleMatch: MatchEnemy0 MatchEnemy1 against"), std::string::npos) << run_->output;
  EXPECT_TRUE(Fights(run_->output, "MatchEnemy", "MatchFriend")) << run_->output;
  EXPECT_TRUE(Fights(run_->output, "MatchFriend", "MatchEnemy")) << run_->output;
  int width = 0, height = 0;
  const std::vector<uint32_t> early = Screenshot("MatchEarly", width, height);
  const std::vector<uint32_t> later = Screenshot("MatchLater", width, height);
  ASSERT_FALSE(early.empty());
  ASSERT_EQ(early.size(), later.size());
  size_t changed = 0;
  for (size_t i = 0; i < early.size(); ++i) changed += early[i] != later[i];
  EXPECT_GT(changed, early.size() / 200) << "the ships moved in the camera's view";
}

} // namespace
