// The built program on the sample level: the AI drone takes its order a
// while after the level starts and flies from the first room through the
// doorway into the second, where it arrives; a camera in the first room sees
// it leave.
#include "main/SampleLevelRunFixture.h"
#include "support/ImageFiles.h"

#include <string>
#include <vector>

namespace {

const char kWatchDrone[] = R"(import Olvex

def Shot(name):
    Olvex.ScreenShot(name)

def Report():
    x, y, z = Olvex.GetEntity("AIDrone").Pos
    Olvex.Print("CHECK drone = %.0f %.0f %.0f\n" % (x, y, z))
    Olvex.Exit()

camera = Olvex.CreateEntity("DroneCam", 0, 0, 0, "Cam")
camera.camPos = (100, 150, 300)
camera.camAng = (0, 90, 0)
Olvex.SetCam(0, "DroneCam")
now = Olvex.GetTime()
Olvex.AddScheduledFunc(now + 14.25, Shot, ("Leaving",))
Olvex.AddScheduledFunc(now + 14.5, Shot, ("Left",))
Olvex.AddScheduledFunc(now + 18.0, Report, ())
)";

size_t PixelsChanged(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

class SampleVehicleAIRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("WatchDrone", kWatchDrone); }
  static std::vector<uint32_t> Screenshot(const char* name) {
    int width = 0, height = 0;
    return DecodePcx(ReadWholeFile(root_->File(name)), width, height);
  }
};

TEST_F(SampleVehicleAIRun, TheDroneFliesThroughTheDoorwayIntoTheFarRoom) {
  EXPECT_NE(run_->output.find("SampleVehicleAI: AIDrone reached the far room"), std::string::npos) << run_->output;
  EXPECT_NE(run_->output.find("AIFighter fights AIFighterTarget"), std::string::npos);
  EXPECT_NE(run_->output.find("TRAFICO CORRECTO"), std::string::npos) << "the level's track is clear of the map";
  const std::vector<uint32_t> leaving = Screenshot("Leaving.pcx"), left = Screenshot("Left.pcx");
  ASSERT_FALSE(leaving.empty());
  ASSERT_EQ(leaving.size(), left.size());
  EXPECT_GT(PixelsChanged(leaving, left), leaving.size() / 100) << "the drone moved in the camera's view";
}

} // namespace
