// The built program on the sample level: the player's ship, moved into the
// flight hall, fires its Swarm (mounts A and C) at the target ship parked
// there. The screenshots show the yellow bees between the ship and its
// target, and the log the target's life falling by the bees that hit it.
// Pictures taken as the swarm bursts on its target show a bright blast fading
// into smoke, not a flat square darkening the view around it.
#include "main/SampleLevelRunFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const char kSwarmShots[] = R"(import Olvex
import SampleMissiles

state = {"shot": 0, "blast": 0, "waits": 0}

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
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.01, Watch, ())

def Watch():
    # The pictures of the blast, from the moment the swarm hits.
    state["waits"] += 1
    if Olvex.GetEntity("SwarmTarget").Life < 100:
        Blast()
    elif state["waits"] < 60:
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.01, Watch, ())

def Blast():
    state["blast"] += 1
    Olvex.ScreenShot("Blast%d" % state["blast"])
    if state["blast"] < 3:
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, Blast, ())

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

int Luma(uint32_t p) { return (3 * int(p >> 16 & 0xFF) + 6 * int(p >> 8 & 0xFF) + int(p & 0xFF)) / 10; }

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

TEST_F(SampleMissilesRun, TheBlastIsBrightAndSoftNotAFlatSquare) {
  int width = 0, height = 0;
  const std::vector<uint32_t> before = Screenshot("Before", width, height);
  ASSERT_EQ(width, 640);
  int mostLit = 0, mostDarkened = 0;
  for (int k = 1; k <= 3; ++k) {
    const std::vector<uint32_t> shot = Screenshot("Blast" + std::to_string(k), width, height);
    ASSERT_EQ(shot.size(), before.size()) << "Blast" << k;
    int lit = 0, darkened = 0;
    for (size_t i = 0; i < shot.size(); ++i) {
      lit += Luma(shot[i]) > Luma(before[i]) + 60;
      darkened += Luma(shot[i]) < Luma(before[i]) - 15;
    }
    mostLit = std::max(mostLit, lit);
    mostDarkened = std::max(mostDarkened, darkened);
  }
  // A sprite drawn without its shape's alpha darkened a square of some
  // 200 x 250 pixels around the target and lit little.
  EXPECT_GT(mostLit, 20000) << "the blast's flash lights the view around the target";
  EXPECT_LT(mostDarkened, 12000) << "no wide area is darkened";
}

} // namespace
