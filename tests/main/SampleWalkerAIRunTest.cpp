// The built program on the sample level: the "Human" walkers Alma and Bruno
// start in opposite rooms and reach the far rooms through the doorway,
// and the "Police" Constable chases the player's character.
#include "main/SampleLevelRunFixture.h"

#include <string>

namespace {

const char kWatchWalkerAI[] = R"(import OAI
import Olvex

def Report():
    for name in ("Alma", "Bruno", "Constable"):
        x, y, z = Olvex.GetEntity(name).Pos
        Olvex.Print("CHECK %s = %d %.0f %.0f\n" % (name, OAI.GetStateChar(name), x, z))
    Olvex.Exit()

Olvex.AddScheduledFunc(Olvex.GetTime() + 30.0, Report, ())
)";

class SampleWalkerAIRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("WatchWalkerAI", kWatchWalkerAI); }
};

TEST_F(SampleWalkerAIRun, TheWalkersCrossTheDoorwayToTheFarRooms) {
  EXPECT_NE(run_->output.find("SampleWalkerAI: Alma reached the second room"), std::string::npos) << run_->output;
  EXPECT_NE(run_->output.find("SampleWalkerAI: Bruno reached the first room"), std::string::npos) << run_->output;
}

TEST_F(SampleWalkerAIRun, TheConstableChasesThePlayer) {
  const int chase = 3;
  EXPECT_EQ(Reported("Constable").rfind(std::to_string(chase) + " ", 0), 0u) << run_->output;
}

} // namespace
