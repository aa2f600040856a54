// The built program on the sample level's traffic: drones wait while the
// camera looks away from the doorway; when it turns to the second room a
// drone is put there. A hurt fighter fetches the life item in front of it,
// and ShowNodesAI 1 draws the path graph's points in red.
#include "main/SampleLevelRunFixture.h"

#include <string>
#include <vector>

namespace {

const char kWatchTraffic[] = R"(import Olvex

def Shot(name):
    Olvex.ScreenShot(name)

def Turn():
    Olvex.GetEntity("TrafficCam").camAng = (0, 90, 0)
    Olvex.Print("CHECK turned = 1\n")

def ShowGraph(mode):
    Olvex.Set("ShowNodesAI", mode)

def Report():
    Olvex.Exit()

camera = Olvex.CreateEntity("TrafficCam", 0, 0, 0, "Cam")
camera.camPos = (500, 150, 500)
camera.camAng = (0, -90, 0)
Olvex.SetCam(0, "TrafficCam")
now = Olvex.GetTime()
Olvex.AddScheduledFunc(now + 19.0, Turn, ())
Olvex.AddScheduledFunc(now + 20.0, Shot, ("Turned",))
Olvex.AddScheduledFunc(now + 20.5, Shot, ("Before",))
Olvex.AddScheduledFunc(now + 20.6, ShowGraph, (1,))
Olvex.AddScheduledFunc(now + 20.8, Shot, ("Graph1",))
Olvex.AddScheduledFunc(now + 20.9, ShowGraph, (0,))
Olvex.AddScheduledFunc(now + 21.5, Report, ())
)";

bool Red(uint32_t p) { return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60; }

class SampleTrafficRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("WatchTraffic", kWatchTraffic); }
};

TEST_F(SampleTrafficRun, TheTurningCameraBringsADroneIntoTheSecondRoom) {
  const std::string& out = run_->output;
  EXPECT_NE(out.find("SampleTraffic: 3 drones wait in traffic"), std::string::npos) << out;
  const size_t turned = out.find("CHECK turned = 1");
  ASSERT_NE(turned, std::string::npos) << out;
  EXPECT_NE(out.find("appeared in the second room", turned), std::string::npos) << out.substr(turned);
  int width = 0, height = 0;
  EXPECT_FALSE(Screenshot("Turned", width, height).empty());
  EXPECT_EQ(width, 640);
}

TEST_F(SampleTrafficRun, AHurtFighterFetchesTheLifeItem) {
  EXPECT_NE(run_->output.find("SampleTraffic: AIHooker, hurt, heads for TrafficLife"), std::string::npos);
  EXPECT_NE(run_->output.find("SampleItems: AIHooker took a life item"), std::string::npos) << run_->output;
}

TEST_F(SampleTrafficRun, ShowNodesAIOneDrawsTheGraphInRed) {
  EXPECT_GT(MostNewPixels("Graph", 1, Red), 20);
}

} // namespace
