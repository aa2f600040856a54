// The built program on the sample level: the AI walker "Courier" walks from
// the first room through the doorway and stands in the second room facing
// along it, its GO_TO_CHAR order done; "Patroller" wanders about its zone in
// the first room. Each reports its distance from its goal or zone centre.
#include "main/SampleLevelRunFixture.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

const char kWatchWalkers[] = R"(import OAI
import Olvex
import SampleWalkersAI as W

def Report():
    for name, centre in (("Courier", W.COURIER_GOAL), ("Patroller", W.PATROL_CENTRE)):
        x, y, z = Olvex.GetEntity(name).Pos
        off = ((x - centre[0]) ** 2 + (z - centre[2]) ** 2) ** 0.5
        Olvex.Print("CHECK %s = %d %.0f %.0f %.0f\n" % (name, OAI.GetStateChar(name), x, z, off))
    Olvex.Print("CHECK reach = %.0f %.0f\n" % (W.COURIER_REACH, W.PATROL_RADIUS))
    Olvex.Exit()

# The courier arrives within 16 s.
Olvex.AddScheduledFunc(Olvex.GetTime() + 18.0, Report, ())
)";

class SampleWalkersAIRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("WatchWalkers", kWatchWalkers); }

  // Where a walker stands: its AI state, x, z and its distance from its
  // goal or zone centre.
  struct Stand {
    int state = -1;
    float x = 0, z = 0, off = 0;
  };
  static Stand StandOf(const std::string& name) {
    Stand s;
    EXPECT_EQ(std::sscanf(Reported(name).c_str(), "%d %f %f %f", &s.state, &s.x, &s.z, &s.off), 4) << run_->output;
    return s;
  }
  // The doorway in the wall x = 1000 (z 425..575) is one walker wide: a
  // walker standing in or before it holds up the walkers that cross.
  static float FromDoorway(const Stand& s) { return std::hypot(s.x - 1000, s.z - 500); }
  // The courier's arrival radius and the patrol radius.
  void SetUp() override {
    SampleLevelRunFixture::SetUp();
    ASSERT_EQ(std::sscanf(Reported("reach").c_str(), "%f %f", &reach_, &radius_), 2) << run_->output;
  }
  float reach_ = 0, radius_ = 0;
};

TEST_F(SampleWalkersAIRun, TheCourierCrossesTheDoorwayAndStandsArrived) {
  const Stand courier = StandOf("Courier");
  EXPECT_EQ(courier.state, 0) << "GO_TO_CHAR ends in STATIC_CHAR once the courier faces along the room";
  EXPECT_GT(courier.x, 1000) << "beyond the doorway";
  EXPECT_LT(courier.off, reach_) << "within the arrival radius of its goal";
  EXPECT_GT(FromDoorway(courier), 250) << "clear of the doorway";
  EXPECT_NE(run_->output.find("SampleWalkersAI: Courier in state 4"), std::string::npos) << run_->output;
  EXPECT_NE(run_->output.find("NODES 2D AI LEVEL LOADED."), std::string::npos);
}

TEST_F(SampleWalkersAIRun, ThePatrollerKeepsToItsZone) {
  const Stand patroller = StandOf("Patroller");
  EXPECT_EQ(patroller.state, 6);
  EXPECT_LT(patroller.off, radius_ + 300) << "it turns back within a leg of leaving its zone";
  EXPECT_GT(FromDoorway(patroller), 250) << "clear of the doorway";
  EXPECT_NE(run_->output.find("SampleWalkersAI: Patroller in state 15"), std::string::npos)
      << "its order, given in the courier's frame, waits for the group's gate";
}

} // namespace
