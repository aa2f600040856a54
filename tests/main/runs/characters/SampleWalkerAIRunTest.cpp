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

# Bruno arrives within 4 s, Alma sets off at 14 s and is through the doorway
# by 20 s: 24 s of game time, 720 frames.
Olvex.AddScheduledFunc(Olvex.GetTime() + 24.0, Report, ())
)";

class SampleWalkerAIRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("WatchWalkerAI", kWatchWalkerAI); }
};

// Each walker's first arrival is in the far room, and every arrival at an
// end of its walk: a walker stuck on the way would stand (and be reported)
// short of it. (Two walkers that meet in the doorway both wait; the script
// then turns Bruno back.) Alma, who sets off later, need only have crossed
// the doorway by the end of the run.
TEST_F(SampleWalkerAIRun, TheWalkersCrossTheDoorwayToTheFarRooms) {
  struct Walk {
    const char* name;
    const char* farRoom;
    float endX[2], endZ[2];
  };
  const Walk walks[] = {{"Alma", "second", {450, 1300}, {300, 440}}, {"Bruno", "first", {1150, 750}, {760, 380}}};
  for (const Walk& w : walks) {
    const std::string key = std::string("SampleWalkerAI: ") + w.name + " reached the ";
    int arrivals = 0;
    for (size_t at = run_->output.find(key); at != std::string::npos; at = run_->output.find(key, at + 1)) {
      const size_t from = at + key.size();
      std::istringstream line(run_->output.substr(from, run_->output.find('\n', from) - from));
      std::string room, word;
      float x = 0, z = 0;
      line >> room >> word >> word >> x >> z;
      if (arrivals++ == 0) {
        EXPECT_EQ(room, w.farRoom) << w.name;
      }
      EXPECT_LT(std::fmin(std::hypot(x - w.endX[0], z - w.endZ[0]), std::hypot(x - w.endX[1], z - w.endZ[1])), 120)
          << w.name << " stood short of the end of its walk at " << x << " " << z;
    }
    if (std::string(w.name) == "Bruno") {
      EXPECT_GT(arrivals, 0) << w.name << " never arrived\n" << run_->output;
    }
  }
  std::istringstream alma(Reported("Alma"));
  int state = 0;
  float x = 0;
  alma >> state >> x;
  EXPECT_GT(x, 1000) << "Alma is through the doorway\n" << run_->output;
}

TEST_F(SampleWalkerAIRun, TheConstableChasesThePlayer) {
  const int chase = 3;
  EXPECT_EQ(Reported("Constable").rfind(std::to_string(chase) + " ", 0), 0u) << run_->output;
}

} // namespace
