// The built program on the sample data with the self-tests of its render
// targets forced, against a run without the scene target: both tests pass on
// this device, and the bloom changes the first picture around the lamp only.
#include "support/ImageFiles.h"
#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

int Brightness(uint32_t p) { return int(p >> 16 & 0xFF) + int(p >> 8 & 0xFF) + int(p & 0xFF); }

TEST(SampleLevelEffects, SelfTestsPassAndTheLampAloneBlooms) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  // The view faces the lamp on the far wall of the second room, close by.
  const std::string shot = "-PythonExecute:import Olvex;c=Olvex.CreateEntity('LampView',1850,200,500,'Cam');"
                           "c.camPos=(1850,200,500);c.camAng=(0,90,0);Olvex.SetCam(0,'LampView');"
                           "Olvex.AddScheduledFunc(0,Olvex.ScreenShot,('view',));"
                           "Olvex.AddScheduledFunc(0.2,Olvex.Exit,())";
  // The settings come from the configuration file. The motion trail starts
  // from black: it stays off for the comparison; so does the bright sky,
  // which blooms too.
  WriteWholeFile(root.File("Olvex.cfg"), "## Begin\n\nR_SceneRTarget = 3\nR_SceneDuDvRTarget = 3\n"
                                         "R_SceneMotionBlurRTarget = 0\nRenderSky = 0\n\n## End");
  ProcessResult run =
      RunProgram(root.File("bin/Olvex"), {"-FullScreen:0", "-debug:3", shot}, root.Path());
  ASSERT_FALSE(run.timedOut) << run.output;
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  const std::string log = ReadWholeFile(root.File("log.html"));
  EXPECT_NE(log.find("WARN: Checking RenderTarget Caps. Result: 1"), std::string::npos) << log;
  EXPECT_NE(log.find("WARN: Checking DuDv Caps. Result: 1"), std::string::npos) << log;
  // The read-back images of both tests.
  for (const char* name : {"Shot0000.pcx", "Shot0001.pcx"}) {
    int width = 0, height = 0;
    DecodePcx(ReadWholeFile(root.File(name)), width, height);
    EXPECT_EQ(width, 256) << name;
    EXPECT_EQ(height, 256) << name;
  }
  int width = 0, height = 0;
  const std::vector<uint32_t> bloom = DecodePcx(ReadWholeFile(root.File("view.pcx")), width, height);
  ASSERT_EQ(std::rename(root.File("view.pcx").c_str(), root.File("bloom.pcx").c_str()), 0);

  WriteWholeFile(root.File("Olvex.cfg"), "## Begin\n\nR_SceneRTarget = 0\nRenderSky = 0\n\n## End");
  run = RunProgram(root.File("bin/Olvex"), {"-FullScreen:0", shot}, root.Path());
  ASSERT_FALSE(run.timedOut) << run.output;
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  int plainWidth = 0, plainHeight = 0;
  const std::vector<uint32_t> plain = DecodePcx(ReadWholeFile(root.File("view.pcx")), plainWidth, plainHeight);
  ASSERT_EQ(plainWidth, width);
  ASSERT_EQ(plainHeight, height);
  ASSERT_EQ(plain.size(), size_t(width) * height);

  // The lamp: the brightest pixels of the plain picture.
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (Brightness(plain[size_t(y) * width + x]) > 600) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "the lamp is in view";
  int changed = 0, far = 0;
  constexpr int kReach = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = size_t(y) * width + x;
      if (bloom[i] == plain[i]) continue;
      ++changed;
      far += x < left - kReach || x > right + kReach || y < top - kReach || y > bottom + kReach;
    }
  EXPECT_GT(changed, 20) << "the lamp glows";
  EXPECT_EQ(far, 0) << "nothing else glows (lamp " << left << "," << top << " - " << right << "," << bottom << ")";
}

} // namespace
