// The built program on the sample level: a script started after the level's
// own fires the player's laser at the target ship in the hall as the ship's
// weapon manager would (its Fire callback, a few times a second) and logs
// the target's life; the hit queue then replays the shots as beams.
#include "main/SampleLevelRunFixture.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kShots[] = R"(import Olvex

state = {"shots": 0}

def Shoot():
    ship = Olvex.GetEntity("PlayerShip")
    target = Olvex.GetEntity("LaserTarget")
    ship.Ammo00 = 100.0
    Olvex.SetCallFunc("!LaserFire")
    Olvex.AddParams(ship.Name)
    Olvex.Execute()
    Olvex.Print("TARGET life %d\n" % (target.Life if target is not None else -1))
    state["shots"] += 1
    if state["shots"] == 8:
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Olvex.Exit, ())
        return
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.25, Shoot, ())

ship = Olvex.GetEntity("PlayerShip")
ship.UsrControl = -1
Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Shoot, ())
)";

class SampleWeaponsRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("LaserShots", kShots); }
};

TEST_F(SampleWeaponsRun, TheLaserTakesTheTargetsLife) {
  EXPECT_NE(run_->output.find("SampleWeapons: LaserTarget waits with life"), std::string::npos) << run_->output;
  std::vector<int> lives;
  std::istringstream lines(run_->output);
  for (std::string line; std::getline(lines, line);) {
    int life;
    if (std::sscanf(line.c_str(), "TARGET life %d", &life) == 1) lives.push_back(life);
  }
  ASSERT_EQ(lives.size(), 8u) << run_->output;
  EXPECT_LT(lives.back(), lives.front()) << run_->output;
  EXPECT_EQ(run_->output.find("no native callback"), std::string::npos);
}

} // namespace
