// The built program on the sample level: the sample's gear fires its
// electric ball; a camera beside the ball in flight takes a picture of it
// with and without particles, which shows its blue core.
#include "main/SampleLevelRunFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const char kBall[] = R"(import math
import Olvex

gunner = Olvex.GetEntity("Gunner")
Olvex.Print("CHECK gunner = %s\n" % gunner.ActCtrl)
tries = [0]

def Fire():
    gunner.ForceDefLoop = "Action"
    gunner.ForceAction = "ActionInit"
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.02, Watch, ())

# The ball's effect glows from its first frame; the camera waits a moment
# so that its core has grown, then stands beside it.
def Watch():
    ball = Olvex.GetEntity("GearMissile")
    tries[0] += 1
    if ball is None and tries[0] < 200:
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.02, Watch, ())
        return
    Olvex.Print("CHECK ball = %s\n" % ("flying" if ball is not None else "none"))
    if ball is None:
        Olvex.Exit()
        return
    Olvex.SetTimeSpeed(0.001)
    bx, by, bz = ball.Pos
    cx, cy, cz = bx + 400, by, bz
    camera = Olvex.CreateEntity("BallCam", cx, cy, cz, "Cam")
    camera.camPos = (cx, cy, cz)
    camera.camAng = (0, math.degrees(math.atan2(bx - cx, bz - cz)), 0)
    Olvex.SetCam(0, camera.Name)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.0002, Ball, ())

def Ball():
    Olvex.ScreenShot("Ball")
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.0002, HideParticles, ())

def HideParticles():
    Olvex.Set("R_Particles", 0)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.0002, NoBall, ())

def NoBall():
    Olvex.ScreenShot("NoBall")
    Olvex.SetTimeSpeed(1.0)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, Olvex.Exit, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 0.5, Fire, ())
)";

class SampleShootersRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("GearBall", kBall); }
};

TEST_F(SampleShootersRun, TheGearsBallShowsItsBlueCoreInFlight) {
  EXPECT_EQ(Reported("gunner"), "Gear") << run_->output;
  ASSERT_EQ(Reported("ball"), "flying") << run_->output;
  int width = 0, height = 0;
  const std::vector<uint32_t> ball = Screenshot("Ball", width, height);
  const std::vector<uint32_t> plain = Screenshot("NoBall", width, height);
  ASSERT_EQ(ball.size(), 640u * 480u);
  ASSERT_EQ(plain.size(), 640u * 480u);
  // Added light whose blue stands above its red, as the core's 0xA4A4FF and
  // its blue halos do, in the middle of the view.
  int blue = 0;
  for (int y = 140; y < 340; ++y)
    for (int x = 220; x < 420; ++x) {
      const uint32_t c = ball[size_t(y) * 640 + size_t(x)], p = plain[size_t(y) * 640 + size_t(x)];
      const int b = int(c & 0xFF), r = int(c >> 16 & 0xFF), pb = int(p & 0xFF);
      blue += b > pb + 40 && b > r + 16;
    }
  EXPECT_GE(blue, 100) << "no blue core where the ball flies";
}

} // namespace
