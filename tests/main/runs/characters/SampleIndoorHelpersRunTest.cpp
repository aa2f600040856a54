// The built program on the sample level: the player, a nurse, is a class the
// police does not tolerate; the small police officer "Patrolman", put in
// front of her, sees her, raises the alarm and accuses her. The nurse and
// the gate keeper of the sample stand in their groups with their logics.
#include "main/SampleLevelRunFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kHelpersDisguise[] = R"(import math
import OInput
import Olvex

OInput.SetActionSet("Walk")
Olvex.Set("GuaranteedChars", ",Police,Sentinel,Gear,")
# The walker, not the ship, is the user.
Olvex.GetEntity("PlayerShip").UsrControl = -1
player = Olvex.GetEntity("Player")
player.UsrControl = 0
player.IgnoreUsrControl = 1
officer = Olvex.GetEntity("Patrolman")
x, y, z = player.Pos
yaw = math.radians(player.Ang[1])
# Before her, facing her.
officer.Pos = (x - 200 * math.sin(yaw), y, z - 200 * math.cos(yaw))
officer.Ang = (0, player.Ang[1] + 180, 0)

def Report():
    Olvex.Print("CHECK alarm = %d\n" % Olvex.GetAlarm()[0])
    Olvex.Print("CHECK officer = %d %s\n" % (officer.LLogicState, officer.LLogicTarget))
    Olvex.Print("CHECK nurse = %d\n" % Olvex.GetEntity("Sister").LLogicState)
    Olvex.Print("CHECK keeper = %d\n" % Olvex.GetEntity("Peephole").LLogicState)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, Olvex.Exit, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 3.0, Report, ())
)";

class SampleIndoorHelpersRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("Disguise", kHelpersDisguise); }
};

TEST_F(SampleIndoorHelpersRun, TheOfficerAccusesTheDisguisedPlayerInView) {
  EXPECT_NE(run_->output.find("Alarm status changed to 1"), std::string::npos) << run_->output;
  EXPECT_EQ(Reported("alarm"), "1") << run_->output;
  EXPECT_EQ(Reported("officer"), "2 Player") << run_->output; // accusing her
  // The nurse turns alert with the alarm; the gate keeper hides in its shell.
  EXPECT_EQ(Reported("nurse"), "1") << run_->output;
  EXPECT_EQ(Reported("keeper"), "1") << run_->output;
}

} // namespace
