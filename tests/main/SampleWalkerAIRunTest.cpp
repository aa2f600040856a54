// The built program on the sample level: the "Human" walkers Alma and Bruno
// start in opposite rooms and reach the far rooms through the doorway,
// and the "Police" Constable chases the player's character.
#include "main/SampleLevelRunFixture.h"

#include <cmath>
#include <sstream>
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

// Each walker's first arrival is in the far room, at the end of its walk:
// a walker stuck on the way would stand (and be reported) short of it, and
// one stalled would be turned back by the script.
TEST_F(SampleWalkerAIRun, TheWalkersCrossTheDoorwayToTheFarRooms) {
  struct Walk {
    const char* name;
    const char* farRoom;
    float endX, endZ;
  };
  for (const Walk& w : {Walk{"Alma", "second", 1300, 440}, Walk{"Bruno", "first", 750, 380}}) {
    const std::string key = std::string("SampleWalkerAI: ") + w.name + " reached the ";
    const size_t at = run_->output.find(key);
    ASSERT_NE(at, std::string::npos) << w.name << " never arrived\n" << run_->output;
    std::istringstream line(run_->output.substr(at + key.size(), run_->output.find('\n', at) - at - key.size()));
    std::string room, word;
    float x = 0, z = 0;
    line >> room >> word >> word >> x >> z;
    EXPECT_EQ(room, w.farRoom) << w.name;
    EXPECT_LT(std::hypot(x - w.endX, z - w.endZ), 120) << w.name << " stood short of the end of its walk";
  }
  EXPECT_EQ(run_->output.find("turns back"), std::string::npos) << "a walker stalled\n" << run_->output;
}

TEST_F(SampleWalkerAIRun, TheConstableChasesThePlayer) {
  const int chase = 3;
  EXPECT_EQ(Reported("Constable").rfind(std::to_string(chase) + " ", 0), 0u) << run_->output;
}

} // namespace
