// The built program on the sample level walking, with the character's HUD:
// pictures with the player's scorer shown and hidden, then four after the
// police alarm is raised. The panels stand where the sample puts them, the
// alarm meter's siren flashes and the wall screen beyond the player pulses
// red. The monitor shows a head and its typed text behind its glass; the
// panel and the meter stand out in their own colours.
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

// The monitor's screen (118 x 96 at 500, 240) holds the talking head and the
// light green text typed under it, behind a glass that leaves both seen; a
// white sprite standing in for a missing picture covered it with a flat box.
TEST_F(SampleCharHudRun, TheMonitorShowsItsHeadAndTextNotAWhiteBox) {
  const std::vector<uint32_t> on = Shot("CharOn"), off = Shot("CharOff");
  ASSERT_EQ(on.size(), 640u * 480u);
  ASSERT_EQ(off.size(), on.size());
  int white = 0, text = 0;
  for (int y = 240; y < 336; ++y)
    for (int x = 500; x < 618; ++x) {
      const uint32_t c = on[size_t(y) * 640 + x];
      white += R(c) > 230 && G(c) > 230 && B(c) > 230;
      text += y >= 310 && G(c) > 200 && G(c) > B(c) + 40;
    }
  EXPECT_LT(white, 118 * 96 / 20) << "a white box on the monitor";
  EXPECT_GT(text, 30) << "the typed text";
  EXPECT_GT(Changed(on, off, 510, 245, 610, 305), 1500) << "the head on the monitor";
}

// The nurse's hammer in the panel's active yellow beside her orange energy
// gauge; once the alarm is up the meter's bar in solid red or blue. Faint
// grey or white marks of a few pixels fail these counts.
TEST_F(SampleCharHudRun, TheSpecialActionPanelAndTheAlarmMeterStandOut) {
  const std::vector<uint32_t> on = Shot("CharOn");
  ASSERT_EQ(on.size(), 640u * 480u);
  auto count = [](const std::vector<uint32_t>& shot, int left, int top, int right, int bottom, auto match) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += match(shot[size_t(y) * 640 + x]);
    return n;
  };
  auto activeYellow = [](uint32_t c) { return R(c) > 220 && G(c) > 210 && B(c) > 120 && B(c) < 210; };
  auto energyOrange = [](uint32_t c) { return R(c) > 170 && G(c) > 70 && G(c) < 150 && B(c) < 50; };
  auto meterBar = [](uint32_t c) {
    return (R(c) > 180 && G(c) < 90 && B(c) < 90) || (B(c) > 180 && R(c) < 90 && G(c) < 90);
  };
  EXPECT_GT(count(on, 20, 140, 100, 200, activeYellow), 150) << "the hammer icon";
  EXPECT_GT(count(on, 20, 140, 100, 200, energyOrange), 150) << "the energy gauge";
  int bar = 0;
  for (int i = 1; i <= 4; ++i) bar = std::max(bar, count(Shot("Alarm" + std::to_string(i)), 570, 128, 612, 232, meterBar));
  EXPECT_GT(bar, 300) << "the alarm meter's bar";
}

} // namespace
