// The built program on the sample level: a script started after the level's
// own sends the player's ship, hurt, through the row of pick-up items while
// a fixed camera watches the row. The log shows the life rising as the ship
// takes the life item; pictures show the red life item, then its place
// empty, then the item back once its respawn time ran out and it faded in.
#include "main/SampleLevelRunFixture.h"
#include "support/ImageFiles.h"

#include <string>
#include <vector>

namespace {

const char kItemsRun[] = R"(import Olvex
import SampleItems

view = Olvex.CreateEntity("ItemView", 495, 190, 600, "Cam")
view.camPos = (495, 190, 600)
view.camAng = (0, 180, 0)
Olvex.SetCam(0, "ItemView")
state = {"n": 0, "gone": False}

def Sample():
    state["n"] += 1
    life = Olvex.GetEntity("ItemLife")
    if state["n"] == 1:
        Olvex.ScreenShot("ItemsBefore")
        SampleItems.Fly()
    elif life.rTime > 0 and not state["gone"]:
        state["gone"] = True
        Olvex.ScreenShot("ItemsGone")
        # The rest of the flight would cross the camera's line just as the
        # item comes back: park the ship behind the camera instead.
        SampleItems._leg = len(SampleItems.FLIGHT)
        ship = Olvex.GetEntity("PlayerShip")
        ship.MovePos = (250, 150, 800)
        ship.MoveTime = 0.5
    elif state["gone"] and life.rTime == 0:
        Olvex.Print("CHECK ship life when the item is back = %d\n" % Olvex.GetEntity("PlayerShip").Life)
        # The item fades in as it comes back.
        Olvex.AddScheduledFunc(Olvex.GetTime() + 1.0, Olvex.ScreenShot, ("ItemsBack",))
        Olvex.AddScheduledFunc(Olvex.GetTime() + 1.3, Olvex.Exit, ())
        return
    if state["n"] > 400:
        Olvex.Exit()
        return
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.05, Sample, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 0.5, Sample, ())
)";

class SampleItemsRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("ItemsRun", kItemsRun); }
  // Pixels of the life item's own red in a picture of the run.
  static int RedPixels(const char* picture) {
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = DecodePcx(ReadWholeFile(root_->File(picture)), width, height);
    int red = 0;
    for (uint32_t p : pixels) red += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
    return red;
  }
};

TEST_F(SampleItemsRun, TheShipTakesTheLifeItemWhichComesBack) {
  const std::string& log = run_->output;
  EXPECT_NE(log.find("SampleItems: 4 items on DM_Item_01 DM_Item_02 DM_Item_03 DM_Item_04"), std::string::npos) << log;
  const size_t flies = log.find("SampleItems: PlayerShip flies through the items with life 100");
  const size_t took = log.find("SampleItems: PlayerShip took a life item, life now 150");
  ASSERT_NE(flies, std::string::npos) << log;
  ASSERT_NE(took, std::string::npos) << log;
  EXPECT_LT(flies, took);
  EXPECT_EQ(Reported("ship life when the item is back"), "150");
  EXPECT_GT(RedPixels("ItemsBefore.pcx"), 300);
  EXPECT_LT(RedPixels("ItemsGone.pcx"), 30) << "the life item is gone";
  EXPECT_GT(RedPixels("ItemsBack.pcx"), 300) << "and back";
}

} // namespace
