// The built program on the sample level with its flight HUD: a script takes a
// picture of the ship's view with the HUD and, a few frames later (a picture
// is taken at the end of the frame it is asked in), one with the player's
// scorer hidden, then ends the speech. The HUD's instruments are where the sample
// puts them (the two pictures differ there) and the speech's callback logs
// its parameters.
#include "main/SampleLevelRunFixture.h"
#include "support/ImageFiles.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char kHudRun[] = R"(import OInput
import Olvex
import OScorer

OInput.SetActionSet("Racer")
Olvex.SetCam(0, "ShipCam")
state = {"frames": 0}

def Step():
    state["frames"] += 1
    if state["frames"] == 30:
        x, y = OScorer.Get2DPos(Olvex.GetEntity("LaserTarget").Pos)
        Olvex.Print("CHECK drone = %d %d\n" % (x, y))
        Olvex.ScreenShot("HudOn")
    if state["frames"] == 32:
        OScorer.Hide(0)
    if state["frames"] == 34:
        Olvex.ScreenShot("HudOff")
    if state["frames"] == 36:
        OScorer.Show(0)
        OScorer.CancelSpeech()
    if state["frames"] == 40:
        Olvex.Exit()
        return
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.05, Step, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Step, ())
)";

class SampleHudRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("HudRun", kHudRun); }
};

TEST_F(SampleHudRun, TheInstrumentsShowOverTheViewAndTheSpeechEndIsLogged) {
  EXPECT_NE(run_->output.find("SampleHUD: the flight HUD is shown"), std::string::npos) << run_->output;
  EXPECT_NE(run_->output.find("SampleHUD: the speech ended (a, 1.5, 2)"), std::string::npos) << run_->output;
  int width = 0, height = 0;
  const std::vector<uint32_t> on = DecodePcx(ReadWholeFile(root_->File("HudOn.pcx")), width, height);
  const std::vector<uint32_t> off = DecodePcx(ReadWholeFile(root_->File("HudOff.pcx")), width, height);
  ASSERT_FALSE(on.empty());
  ASSERT_EQ(on.size(), off.size());
  ASSERT_EQ(width, 640);
  auto changed = [&](int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
      for (int x = std::max(left, 0); x < std::min(right, width); ++x)
        n += on[size_t(y) * width + x] != off[size_t(y) * width + x];
    return n;
  };
  EXPECT_GT(changed(11, 343, 139, 470), 500) << "the radar";
  EXPECT_GT(changed(310, 230, 330, 250), 20) << "the crosshair";
  EXPECT_GT(changed(540, 400, 620, 470), 100) << "the weapon panel";
  int droneX = 0, droneY = 0;
  ASSERT_EQ(std::sscanf(Reported("drone").c_str(), "%d %d", &droneX, &droneY), 2);
  EXPECT_GT(changed(droneX - 60, droneY - 60, droneX + 60, droneY + 60), 20) << "the target's brackets";
}

} // namespace
