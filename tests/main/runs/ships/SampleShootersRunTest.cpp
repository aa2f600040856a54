// The built program on the sample level: the sample's gear fires its
// electric ball; time all but stops, and a camera beside the ball in flight
// takes a picture of it with and without particles: its core lights the
// middle of the view.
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

# Once the ball flies time all but stops; the camera then stands beside it,
# on the open side of the room (the ball leaves the gun by the wall).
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
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.0002, Aim, ())

def Aim():
    ball = Olvex.GetEntity("GearMissile")
    bx, by, bz = ball.Pos
    cx, cy, cz = bx + 500, by, bz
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
  // The light the particles add, above the message box at the foot of the
  // screen: the core's glows, centred where the camera looks at the ball.
  auto level = [](uint32_t c) { return int(c & 0xFF) + int(c >> 8 & 0xFF) + int(c >> 16 & 0xFF); };
  int lit = 0, middle = 0;
  long sumX = 0, sumY = 0;
  for (int y = 0; y < 380; ++y)
    for (int x = 0; x < 640; ++x) {
      const size_t i = size_t(y) * 640 + size_t(x);
      if (level(ball[i]) <= level(plain[i]) + 48) continue;
      ++lit;
      middle += x >= 200 && x < 440 && y >= 120 && y < 360;
      sumX += x;
      sumY += y;
    }
  ASSERT_GE(lit, 300) << "no glowing core where the ball flies";
  EXPECT_GT(middle, lit * 3 / 4) << "the light is the core's, in the middle of the view";
  EXPECT_NEAR(double(sumX) / lit, 320, 80);
  EXPECT_NEAR(double(sumY) / lit, 240, 80);
}

} // namespace
