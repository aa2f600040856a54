// The built program on the sample level: Betty, out in the flight hall,
// strikes among the bystanders when the player's walker comes near, and
// kills them. Then, struck once more, half a second later time all but
// stops and a camera behind her and above, looking down at her, takes a
// picture: the far half of her burning ring shows orange on the floor.
#include "main/SampleLevelRunFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const char kBlow[] = R"(import math
import Olvex
import SampleBetty

def Approach():
    betty = Olvex.GetEntity("Betty")
    Olvex.Print("CHECK betty = %s\n" % (betty.ActCtrl if betty is not None else "none"))
    if betty is None:
        Olvex.Exit()
        return
    # The player's walker comes near: she strikes among the bystanders.
    bx, by, bz = betty.Pos
    Olvex.GetEntity("Player").Pos = (bx + 2000, by, bz)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 4.0, Aim, ())

def Aim():
    betty = Olvex.GetEntity("Betty")
    killed = 0
    for name in ("Bystander1", "Bystander2", "Bystander3"):
        bystander = Olvex.GetEntity(name)
        if bystander is None or bystander.Life <= 0:
            killed += 1
        if bystander is not None:
            bystander.Del()
    Olvex.Print("CHECK killed = %d\n" % killed)
    Olvex.DeleteScheduledFuncs("SampleBetty.Watch")
    bx, by, bz = betty.Pos
    cx, cy, cz = bx, by + 700, bz + 1800
    camera = Olvex.CreateEntity("RingCam", cx, cy, cz, "Cam")
    camera.camPos = (cx, cy, cz)
    camera.camAng = (math.degrees(math.atan2(cy - by, cz - bz)), 180, 0)
    Olvex.SetCam(0, camera.Name)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Before, ())

def Before():
    Olvex.ScreenShot("Before")
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.05, Blow, ())

def Blow():
    Olvex.SetCallFunc("!FXBettyAttack")
    Olvex.AddParams("Betty")
    Olvex.AddParams("Blow")
    Olvex.AddParamf(0.1)
    Olvex.Execute()
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.5, Freeze, ())

def Freeze():
    Olvex.SetTimeSpeed(0.001)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.0002, Ring, ())

def Ring():
    Olvex.ScreenShot("Ring")
    Olvex.SetTimeSpeed(1.0)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, Olvex.Exit, ())

# The killers arrive SampleBetty.OPEN_AFTER seconds into the level.
Olvex.AddScheduledFunc(Olvex.GetTime() + SampleBetty.OPEN_AFTER + 1.0, Approach, ())
)";

class SampleBettyRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("BettyBlow", kBlow); }
};

TEST_F(SampleBettyRun, HalfASecondAfterBettysBlowTheOrangeRingShows) {
  EXPECT_EQ(Reported("betty"), "Betty") << run_->output;
  EXPECT_EQ(Reported("killed"), "3") << "her own strike, when the player came near";
  int width = 0, height = 0;
  const std::vector<uint32_t> before = Screenshot("Before", width, height);
  const std::vector<uint32_t> ring = Screenshot("Ring", width, height);
  ASSERT_EQ(ring.size(), 640u * 480u) << run_->output;
  ASSERT_EQ(before.size(), ring.size());
  // Pixels the ring turned redder, and orange: far more red than blue.
  // The ring spreads wide across the view where the sparks at her feet
  // stay narrow.
  int orange = 0, left = 640, right = -1;
  for (size_t i = 0; i < ring.size(); ++i) {
    if (R(ring[i]) <= R(before[i]) + 40 || R(ring[i]) <= G(ring[i]) + 30 || R(ring[i]) <= B(ring[i]) + 60) continue;
    ++orange;
    left = std::min(left, int(i % 640));
    right = std::max(right, int(i % 640));
  }
  EXPECT_GE(orange, 1500) << "no orange ring on the floor";
  EXPECT_GE(right - left, 250) << "the orange stays at her feet";
}

} // namespace
