// The built program on the sample level: the player's ship, moved into the
// flight hall, sends an Inferno at the target parked there. The missile
// hits it, and the screenshots taken while the blast burns show its rays'
// orange where there was none. The blast is sized for the hall: the player's
// ship 6,000 units back keeps its life and the target is pushed a little.
#include "main/SampleLevelRunFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const char kInfernoShots[] = R"(import Olvex
import SampleMissileFX
import SampleMissiles

state = {"shot": 0, "missile": None, "waits": 0}

def Fire():
    Olvex.Print("CHECK ship life before = %d\n" % Olvex.GetEntity("PlayerShip").Life)
    Olvex.ScreenShot("Before")
    SampleMissileFX.Fire()
    for i in range(400, 900):
        e = Olvex.GetEntity("net%d" % i)
        if e is not None:
            state["missile"] = e.Name
    Olvex.Print("CHECK fired = %s\n" % ("yes" if state["missile"] else "no"))
    if state["missile"]:
        Olvex.GetEntity(state["missile"]).Target = "SwarmTarget"
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.05, Wait, ())

def Wait():
    state["waits"] += 1
    if Olvex.GetEntity("SwarmTarget").Life < 100:
        Olvex.Print("CHECK hit = yes\n")
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.15, Shot, ())
        # Long after the push: where it left the target, what it did to the ship.
        Olvex.AddScheduledFunc(Olvex.GetTime() + 3.0, After, ())
    elif state["waits"] < 100:
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.05, Wait, ())
    else:
        Olvex.Print("CHECK hit = no\n")
        Olvex.Exit()

def Shot():
    state["shot"] += 1
    Olvex.ScreenShot("Blast%d" % state["shot"])
    if state["shot"] < 3:
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.15, Shot, ())

def After():
    Olvex.Print("CHECK ship life after = %d\n" % Olvex.GetEntity("PlayerShip").Life)
    target = Olvex.GetEntity("SwarmTarget")
    Olvex.Print("CHECK target at = %.0f %.0f %.0f\n" % target.Pos)
    Olvex.Exit()

)";

// The rays' orange (0xF5AA19) as the blast's blending leaves it.
bool RayOrange(uint32_t p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r >= 170 && g >= 70 && g <= r - 30 && b < g / 2 + 10;
}

class SampleMissileFXRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("InfernoShots", std::string(kInfernoShots) + kIntoTheHall); }
};

TEST_F(SampleMissileFXRun, TheInfernoHitsTheTargetAndItsRaysBurnOrange) {
  ASSERT_EQ(Reported("fired"), "yes") << run_->output;
  ASSERT_EQ(Reported("hit"), "yes") << run_->output;
  EXPECT_GT(MostNewPixels("Blast", 3, RayOrange), 200) << "the blast burns orange";
}

TEST_F(SampleMissileFXRun, TheBlastSparesThePlayersFarShipAndPushesTheTargetALittle) {
  EXPECT_EQ(Reported("ship life after"), Reported("ship life before"))
      << "the ship 6,000 units back is out of the blast's reach: " << run_->output;
  float x = 0, y = 0, z = 0;
  ASSERT_EQ(std::sscanf(Reported("target at").c_str(), "%f %f %f", &x, &y, &z), 3) << run_->output;
  // Parked at (1500, 1500, -9000) in a hall 6,000 high; a blast that flings
  // it leaves it at the roof or beyond the walls.
  EXPECT_LT(std::hypot(x - 1500, y - 1500, z + 9000), 2000.0f)
      << "the target, pushed to " << x << " " << y << " " << z << ", stays near where it was parked";
}

} // namespace
