// The built program on the sample level: the functionary "Clerk" walks to
// the nearer desk of the shared list, sits down at its seat (the level's
// callback prints a line), the desk's screen rises, and a camera in front of
// the desk takes a picture of him at work.
#include "main/SampleLevelRunFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kOffice[] = R"(import math
import Olvex
import SampleOffice

seated = []

def Seated(name):
    seated.append(name)
    # Once the 0.5-s slide onto the seat is over.
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.6, Report, ())
    return SampleOffice.StartsWorking(name)

Olvex.Set("OnFunctionaryStartsWorking", "CheckOffice.Seated")
# The office only works while the user walks: the ship is parked.
Olvex.GetEntity("PlayerShip").UsrControl = -1
# A camera in front of the desk, above the seat, looking at the desk
# (cameras look along +Z turned by their yaw).
camera = Olvex.CreateEntity("OfficeCam", 1250.0, 230.0, 520.0, "Cam")
camera.camPos = (1250.0, 230.0, 520.0)
camera.camAng = (30, 180, 0)

def Watch():
    Olvex.SetCam(0, camera.Name)

def Report():
    clerk = Olvex.GetEntity("Clerk")
    x, y, z = clerk.Pos
    Olvex.Print("CHECK seated = %s\n" % ",".join(seated))
    Olvex.Print("CHECK state = %d\n" % clerk.LLogicState)
    Olvex.Print("CHECK seat = %d\n" % int(math.hypot(x - 1250.0, z - 325.0)))
    Olvex.Print("CHECK desk = %s\n" % Olvex.GetEntity("DeskA").DefLoop)
    Olvex.Print("CHECK free = %d\n" % Olvex.EntityListGet("DesktopsFunctionary", "Num"))
    Olvex.ScreenShot("Working")
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, Olvex.Exit, ())

def GiveUp():
    Olvex.Print("CHECK seated = none\n")
    Olvex.Exit()

Olvex.AddScheduledFunc(Olvex.GetTime() + 0.5, Watch, ())
Olvex.AddScheduledFunc(Olvex.GetTime() + 25.0, GiveUp, ())
)";

class SampleOfficeRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("CheckOffice", kOffice); }
};

TEST_F(SampleOfficeRun, TheFunctionarySitsDownAtTheNearerDesk) {
  EXPECT_EQ(Reported("seated"), "Clerk") << run_->output;
  EXPECT_NE(run_->output.find("SampleOffice: the functionary Clerk sits down at work"), std::string::npos);
  EXPECT_EQ(Reported("state"), "8") << "working";
  EXPECT_LT(std::atoi(Reported("seat").c_str()), 5) << "on the seat of DeskA";
  EXPECT_EQ(Reported("desk"), "LoopUp") << "its screen is up";
  EXPECT_EQ(Reported("free"), "1") << "the other desk is still free";
  // He stands blue at the middle of the picture, between camera and desk.
  int width = 0, height = 0;
  const std::vector<uint32_t> shot = Screenshot("Working", width, height);
  ASSERT_EQ(width, 640);
  int blue = 0;
  for (int y = 180; y < 360 && y < height; ++y)
    for (int x = 280; x < 360; ++x) blue += B(shot[y * width + x]) > R(shot[y * width + x]) + 40;
  EXPECT_GT(blue, 2000);
}

} // namespace
