// The built program on the sample level: the flying "SentinelFlyer" wears
// the "Sentinel" class, so it gets the Sentinel's agent with the flyers'
// control, and plans its first leg on the flyers' graph of the first room.
#include "main/SampleLevelRunFixture.h"

namespace {

const char kWatchFlyer[] = R"(import OAI
import Olvex

def Report():
    Olvex.Print("CHECK SentinelFlyer = %d\n" % OAI.GetStateChar("SentinelFlyer"))
    Olvex.Exit()

Olvex.AddScheduledFunc(Olvex.GetTime() + 3.0, Report, ())
)";

class SampleFlyerAIRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("WatchFlyer", kWatchFlyer); }
};

TEST_F(SampleFlyerAIRun, TheSentinelPlansItsLegOnTheFlyersGraph) {
  EXPECT_EQ(Reported("SentinelFlyer"), "4") << "still on its way (GO_TO_CHAR), not refused a route\n" << run_->output;
  EXPECT_NE(run_->output.find("SampleFlyerAI: SentinelFlyer leg 1 to 700 150 700"), std::string::npos);
  EXPECT_NE(run_->output.find("SampleFlyerAI: SentinelFlyer in state 4"), std::string::npos);
  EXPECT_EQ(run_->output.find("without a loaded 3D graph"), std::string::npos);
}

} // namespace
