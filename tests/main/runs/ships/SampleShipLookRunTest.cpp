// The built program on the sample level, in a window of its own: the
// player's ship hangs in the flight hall with its engines idling, seen from
// its camera; then a player holds the thrust and boost keys. The blue flames
// of the ship's engines grow: the screenshots taken while boosting show far
// more of them than the one taken at idle.
#include "main/SampleLevelRunFixture.h"
#include "support/ImageFiles.h"

#include <string>
#include <vector>

namespace {

const char kLook[] = R"(import OInput
import Olvex

OInput.SetActionSet("Racer")
ship = Olvex.GetEntity("PlayerShip")
ship.Pos = (1500.0, 2000.0, -6000.0)
ship.Ang = (0, 0, 0)
Olvex.SetCam(0, "ShipCam")
state = {"shots": 0, "looks": 0}

def Idle():
    Olvex.ScreenShot("LookIdle")
    Olvex.Print("LOOK READY\n")
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.01, WaitForBoost, ())

# The keys reach the game some frames after the cue: the shots are timed
# from the frame its boost starts (the boost is then no longer ready).
def WaitForBoost():
    state["looks"] += 1
    if Olvex.GetEntity("PlayerShip").isBoost and state["looks"] < 300:
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.01, WaitForBoost, ())
        return
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.5, Boost, ())

def Boost():
    state["shots"] += 1
    ship = Olvex.GetEntity("PlayerShip")
    Olvex.Print("LOOK shot %d boost ready %d engines %d\n" % (state["shots"], ship.isBoost, ship.NEng0))
    Olvex.ScreenShot("LookBoost%d" % state["shots"])
    if state["shots"] == 6:
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, Olvex.Exit, ())
        return
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.25, Boost, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 2.5, Idle, ())
)";

// The engines' class-10 flames and boost sprites: blue well above red.
int BluePixels(const std::vector<uint32_t>& image) {
  int n = 0;
  for (uint32_t p : image) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    n += b >= 120 && b > r + 50 && b > g + 20;
  }
  return n;
}

class SampleShipLookRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunHoldingKeys("ShipLook", kLook, {"w", "Insert"}, "LOOK READY"); }
};

TEST_F(SampleShipLookRun, BoostingShowsMoreEngineFlameThanIdling) {
  EXPECT_NE(run_->output.find("SampleShipLook: PlayerShip flies engine E1 (2 placed), pilot Betty"), std::string::npos)
      << run_->output;
  EXPECT_TRUE(keysHeld_) << "Xvfb and xdotool are needed (scripts/setup.sh installs them)";
  int width = 0, height = 0;
  const std::vector<uint32_t> idle = DecodePcx(ReadWholeFile(root_->File("LookIdle.pcx")), width, height);
  ASSERT_FALSE(idle.empty()) << run_->output;
  const int idleBlue = BluePixels(idle);
  int boostBlue = 0;
  for (int k = 1; k <= 6; ++k) {
    const std::vector<uint32_t> shot =
        DecodePcx(ReadWholeFile(root_->File("LookBoost" + std::to_string(k) + ".pcx")), width, height);
    boostBlue = std::max(boostBlue, BluePixels(shot));
  }
  // Against the same view before the keys: the shots are timed from the
  // boost's start, and the flames at their largest hold three quarters
  // more blue than the idle engines (about twice as much).
  EXPECT_GT(boostBlue, idleBlue * 7 / 4) << "idle " << idleBlue << "\n" << run_->output;
}

} // namespace
