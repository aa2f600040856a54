// The built program on the sample level: the bank master swings at the
// character in front of him and sucks all her money, and the desktop
// beside them leaves the floor when it jumps.
#include "main/SampleLevelRunFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const char kMoney[] = R"(import Olvex
import SampleMoneyKinds

heights = []

def Swing():
    SampleMoneyKinds.Swing()
    Olvex.AddScheduledFunc(Olvex.GetTime() + 2.5, Report, ())

def Watch():
    heights.append(Olvex.GetEntity("Jumper").Pos[1])
    if len(heights) < 150:
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.02, Watch, ())

def Report():
    Olvex.Print("CHECK saver = %d\n" % Olvex.GetEntity("Saver").Money)
    Olvex.Print("CHECK tycoon = %d\n" % Olvex.GetEntity("Tycoon").Money)
    Olvex.Print("CHECK jump = %d\n" % int(max(heights) - min(heights)))
    Olvex.Print("CHECK landed = %d\n" % int(Olvex.GetEntity("Jumper").Pos[1]))
    Olvex.Exit()

Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Swing, ())
Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, SampleMoneyKinds.Jump, ())
Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Watch, ())
)";

class SampleMoneyKindsRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("CheckMoney", kMoney); }
};

TEST_F(SampleMoneyKindsRun, TheBankMasterRobsTheSaverAndTheDesktopJumps) {
  EXPECT_EQ(Reported("saver"), "0") << run_->output;
  EXPECT_EQ(Reported("tycoon"), "30");
  EXPECT_GT(std::atoi(Reported("jump").c_str()), 100) << "the desktop left the floor";
  EXPECT_NEAR(std::atoi(Reported("landed").c_str()), 95, 5) << "and came down on it again";
}

} // namespace
