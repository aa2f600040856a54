// The built program on the sample level: the player, a nurse, swings her
// hammer at the walker put in front of her, which falls asleep; the script
// takes a picture of the sleeper from beside it, with and without particles.
// The stars over its head are emitted at world positions into a holder that
// stands at the player's eye.
#include "main/SampleLevelRunFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const char kSwing[] = R"(import math
import Olvex
import OScorer

player = Olvex.GetEntity("Player")
sleeper = Olvex.GetEntity("Sleeper")
player.IgnoreUsrControl = 1
x, y, z = player.Pos
yaw = math.radians(player.Ang[1])
# The hammer lands 120 ahead of her.
sleeper.Pos = (x - 120 * math.sin(yaw), y, z - 120 * math.cos(yaw))
Olvex.Print("CHECK nurse = %s\n" % player.ActCtrl)
for name in ("Companion", "Courier", "Patroller"):
    entity = Olvex.GetEntity(name)
    if entity is not None:
        entity.Del()
# A camera beside the sleeper, level with its head, looking at it across
# the nurse's blow (cameras look along +Z turned by their yaw).
sx, sy, sz = sleeper.Pos
cx, cy, cz = sx + 200 * math.cos(yaw), sy + 60, sz - 200 * math.sin(yaw)
camera = Olvex.CreateEntity("StarsCam", cx, cy, cz, "Cam")
camera.camPos = (cx, cy, cz)
camera.camAng = (0, math.degrees(math.atan2(sx - cx, sz - cz)), 0)
Olvex.SetCam(0, camera.Name)

def Press():
    player.InCtrl_Act = 0.6

def Release():
    player.InCtrl_Act = 0.5

# The world all but stops for the two shots, so that only the particles
# tell them apart. The tower's speech box at the top of the view, whose
# arrow pulses, is closed first.
def Freeze():
    OScorer.CancelSpeech()
    Olvex.Print("CHECK sleeper = %s\n" % Olvex.GetEntity("Sleeper").Action)
    Olvex.SetTimeSpeed(0.001)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.0002, Stars, ())

# A screenshot is taken when the frame is drawn: the particles go off only
# after the "Stars" frame has been drawn.
def Stars():
    Olvex.ScreenShot("Stars")
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.0002, HideParticles, ())

def HideParticles():
    Olvex.Set("R_Particles", 0)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.0002, NoStars, ())

def NoStars():
    Olvex.ScreenShot("NoStars")
    Olvex.SetTimeSpeed(1.0)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, Olvex.Exit, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 0.5, Press, ())
Olvex.AddScheduledFunc(Olvex.GetTime() + 2.0, Release, ())
Olvex.AddScheduledFunc(Olvex.GetTime() + 3.6, Freeze, ())
)";

class SampleKindsRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("HammerSwing", kSwing); }

  // The pixels of the rectangle [x0, x1) x [y0, y1) that `shot` shows
  // brighter than `plain` (the stars are added light).
  static int BrighterPixels(const std::vector<uint32_t>& shot, const std::vector<uint32_t>& plain, int width, int x0,
                            int y0, int x1, int y1) {
    auto level = [](uint32_t c) { return int(c & 0xFF) + int(c >> 8 & 0xFF) + int(c >> 16 & 0xFF); };
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const size_t i = size_t(y) * size_t(width) + size_t(x);
        if (i < shot.size() && i < plain.size() && level(shot[i]) > level(plain[i]) + 48) ++count;
      }
    return count;
  }
};

TEST_F(SampleKindsRun, TheNursesHammerPutsTheWalkerInFrontToSleep) {
  EXPECT_EQ(Reported("nurse"), "Nurse") << run_->output;
  EXPECT_EQ(Reported("sleeper").rfind("Dazed", 0), 0u) << run_->output;
  int width = 0, height = 0;
  const std::vector<uint32_t> stars = Screenshot("Stars", width, height);
  const std::vector<uint32_t> plain = Screenshot("NoStars", width, height);
  ASSERT_EQ(stars.size(), 640u * 480u);
  ASSERT_EQ(plain.size(), 640u * 480u);
  // The camera looks level at the sleeper from 200 units: its head and the
  // stars over it fill the middle of the view; the message box at the foot
  // of the screen, which scrolls on, lies outside.
  EXPECT_GE(BrighterPixels(stars, plain, width, 240, 120, 400, 340), 200) << "no stars over the sleeper";
  EXPECT_LT(BrighterPixels(stars, plain, width, 0, 0, 640, 120), 20) << "light far from the sleeper";
}

} // namespace
