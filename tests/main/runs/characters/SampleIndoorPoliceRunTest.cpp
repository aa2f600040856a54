// The built program on the sample level: the player, dressed by the menu's
// "Disguise" as a character the police forbid, steps in front of the
// sentinel. It raises the alarm and the nearest Gear goes for him; CShow 4
// then writes the logic states over the view, with red lines from the
// police to him, which a shot of the frame before the overlay lacks. A
// messenger in view, then flashed, has its state written in red.
#include "main/SampleLevelRunFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    Olvex.ScreenShot("Before")
    Olvex.Print("CHECK accused = %d\n" % Olvex.GetEntity("Sentinel1").LLogicState)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, Overlay, ())

def Overlay():
    # The logic states written over the view for a while before the end.
    Olvex.Set("CShow", 4)
    Olvex.ScreenShot("Overlay")
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, Flash, ())

def Flash():
    # A flash holds the messenger standing at the left: its state turns red.
    courier = Olvex.GetEntity("Courier1")
    Olvex.Print("CHECK courier = %s\n" % (courier.EntityList if courier is not None else "none"))
    if courier is not None:
        courier.ForceAction = "Flashed"
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Locked, ())

def Locked():
    Olvex.ScreenShot("Locked")
    Olvex.Print("CHECK locked = %d\n" % Olvex.GetEntity("Courier1").LLogicLock)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, Olvex.Exit, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 1.0, Disguise, ())
)";

class SampleIndoorPoliceRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("IndoorPoliceDisguise", kSentinelDisguise); }
  static bool PureRed(uint32_t c) { return R(c) > 200 && G(c) < 60 && B(c) < 60; }
  static bool Yellow(uint32_t c) { return R(c) > 200 && G(c) > 200 && B(c) < 60; }
  static bool White(uint32_t c) { return R(c) > 200 && G(c) > 200 && B(c) > 200; }
};

TEST_F(SampleIndoorPoliceRun, TheDisguisedPlayerInViewRaisesTheAlarmAndAGearAttacks) {
  EXPECT_EQ(Reported("sentinel"), "Sentinel") << run_->output;
  EXPECT_NE(run_->output.find("Alarm status changed to 1"), std::string::npos) << run_->output;
  EXPECT_NE(run_->output.find("cIntPoliceLogic : Gear:'Gear1' Attack 'Player'\n"), std::string::npos)
      << run_->output;
  EXPECT_EQ(Reported("accused"), "2") << "the sentinel accuses him";
}

// The lines to the targets come in pure red, the idle characters' states in
// yellow; a character an effect holds has its state turn from white to red.
TEST_F(SampleIndoorPoliceRun, TheOverlayShowsLinesIdleAndEffectLockedStatesInTheirColours) {
  const std::vector<uint32_t> before = Shot("Before"), overlay = Shot("Overlay"), locked = Shot("Locked");
  ASSERT_EQ(overlay.size(), 640u * 480u) << run_->output;
  ASSERT_EQ(before.size(), overlay.size());
  ASSERT_EQ(locked.size(), overlay.size());
  int red = 0, yellow = 0, turnedRed = 0;
  for (size_t i = 0; i < overlay.size(); ++i) {
    red += PureRed(overlay[i]) && !PureRed(before[i]);
    yellow += Yellow(overlay[i]) && !Yellow(before[i]);
    turnedRed += White(overlay[i]) && PureRed(locked[i]);
  }
  EXPECT_GE(red, 50) << "no red lines from the police to their targets";
  EXPECT_GE(yellow, 50) << "no idle character's state in yellow";
  EXPECT_EQ(Reported("courier"), "Messenger");
  EXPECT_EQ(Reported("locked"), "1");
  EXPECT_GE(turnedRed, 25) << "the flashed messenger's state is not written in red";
}

} // namespace
