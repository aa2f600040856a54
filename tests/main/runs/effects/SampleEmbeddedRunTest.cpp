// The built program on the sample level with its embedded-effect showcase: a
// still camera looks at the coin and the pick-up that glow by the first marker, then at them once they are gone;
// then at the sentinel on guard, before and after the alarm is raised.
#include "main/SampleLevelRunFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char kEmbeddedWatch[] = R"(import OInput
import SampleEmbedded

Olvex.DeleteScheduledFuncs("SampleEmbeddedAlarm")
SampleEmbedded.Showcase()
cam = Olvex.CreateEntity("EmbeddedWatch", 0, 0, 0, "Cam")
cam.camPos = (675.0, 110.0, -50.0)
cam.camAng = (0, 0, 0)
Olvex.SetCam(0, "EmbeddedWatch")
state = {"step": 0}

def Step():
    state["step"] += 1
    step = state["step"]
    if 1 <= step <= 3:
        Olvex.ScreenShot("Coin%d" % step)
    if step == 4:
        Olvex.Print("CHECK coin = %s\n" % (Olvex.GetEntity("Coin0") is not None))
        Olvex.GetEntity("Coin0").Del()
        Olvex.GetEntity("Glow0").Del()
    if step == 6:
        Olvex.ScreenShot("NoCoin")
        cam.camPos = (900.0, 150.0, -100.0)
    if step == 8:
        Olvex.ScreenShot("Calm")
        OInput.SetActionSet("Racer")
        SampleEmbedded.RaiseAlarm()
    if 10 <= step <= 29:
        Olvex.ScreenShot("Flash%d" % (step - 9))
    if step == 30:
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, Olvex.Exit, ())
        return
    Olvex.AddScheduledFunc(Olvex.GetTime() + (0.05 if step >= 9 else 0.1), Step, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 0.5, Step, ())
)";

class SampleEmbeddedRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("EmbeddedWatch", std::string(kStillLevel) + kEmbeddedWatch); }
  // The most pixels over the shots <prefix>1.. that `match` where `base` did
  // not.
  template <class Match>
  static int MostOver(const std::string& prefix, int shots, const std::string& base, Match match) {
    const std::vector<uint32_t> before = Shot(base);
    int most = 0;
    for (int k = 1; k <= shots; ++k) {
      const std::vector<uint32_t> shot = Shot(prefix + std::to_string(k));
      if (shot.size() != before.size()) return 0;
      int count = 0;
      for (size_t i = 0; i < shot.size(); ++i) count += match(shot[i]) && !match(before[i]);
      most = std::max(most, count);
    }
    return most;
  }
};

TEST_F(SampleEmbeddedRun, CoinsGlowOnTheMarkersAndTheSentinelFlashes) {
  EXPECT_NE(run_->output.find("SampleEmbedded: 3 coins and a sentinel"), std::string::npos) << run_->output;
  EXPECT_NE(run_->output.find("SampleEmbedded: 3 pick-ups and a count-down"), std::string::npos) << run_->output;
  for (const char* model : {"'Sentinel.M3D'", "'Coin1.m3d'", "'Life.m3d'", "'MeetingPoint.m3d'"})
    EXPECT_EQ(run_->output.find(std::string("model ") + model), std::string::npos) << model << run_->output;
  EXPECT_EQ(Reported("coin"), "True");
  // The coin's violet glow (0x9746FF).
  const int violet = MostOver("Coin", 3, "NoCoin", [](uint32_t c) { return B(c) > 180 && R(c) > G(c) + 40; });
  EXPECT_GT(violet, 150) << "coin glow by the first marker";
  // Blue or red flashes over the sentinel's head once the alarm is on, where
  // the calm view before the alarm has none (about 200 pixels at their
  // largest).
  const int flashes = MostOver("Flash", 20, "Calm", [](uint32_t c) {
    return (B(c) > 180 && B(c) > R(c) + 80 && B(c) > G(c) + 80) || (R(c) > 180 && R(c) > G(c) + 80 && R(c) > B(c) + 80);
  });
  EXPECT_GT(flashes, 60) << "the sentinel's police light";
}

} // namespace
