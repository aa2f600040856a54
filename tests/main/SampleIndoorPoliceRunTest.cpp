// The built program on the sample level: the player, dressed by the menu's
// "Disguise" as a character the police forbid, steps in front of the
// sentinel. It raises the alarm and the nearest Gear goes for him; with
// CShow 4 the logic states show, with red lines from the police to him.
#include "main/SampleLevelRunFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kDisguise[] = R"(import math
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
    cx, cy, cz = sx, sy + 400, sz + 900
    camera = Olvex.CreateEntity("PoliceCam", cx, cy, cz, "Cam")
    camera.camPos = (cx, cy, cz)
    camera.camAng = (math.degrees(math.atan2(cy - sy, cz - sz)), 180, 0)
    Olvex.SetCam(0, camera.Name)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 1.5, Before, ())

def Before():
    Olvex.ScreenShot("Before")
    Olvex.Set("CShow", 4)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, Lines, ())

def Lines():
    Olvex.ScreenShot("Lines")
    Olvex.Print("CHECK accused = %d\n" % Olvex.GetEntity("Sentinel1").LLogicState)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, Olvex.Exit, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 1.0, Disguise, ())
)";

class SampleIndoorPoliceRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("IndoorPoliceDisguise", kDisguise); }
};

bool PureRed(uint32_t c) { return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) < 60 && (c & 0xFF) < 60; }

TEST_F(SampleIndoorPoliceRun, TheDisguisedPlayerInViewRaisesTheAlarmAndAGearAttacks) {
  EXPECT_EQ(Reported("sentinel"), "Sentinel") << run_->output;
  EXPECT_NE(run_->output.find("Alarm status changed to 1"), std::string::npos) << run_->output;
  EXPECT_NE(run_->output.find("cIntPoliceLogic : Gear:'Gear1' Attack 'Player'\n"), std::string::npos)
      << run_->output;
  EXPECT_EQ(Reported("accused"), "2") << "the sentinel accuses him";
  int width = 0, height = 0;
  const std::vector<uint32_t> before = Screenshot("Before", width, height);
  const std::vector<uint32_t> lines = Screenshot("Lines", width, height);
  ASSERT_EQ(lines.size(), 640u * 480u) << run_->output;
  ASSERT_EQ(before.size(), lines.size());
  int red = 0;
  for (size_t i = 0; i < lines.size(); ++i) red += PureRed(lines[i]) && !PureRed(before[i]);
  EXPECT_GE(red, 50) << "no red lines from the police to their targets";
}

} // namespace
