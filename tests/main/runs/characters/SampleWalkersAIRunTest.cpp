// The built program on the sample level: the AI walker "Courier" walks from
// the first room through the doorway and stands in the second room facing
// along it, its GO_TO_CHAR order done; "Patroller" wanders about the middle
// of the first room.
#include "main/SampleLevelRunFixture.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

const char kWatchWalkers[] = R"(import OAI
import Olvex

def Report():
    for name in ("Courier", "Patroller"):
        x, y, z = Olvex.GetEntity(name).Pos
        Olvex.Print("CHECK %s = %d %.0f %.0f\n" % (name, OAI.GetStateChar(name), x, z))
    Olvex.Exit()

Olvex.AddScheduledFunc(Olvex.GetTime() + 12.0, Report, ())
)";

class SampleWalkersAIRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("WatchWalkers", kWatchWalkers); }
};

TEST_F(SampleWalkersAIRun, TheCourierCrossesTheDoorwayAndStandsArrived) {
  int state = -1;
  float x = 0, z = 0;
  ASSERT_EQ(std::sscanf(Reported("Courier").c_str(), "%d %f %f", &state, &x, &z), 3) << run_->output;
  EXPECT_EQ(state, 0) << "GO_TO_CHAR ends in STATIC_CHAR once the courier faces along the room";
  EXPECT_GT(x, 1000) << "beyond the doorway";
  EXPECT_LT(std::hypot(x - 1200, z - 500), 100) << "within the arrival radius of its goal";
  EXPECT_NE(run_->output.find("SampleWalkersAI: Courier in state 4"), std::string::npos) << run_->output;
  EXPECT_NE(run_->output.find("NODES 2D AI LEVEL LOADED."), std::string::npos);
}

TEST_F(SampleWalkersAIRun, ThePatrollerKeepsToItsZone) {
  int state = -1;
  float x = 0, z = 0;
  ASSERT_EQ(std::sscanf(Reported("Patroller").c_str(), "%d %f %f", &state, &x, &z), 3) << run_->output;
  EXPECT_EQ(state, 6);
  EXPECT_LT(std::hypot(x - 500, z - 500), 500);
  EXPECT_NE(run_->output.find("SampleWalkersAI: Patroller in state 15"), std::string::npos)
      << "its order, given in the courier's frame, waits for the group's gate";
}

} // namespace
