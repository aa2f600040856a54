// The built program on the sample level: a still camera looks at the rack of
// electric arcs by the first room's wall, then back from the door at the
// lens flare ahead; then it looks
// into the second room at the temple pool, whose scene lets brown vapour
// rise, and once more after the scene's entity has gone and the vapour has
// cleared.
#include "main/SampleLevelRunFixture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kWatch[] = R"(cam = Olvex.CreateEntity("MapFXWatch", 0, 0, 0, "Cam")
cam.camPos = (450.0, 260.0, 580.0)
cam.camAng = (25, 0, 0)
Olvex.SetCam(0, "MapFXWatch")
state = {"step": 0}

def Step():
    state["step"] += 1
    step = state["step"]
    if 1 <= step <= 6:
        Olvex.ScreenShot("Arcs%d" % step)
    if step == 7:
        cam.camPos = (700.0, 140.0, 500.0)
        cam.camAng = (0, -90, 0)
    if step == 9:
        Olvex.ScreenShot("Flare")
    if step == 10:
        cam.camPos = (1250.0, 140.0, 560.0)
        cam.camAng = (8, 120, 0)
    if 12 <= step <= 14:
        Olvex.ScreenShot("Vapour%d" % (step - 11))
    if step == 15:
        scene = Olvex.GetEntity("TempleScene")
        Olvex.Print("CHECK temple scene = %s\n" % (scene is not None))
        scene.Del()
    if step == 40:
        Olvex.ScreenShot("Cleared")
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, Olvex.Exit, ())
        return
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, Step, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 0.5, Step, ())
)";

class SampleMapFXRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("MapFXWatch", std::string(kStillLevel) + kWatch); }
};

TEST_F(SampleMapFXRun, ArcsAndTheFlareShineInTheFirstRoom) {
  EXPECT_EQ(run_->output.find("it is shown as a plain element"), std::string::npos) << run_->output;
  EXPECT_NE(run_->output.find("SampleMapFX: the temple steams at DM_Element_TempleYakuzzi_00"), std::string::npos);
  // Pale blue bolts and glows over the rack, below the sky and right of the
  // walker.
  int most = 0;
  for (int k = 1; k <= 6; ++k) {
    const std::vector<uint32_t> shot = Shot("Arcs" + std::to_string(k));
    ASSERT_EQ(shot.size(), 640u * 480u);
    int blue = 0;
    for (int y = 60; y < 340; ++y)
      for (int x = 220; x < 460; ++x) {
        const uint32_t c = shot[size_t(y) * 640 + x];
        blue += B(c) > 150 && B(c) > R(c) + 30 && B(c) > G(c) + 20;
      }
    most = std::max(most, blue);
  }
  EXPECT_GT(most, 100) << "arcs over the rack";
  // The flare straight ahead, looking back from the door: a white glare in
  // the middle of the view.
  const std::vector<uint32_t> flare = Shot("Flare");
  ASSERT_EQ(flare.size(), 640u * 480u);
  int white = 0;
  for (int y = 140; y < 260; ++y)
    for (int x = 260; x < 380; ++x) {
      const uint32_t c = flare[size_t(y) * 640 + x];
      white += R(c) > 235 && G(c) > 235 && B(c) > 200;
    }
  EXPECT_GT(white, 300) << "the lens flare";
}

TEST_F(SampleMapFXRun, BrownVapourRisesFromTheTemplePool) {
  EXPECT_EQ(Reported("temple scene"), "True");
  const std::vector<uint32_t> cleared = Shot("Cleared");
  ASSERT_EQ(cleared.size(), 640u * 480u);
  int most = 0;
  for (int k = 1; k <= 3; ++k) {
    const std::vector<uint32_t> shot = Shot("Vapour" + std::to_string(k));
    ASSERT_EQ(shot.size(), cleared.size());
    int vapour = 0;
    // Above the radar and the weapon panel at the bottom (the speech box at
    // the top scrolls blue text, never brown).
    for (size_t i = 0; i < 640u * 370u; ++i) {
      const uint32_t c = shot[i], d = cleared[i];
      const bool changed = std::abs(R(c) - R(d)) + std::abs(G(c) - G(d)) + std::abs(B(c) - B(d)) > 30;
      vapour += changed && R(c) >= G(c) && G(c) >= B(c) && R(c) > B(c) + 12;
    }
    most = std::max(most, vapour);
  }
  EXPECT_GT(most, 500) << "brown vapour over the pool, gone once its scene has ended";
}

} // namespace
