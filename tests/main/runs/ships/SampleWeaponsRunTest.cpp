// The built program on the sample level, in a window of its own: a player
// holds the fire key of the Racer actions while the level's ship, put in
// line with the doorway, faces the target ship; a script started after the level's own
// logs the target's life and place a few times a second. The ship's weapon
// manager fires the laser and the hit queue replays the shots as beams; the
// target, shoved by every bolt, stays moored where the shots find it.
#include "main/SampleLevelRunFixture.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kFireKeyShots[] = R"(import OInput
import Olvex

OInput.SetActionSet("Racer")
# The ship faces the target ship through the doorway.
Olvex.GetEntity("PlayerShip").Pos = (300.0, 150.0, 500.0)
state = {"samples": 0}

def Sample():
    target = Olvex.GetEntity("LaserTarget")
    x, y, z = target.Pos if target is not None else (-1, -1, -1)
    Olvex.Print("TARGET life %d at %.0f %.0f %.0f\n" % (target.Life if target is not None else -1, x, y, z))
    state["samples"] += 1
    if state["samples"] == 1:
        Olvex.Print("WEAPONS READY\n")
    if state["samples"] == 16:
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Olvex.Exit, ())
        return
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.25, Sample, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Sample, ())
)";

class SampleWeaponsRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunHoldingKeys("LaserShots", kFireKeyShots, {"Control_L"}, "WEAPONS READY"); }
};

TEST_F(SampleWeaponsRun, TheLaserKeepsHittingTheTarget) {
  EXPECT_NE(run_->output.find("SampleWeapons: LaserTarget waits with life"), std::string::npos) << run_->output;
  EXPECT_TRUE(keysHeld_) << "Xvfb and xdotool are needed (scripts/setup.sh installs them)";
  std::vector<int> lives;
  std::istringstream lines(run_->output);
  for (std::string line; std::getline(lines, line);) {
    int life;
    float x, y, z;
    if (std::sscanf(line.c_str(), "TARGET life %d at %f %f %f", &life, &x, &y, &z) != 4) continue;
    lives.push_back(life);
    EXPECT_LT(std::hypot(x - 1400, y - 150, z - 500), 200) << "the bolts' push moved the target off its spot: " << line;
  }
  ASSERT_EQ(lives.size(), 16u) << run_->output;
  EXPECT_LT(lives.back(), lives.front()) << run_->output;
  EXPECT_LT(lives[15], lives[11]) << "the shots of the last second still hit\n" << run_->output;
  EXPECT_EQ(run_->output.find("no native callback"), std::string::npos);
}

} // namespace
