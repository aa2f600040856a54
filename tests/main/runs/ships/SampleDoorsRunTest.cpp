// The built program on the sample level: a still camera watches the door in
// the doorway while the level's ship comes near it, then the ship thrusts
// across the accelerator pad. The door opens for player 0 and the ship is
// flung; then the camera looks down on one of the room's fans, whose blades
// turn.
#include "main/SampleLevelRunFixture.h"
#include "support/ImageFiles.h"

#include <string>
#include <vector>

namespace {

const char kApproach[] = R"(import Olvex

cam = Olvex.CreateEntity("DoorWatch", 0, 0, 0, "Cam")
cam.camPos = (600.0, 120.0, 150.0)
cam.camAng = (0, 49, 0)
Olvex.SetCam(0, "DoorWatch")
state = {"step": 0}

def Report():
    door = Olvex.GetEntity("SampleDoor")
    Olvex.Print("CHECK door = %s\n" % door.Action)

def Step():
    ship = Olvex.GetEntity("PlayerShip")
    state["step"] += 1
    step = state["step"]
    if step <= 20:
        ship.Pos = (300.0 + 20.0 * step, 150.0, 500.0)
    if step == 1:
        Report()
        Olvex.ScreenShot("DoorA")
    if step == 30:
        Report()
        Olvex.ScreenShot("DoorB")
        ship.UsrControl = -1
        ship.Pos = (500.0, 60.0, 300.0)
    if 30 < step < 34:
        ship.InCtrl_Acc = 1.0
        ship.Pos = (500.0, 60.0, 790.0)
    if step == 40:
        cam.camPos = (880.0, 420.0, 750.0)
        cam.camAng = (90, 0, 0)
    if step == 42:
        Olvex.ScreenShot("FanA")
    if step == 44:
        Olvex.ScreenShot("FanB")
    if step == 45:
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, Olvex.Exit, ())
        return
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, Step, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 0.5, Step, ())
)";

class SampleDoorsRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("DoorApproach", kApproach); }
  std::vector<uint32_t> Shot(const char* name) {
    int width = 0, height = 0;
    return DecodePcx(ReadWholeFile(root_->File(name)), width, height);
  }
};

TEST_F(SampleDoorsRun, TheDoorOpensForTheShipAndThePadFlingsIt) {
  EXPECT_NE(run_->output.find("SampleDoors: SampleDoor plays Closed"), std::string::npos) << run_->output;
  EXPECT_NE(run_->output.find("CHECK door = Closed"), std::string::npos) << run_->output;
  EXPECT_NE(run_->output.find("CHECK door = Opened"), std::string::npos) << run_->output;
  EXPECT_NE(run_->output.find("SampleDoors: PlayerShip flung by SampleAccelerator at 28000"), std::string::npos) << run_->output;
  EXPECT_NE(run_->output.find("TrafficShip keeps to a Medium lane"), std::string::npos);
  const std::vector<uint32_t> closed = Shot("DoorA.pcx"), open = Shot("DoorB.pcx");
  ASSERT_FALSE(closed.empty());
  ASSERT_EQ(closed.size(), open.size());
  size_t different = 0;
  for (size_t i = 0; i < closed.size(); ++i) different += closed[i] != open[i] ? 1 : 0;
  EXPECT_GT(different, closed.size() / 50) << "the door has moved";
}

TEST_F(SampleDoorsRun, TheRoomsFansTurn) {
  // The fans, the effect elements (the lens flare has no kind), the temple,
  // the buoys and the mental controllers of the story's second murder.
  EXPECT_NE(run_->output.find("SampleDoors: map elements  FXFireDrop FXLighting Fan Fan "
                              "MentalController1 MentalController1 MentalController1 MentalController1 "
                              "MentalController2 MentalController2 MentalController2 MentalController2 "
                              "MentalController2 MentalControllerMainFX OrbitBoya0 OrbitBoya0 OrbitBoya1 "
                              "OrbitBoya1 OrbitBoyaController TempleYakuzzi\n"),
            std::string::npos)
      << run_->output;
  const std::vector<uint32_t> before = Shot("FanA.pcx"), after = Shot("FanB.pcx");
  ASSERT_FALSE(before.empty());
  ASSERT_EQ(before.size(), after.size());
  size_t different = 0;
  for (size_t i = 0; i < before.size(); ++i) different += before[i] != after[i] ? 1 : 0;
  EXPECT_GT(different, before.size() / 100) << "the blades have turned";
}

} // namespace
