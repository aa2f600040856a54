// The built program on the sample level: the sputnik's target ship blows
// apart when it dies. A fixed view looks at it across the flight hall; a
// screenshot a moment before its death shows no blast, one 0.2 s after its
// OnDeath shows the blast's flash where it was.
#include "main/SampleLevelRunFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kShots[] = R"(import Olvex
import SampleShipFX

def Died(entity, attacker):
    SampleShipFX.TargetDestroyed(entity, attacker)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, Shot, ("After", Olvex.Exit))

def Shot(name, then):
    Olvex.ScreenShot(name)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, then, ())

def Destroy():
    Olvex.GetEntity(SampleShipFX.TARGET).Life = 0

def Prepare():
    # The target built, hit and burnt out: it dies once the first shot is taken.
    target = Olvex.GetEntity(SampleShipFX.TARGET)
    target.FireRemainTime = 0
    target.OnDeath = "EffectShots.Died"
    Shot("Before", Destroy)

Olvex.DeleteScheduledFuncs("SampleShipFX")
x, y, z = SampleShipFX.TARGET_AT
camera = Olvex.CreateEntity("ShotCam", x, y, z + 1500, "Cam")
camera.camPos = (x, y, z + 1500)
camera.camAng = (0, 180, 0)
Olvex.SetCam(0, camera.Name)
Olvex.AddScheduledFunc(Olvex.GetTime() + 4.0, Prepare, ())
)";

// The bright white to orange pixels of a shot where the target went down: below the
// hall's horizon (the buoy at its far end lies on it), above the hint box,
// around the middle.
int FlashPixels(const std::vector<uint32_t>& image, int width, int height) {
  int n = 0;
  for (int y = height / 2 + 15; y < 375; ++y)
    for (int x = width / 4; x < 3 * width / 4; ++x) {
      const uint32_t c = image[size_t(y) * size_t(width) + size_t(x)];
      const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
      n += r > 200 && g > 120 && r >= b;
    }
  return n;
}

class SampleShipFXRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("EffectShots", kShots, {"-debug:3"}); }
};

TEST_F(SampleShipFXRun, TheTargetsBlastFlashesWhereItDied) {
  int width = 0, height = 0;
  const std::vector<uint32_t> before = Screenshot("Before", width, height);
  const std::vector<uint32_t> after = Screenshot("After", width, height);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  const int flashBefore = FlashPixels(before, width, height), flashAfter = FlashPixels(after, width, height);
  EXPECT_LT(flashBefore, 50) << "no blast before the death";
  EXPECT_GT(flashAfter, 1000) << "the blast's flash at the target's place";
  const std::string log = ReadWholeFile(root_->File("log.html"));
  EXPECT_NE(log.find("SampleShipFX: SputnikTarget blew up"), std::string::npos) << log;
}

} // namespace
