// The built program on the sample level walking, with the character's HUD:
// pictures with the player's scorer shown and hidden, then four after the
// police alarm is raised. The panels stand where the sample puts them, the
// alarm meter's siren flashes and the wall screen beyond the player pulses
// red.
#include "main/SampleLevelRunFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char kCharHudRun[] = R"(import Olvex
import OScorer
import SampleCharHud
import SampleWalker

SampleWalker.Take()
SampleCharHud.ShowMission()
state = {"frames": 0}

def Step():
    state["frames"] += 1
    if state["frames"] == 4:
        SampleCharHud.PlaceScreen()
    if state["frames"] == 30:
        Olvex.ScreenShot("CharOn")
    if state["frames"] == 32:
        OScorer.Hide(0)
    if state["frames"] == 34:
        Olvex.ScreenShot("CharOff")
    if state["frames"] == 36:
        OScorer.Show(0)
        SampleCharHud.Alarm()
    if state["frames"] in (50, 53, 56, 59):
        Olvex.ScreenShot("Alarm%d" % ((state["frames"] - 47) // 3))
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
  // Pixels of the middle of the view (where the wall screen stands) that the
  // alarm's black-to-red pulse colours.
  static int RedPixels(const std::vector<uint32_t>& shot) {
    int n = 0;
    for (int y = 40; y < 380; ++y)
      for (int x = 200; x < 440; ++x) {
        const uint32_t c = shot[size_t(y) * 640 + x];
        n += R(c) > 40 && R(c) >= 2 * std::max(G(c), B(c)) ? 1 : 0;
      }
    return n;
  }
};

TEST_F(SampleCharHudRun, PanelsShowAndTheAlarmTurnsTheWallScreenRed) {
  EXPECT_NE(run_->output.find("SampleCharHud: panel, meter, head, monitor, mission map and news are shown"),
            std::string::npos)
      << run_->output;
  EXPECT_NE(run_->output.find("SampleCharHud: the police alarm is raised"), std::string::npos) << run_->output;
  const std::vector<uint32_t> on = Shot("CharOn"), off = Shot("CharOff");
  ASSERT_EQ(on.size(), 640u * 480u);
  ASSERT_EQ(off.size(), on.size());
  EXPECT_GT(Changed(on, off, 15, 135, 120, 220), 100) << "the special-action panel";
  EXPECT_GT(Changed(on, off, 40, 230, 220, 335), 1000) << "the mission map and its station text";
  EXPECT_GT(Changed(on, off, 500, 20, 620, 120), 500) << "the talking head";
  int mostRed = 0, meterChanged = 0;
  for (int i = 1; i <= 4; ++i) {
    const std::vector<uint32_t> alarm = Shot("Alarm" + std::to_string(i));
    ASSERT_EQ(alarm.size(), on.size());
    mostRed = std::max(mostRed, RedPixels(alarm));
    meterChanged = std::max(meterChanged, Changed(on, alarm, 575, 125, 640, 200));
  }
  EXPECT_GT(mostRed, 3000) << "the wall screen flashes red";
  EXPECT_GT(meterChanged, 50) << "the meter's siren";
}

} // namespace
