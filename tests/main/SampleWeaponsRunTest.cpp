// The built program on the sample level, in a window of its own: a player
// holds the fire key of the Racer actions while the level's ship, put in
// line with the doorway, faces the target ship; a script started after the level's own
// logs the target's life a few times a second. The ship's weapon manager
// fires the laser and the hit queue replays the shots as beams.
#include "main/SampleLevelRunFixture.h"
#include "support/XServer.h"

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
    Olvex.Print("TARGET life %d\n" % (target.Life if target is not None else -1))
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
  static void SetUpTestSuite() {
    ScopedXServer display;
    root_ = new ScopedTempDir;
    MakeGameRoot(root_->Path());
    WriteWholeFile(root_->File("Scripts/LaserShots.py"), kFireKeyShots);
    run_ = new ProcessResult(RunProgramActing(
        root_->File("bin/Olvex"), {"-FullScreen:0", "-PythonExecute:import LaserShots"}, root_->Path(),
        display.WindowEnvironment(), "WEAPONS READY",
        [&] { keysHeld_ = display.HoldKeys("Olvex", {"Control_L"}, 2.5); }, "", 60));
  }
  static inline bool keysHeld_ = false;
};

TEST_F(SampleWeaponsRun, TheLaserTakesTheTargetsLife) {
  EXPECT_NE(run_->output.find("SampleWeapons: LaserTarget waits with life"), std::string::npos) << run_->output;
  EXPECT_TRUE(keysHeld_) << "Xvfb and xdotool are needed (scripts/setup.sh installs them)";
  std::vector<int> lives;
  std::istringstream lines(run_->output);
  for (std::string line; std::getline(lines, line);) {
    int life;
    if (std::sscanf(line.c_str(), "TARGET life %d", &life) == 1) lives.push_back(life);
  }
  ASSERT_EQ(lives.size(), 16u) << run_->output;
  EXPECT_LT(lives.back(), lives.front()) << run_->output;
  EXPECT_EQ(run_->output.find("no native callback"), std::string::npos);
}

} // namespace
