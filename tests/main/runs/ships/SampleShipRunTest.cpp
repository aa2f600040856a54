// The built program on the sample level, in a window of its own: the level's
// ship, made the view, flies while a player holds the forward and turn keys;
// a script started after the level's own samples where it is for four
// seconds of game time and takes a picture before and after. The ship moves, stays inside the rooms and the
// two pictures differ.
#include "main/SampleLevelRunFixture.h"
#include "support/ImageFiles.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kFlight[] = R"(import OInput
import Olvex

# The player's keys drive the ship through the Racer actions.
OInput.SetActionSet("Racer")
ship = Olvex.GetEntity("PlayerShip")
Olvex.Print("CHECK model %s radius %.0f\n" % (ship.Model, ship.WRadius))
Olvex.SetCam(0, "ShipCam")
state = {"samples": 0}

def Sample():
    x, y, z = Olvex.GetEntity("PlayerShip").Pos
    Olvex.Print("SHIP %.1f %.1f %.1f\n" % (x, y, z))
    state["samples"] += 1
    if state["samples"] == 1:
        Olvex.ScreenShot("ShipA")
        Olvex.Print("SHIP READY\n")
    if state["samples"] == 80:
        Olvex.ScreenShot("ShipB")
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Olvex.Exit, ())
        return
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.05, Sample, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Sample, ())
)";

class SampleShipRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunHoldingKeys("ShipFlight", kFlight, {"w", "Right"}, "SHIP READY"); }
};

TEST_F(SampleShipRun, TheShipFliesInsideTheRoomsAndTheViewChanges) {
  EXPECT_NE(run_->output.find("SampleShip: PlayerShip flies model S with 7 weapons"), std::string::npos)
      << run_->output;
  EXPECT_NE(run_->output.find("CHECK model S radius 90"), std::string::npos);
  EXPECT_TRUE(keysHeld_) << "Xvfb and xdotool are needed (scripts/setup.sh installs them)";
  std::vector<std::vector<float>> samples;
  std::istringstream lines(run_->output);
  for (std::string line; std::getline(lines, line);) {
    float x, y, z;
    if (std::sscanf(line.c_str(), "SHIP %f %f %f", &x, &y, &z) == 3) samples.push_back({x, y, z});
  }
  ASSERT_EQ(samples.size(), 80u) << run_->output;
  float travelled = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const std::vector<float>& s = samples[i];
    SCOPED_TRACE(testing::Message() << "ship at " << s[0] << ", " << s[1] << ", " << s[2]);
    // The rooms span 0..2000 along x, 0..1000 along z, 0..300 up; the ship's
    // sphere against the map keeps it 90 from every wall.
    EXPECT_GT(s[0], 80);
    EXPECT_LT(s[0], 1920);
    EXPECT_GT(s[1], 80);
    EXPECT_LT(s[1], 220);
    EXPECT_GT(s[2], 80);
    EXPECT_LT(s[2], 920);
    if (i) travelled += std::abs(s[0] - samples[i - 1][0]) + std::abs(s[2] - samples[i - 1][2]);
  }
  EXPECT_GT(travelled, 500) << "the ship moves";
  int width = 0, height = 0;
  const std::vector<uint32_t> a = DecodePcx(ReadWholeFile(root_->File("ShipA.pcx")), width, height);
  const std::vector<uint32_t> b = DecodePcx(ReadWholeFile(root_->File("ShipB.pcx")), width, height);
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  size_t different = 0;
  for (size_t i = 0; i < a.size(); ++i) different += a[i] != b[i];
  EXPECT_GT(different, a.size() / 10) << "the view follows the ship";
}

} // namespace
