// The built program on the sample level: the "Human" walkers Alma and Bruno
// start in opposite rooms and reach the far rooms through the doorway,
// and the "Police" Constable chases the player's character.
#include "main/SampleLevelRunFixture.h"

#include <cstdio>
#include <string>

namespace {

const char kWatchWalkerAI[] = R"(import OAI
import Olvex

def Report():
    for name in ("Alma", "Bruno", "Constable"):
        x, y, z = Olvex.GetEntity(name).Pos
        Olvex.Print("CHECK %s = %d %.0f %.0f\n" % (name, OAI.GetStateChar(name), x, z))
    Olvex.Exit()

Olvex.AddScheduledFunc(Olvex.GetTime() + 38.0, Report, ())
)";

class SampleWalkerAIRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("WatchWalkerAI", kWatchWalkerAI); }
};

TEST_F(SampleWalkerAIRun, TheWalkersCrossTheDoorwayToTheFarRooms) {
  EXPECT_NE(run_->output.find("SampleWalkerAI: Bruno reached the first room"), std::string::npos) << run_->output;
  int state = -1;
  float x = 0, z = 0;
  ASSERT_EQ(std::sscanf(Reported("Alma").c_str(), "%d %f %f", &state, &x, &z), 3) << run_->output;
  EXPECT_GT(x, 1000) << "Alma is beyond the doorway";
}

TEST_F(SampleWalkerAIRun, TheConstableChasesThePlayer) {
  const int chase = 3;
  EXPECT_EQ(Reported("Constable").rfind(std::to_string(chase) + " ", 0), 0u) << run_->output;
}

} // namespace
