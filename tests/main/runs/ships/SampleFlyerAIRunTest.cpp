// The built program on the sample level: the flying "SentinelFlyer" wears
// the "Sentinel" class, so it gets the Sentinel's agent with the flyers'
// control, plans its legs on the flyers' graph of the first room, flies the
// first one to its end and turns back.
#include "main/SampleLevelRunFixture.h"

namespace {

const char kWatchFlyer[] = R"(import Olvex

Olvex.AddScheduledFunc(Olvex.GetTime() + 6.0, Olvex.Exit, ())
)";

class SampleFlyerAIRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("WatchFlyer", kWatchFlyer); }
};

TEST_F(SampleFlyerAIRun, TheSentinelFliesItsFirstLegAndTurnsBack) {
  const std::string& log = run_->output;
  EXPECT_NE(log.find("SampleFlyerAI: SentinelFlyer leg 1 to 450 220 900"), std::string::npos) << log;
  EXPECT_NE(log.find("SampleFlyerAI: SentinelFlyer in state 4"), std::string::npos);
  EXPECT_NE(log.find("SampleFlyerAI: SentinelFlyer leg 2 to 150 220 850"), std::string::npos)
      << "the first leg ends arrived (GO_TO_CHAR gives way to STATIC_CHAR)";
  EXPECT_EQ(log.find("without a loaded 3D graph"), std::string::npos);
}

} // namespace
