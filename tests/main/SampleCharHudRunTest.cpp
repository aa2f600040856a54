// The built program on the sample level walking, with the character's HUD:
// pictures with the player's scorer shown and hidden, then one after the
// police alarm is raised. The panels stand where the sample puts them, the
// alarm meter appears with the alarm and the wall screen behind the player
// turns red.
#include "main/SampleLevelRunFixture.h"

#include <string>
#include <vector>

namespace {

const char kCharHudRun[] = R"(import Olvex
import OScorer
import SampleCharHud
import SampleWalker

SampleWalker.Take()
state = {"frames": 0}

def Step():
    state["frames"] += 1
    if state["frames"] == 30:
        Olvex.ScreenShot("CharOn")
    if state["frames"] == 32:
        OScorer.Hide(0)
    if state["frames"] == 34:
        Olvex.ScreenShot("CharOff")
    if state["frames"] == 36:
        OScorer.Show(0)
        SampleCharHud.Alarm()
    if state["frames"] == 60:
        Olvex.ScreenShot("Alarm")
    if state["frames"] == 64:
        Olvex.Exit()
        return
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.05, Step, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Step, ())
)";

class SampleCharHudRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("CharHudRun", kCharHudRun); }

  // Pixels of the rectangle that differ between two shots.
  static int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int left, int top, int right,
                     int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += a[size_t(y) * 640 + x] != b[size_t(y) * 640 + x];
    return n;
  }
  // Red to yellow: the alarm's colours.
  static int AlarmPixels(const std::vector<uint32_t>& shot) {
    int n = 0;
    for (uint32_t c : shot) n += R(c) > 150 && B(c) < 90 && G(c) < 200 ? 1 : 0;
    return n;
  }
};

TEST_F(SampleCharHudRun, PanelsShowAndTheAlarmTurnsTheWallScreenRed) {
  EXPECT_NE(run_->output.find("SampleCharHud: panel, meter, head, monitor, mission map and news are shown"),
            std::string::npos)
      << run_->output;
  EXPECT_NE(run_->output.find("SampleCharHud: the police alarm is raised"), std::string::npos) << run_->output;
  const std::vector<uint32_t> on = Shot("CharOn"), off = Shot("CharOff"), alarm = Shot("Alarm");
  ASSERT_EQ(on.size(), 640u * 480u);
  ASSERT_EQ(off.size(), on.size());
  ASSERT_EQ(alarm.size(), on.size());
  EXPECT_GT(Changed(on, off, 20, 140, 120, 220), 200) << "the special-action panel";
  EXPECT_GT(Changed(on, off, 500, 240, 618, 336), 500) << "the monitor";
  EXPECT_GT(Changed(on, off, 20, 230, 80, 290), 100) << "the mission map";
  EXPECT_EQ(Changed(on, off, 590, 150, 640, 235), 0) << "no alarm, no meter";
  EXPECT_GT(Changed(on, alarm, 590, 150, 640, 235), 50) << "the meter with the alarm";
  EXPECT_GT(AlarmPixels(alarm), AlarmPixels(on) + 1000) << "the wall screen flashes red";
}

} // namespace
