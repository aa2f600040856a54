// The built program on the sample level's traffic: three drones wait and are
// put on the rooms' tracks, one of them in the second room, which the
// camera turns to. A hurt fighter fetches the life item in front of it, and
// ShowNodesAI 1 draws the path graph's points in red.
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

def InSecondRoom():
    # The graph's points of the second room, ahead across it.
    camera = Olvex.GetEntity("TrafficCam")
    camera.camPos = (1150, 200, 100)
    camera.camAng = (0, 0, 0)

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
Olvex.AddScheduledFunc(now + 20.2, InSecondRoom, ())
Olvex.AddScheduledFunc(now + 20.5, Shot, ("Before",))
Olvex.AddScheduledFunc(now + 20.6, ShowGraph, (1,))
Olvex.AddScheduledFunc(now + 20.8, Shot, ("Graph1",))
Olvex.AddScheduledFunc(now + 20.9, ShowGraph, (0,))
# The hurt fighter reaches the item at about 23.5 s: 25 s of game time,
# 750 frames.
Olvex.AddScheduledFunc(now + 25.0, Report, ())
)";

bool Red(uint32_t p) { return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60; }

class SampleTrafficRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("WatchTraffic", kWatchTraffic); }
};

TEST_F(SampleTrafficRun, ADroneIsPutIntoTheSecondRoom) {
  const std::string& out = run_->output;
  const size_t waiting = out.find("SampleTraffic: 3 drones wait in traffic");
  ASSERT_NE(waiting, std::string::npos) << out;
  EXPECT_NE(out.find("CHECK turned = 1"), std::string::npos);
  EXPECT_NE(out.find("appeared in the second room", waiting), std::string::npos) << out.substr(waiting);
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
