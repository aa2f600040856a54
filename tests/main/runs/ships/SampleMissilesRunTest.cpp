// The built program on the sample level: the player's ship, moved into the
// flight hall, fires its Swarm (mounts A and C) at the target ship parked
// there. The screenshots show the yellow bees between the ship and its
// target, and the log the target's life falling by the bees that hit it.
#include "main/SampleLevelRunFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

const char kSwarmShots[] = R"(import Olvex
import SampleMissiles

state = {"shot": 0}

def Fire():
    Olvex.ScreenShot("Before")
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.05, Launch, ())

def Launch():
    Olvex.SetTimeSpeed(0.1)
    ship = Olvex.GetEntity("PlayerShip")
    Olvex.SetCallFunc("!SwarmFire")
    Olvex.AddParams(ship.Name)
    Olvex.Execute()
    missile = Olvex.GetEntity("net513")
    Olvex.Print("CHECK missile = %s\n" % (missile.Name if missile else "none"))
    if missile is not None:
        missile.Target = "SwarmTarget"
        Olvex.Print("CHECK bees = %d\n" % missile.nSwarm)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.03, Shot, ())

def Shot():
    state["shot"] += 1
    Olvex.ScreenShot("Bees%d" % state["shot"])
    if state["shot"] == 3:
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.6, After, ())
        return
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.03, Shot, ())

def After():
    Olvex.Print("CHECK life = %d\n" % Olvex.GetEntity("SwarmTarget").Life)
    Olvex.SetTimeSpeed(1.0)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, Olvex.Exit, ())

)";

bool Yellow(uint32_t p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r >= 180 && g >= 120 && g <= r && b < g / 2;
}

class SampleMissilesRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("SwarmShots", std::string(kSwarmShots) + kIntoTheHall); }
};

TEST_F(SampleMissilesRun, TheSwarmFliesAtTheTargetAndTakesItsLife) {
  EXPECT_EQ(Reported("missile"), "net513") << run_->output;
  EXPECT_EQ(Reported("bees"), "12") << "7 from mount A, 5 from C";
  EXPECT_NE(run_->output.find("SampleMissiles: SwarmTarget hit by PlayerShip for 52, life 48"), std::string::npos)
      << "4 x (12 + 1)\n" << run_->output;
  EXPECT_EQ(Reported("life"), "48");
}

TEST_F(SampleMissilesRun, TheBeesShowInTheScreenshots) {
  EXPECT_GT(MostNewPixels("Bees", 3, Yellow), 8) << "bees are drawn";
}

} // namespace
