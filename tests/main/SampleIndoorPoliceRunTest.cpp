// The built program on the sample level: the player, dressed by the menu's
// "Disguise" as a character the police forbid, steps in front of the
// sentinel. It raises the alarm and the nearest Gear goes for him, while
// CShow 4 writes the logic states over the view.
#include "main/SampleLevelRunFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kSentinelDisguise[] = R"(import math
import Olvex
import SampleIndoorPolice

def Disguise():
    sentinel = Olvex.GetEntity("Sentinel1")
    Olvex.Print("CHECK sentinel = %s\n" % (sentinel.EntityList if sentinel is not None else "none"))
    if sentinel is None:
        Olvex.Exit()
        return
    # The rooms count as indoors: the overlay writes the characters' states.
    Olvex.Set("IsMapOutDoor", 0)
    SampleIndoorPolice.Disguise()
    sx, sy, sz = sentinel.Pos
    Olvex.GetEntity("Player").Pos = (sx, sy, sz - 250)
    # From the side, looking along -x at the sentinel, the player and Gear1:
    # the player's model must be seen for a Gear to be sent.
    cx, cy, cz = sx + 900, sy + 300, sz - 100
    camera = Olvex.CreateEntity("PoliceCam", cx, cy, cz, "Cam")
    camera.camPos = (cx, cy, cz)
    camera.camAng = (math.degrees(math.atan2(cy - sy, cx - sx)), -90, 0)
    Olvex.SetCam(0, camera.Name)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 1.5, Accused, ())

def Accused():
    # The logic states written over the view for a while before the end.
    Olvex.Set("CShow", 4)
    Olvex.Print("CHECK accused = %d\n" % Olvex.GetEntity("Sentinel1").LLogicState)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Olvex.Exit, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 1.0, Disguise, ())
)";

class SampleIndoorPoliceRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("IndoorPoliceDisguise", kSentinelDisguise); }
};

TEST_F(SampleIndoorPoliceRun, TheDisguisedPlayerInViewRaisesTheAlarmAndAGearAttacks) {
  EXPECT_EQ(Reported("sentinel"), "Sentinel") << run_->output;
  EXPECT_NE(run_->output.find("Alarm status changed to 1"), std::string::npos) << run_->output;
  EXPECT_NE(run_->output.find("cIntPoliceLogic : Gear:'Gear1' Attack 'Player'\n"), std::string::npos)
      << run_->output;
  EXPECT_EQ(Reported("accused"), "2") << "the sentinel accuses him";
}

} // namespace
