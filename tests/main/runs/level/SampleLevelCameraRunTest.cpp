// The built program on the sample level: the level's path camera flies over
// the map's camera dummies and hands the view to a follow camera behind a
// crate that shuttles through the doorway; a script started after the
// level's own samples the follow camera's place and checks it against the
// map: never inside a wall, nothing between the crate and the camera.
#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kCameraChecks[] = R"(import Olvex

Olvex.SetTimeSpeed(4)
state = {"samples": 0, "first": None}

def Sample():
    if Olvex.GetTime() > 60:
        Olvex.Print("CHECK gave up\n")
        Olvex.Exit()
        return
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, Sample, ())
    if Olvex.GetCam(0) != "FollowCam":
        return
    carrier = Olvex.GetEntity("Carrier")
    x, y, z = Olvex.GetEntity("FollowCam").camPos
    # Where the crate was shown when the camera last took its place: its
    # fixed steps since then have moved it on.
    px, py, pz = carrier.NodePos_Crate
    pivot = (px, py + carrier.CamTgt[1], pz)
    free = Olvex.TestSphere(x, y, z, 25, "") is None
    clear = Olvex.TestLine(pivot, (x, y, z), "") is None
    Olvex.Print("CAMERA %.1f %.1f %.1f %d %d %.1f\n" % (x, y, z, free, clear, px))
    state["samples"] += 1
    if state["samples"] == 80:
        Olvex.Print("CHECK rider = %.2f\n" % Olvex.GetEntity("Rider").OffMul)
        Olvex.Exit()

Sample()
)";

struct CameraSample {
  float x, y, z;
  int free, clear;
  float carrierX;
};

TEST(SampleLevelCameraRun, PathEndsThenTheFollowCameraStaysOutOfTheWalls) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  WriteWholeFile(root.File("Scripts/CameraChecks.py"), kCameraChecks);
  const ProcessResult run =
      RunProgram(root.File("bin/Olvex"), {"-FullScreen:0", "-PythonExecute:import CameraChecks"}, root.Path());
  ASSERT_FALSE(run.timedOut) << run.output;
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_NE(run.output.find("Init: the tour flies over 3 camera dummies"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Init: the tour has ended; the view is FollowCam's"), std::string::npos);
  EXPECT_EQ(run.output.find("CHECK gave up"), std::string::npos);
  EXPECT_NE(run.output.find("CHECK rider = 1.00"), std::string::npos) << "the second crate rides the first";

  std::vector<CameraSample> samples;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    CameraSample s;
    if (std::sscanf(line.c_str(), "CAMERA %f %f %f %d %d %f", &s.x, &s.y, &s.z, &s.free, &s.clear, &s.carrierX) == 6)
      samples.push_back(s);
  }
  ASSERT_EQ(samples.size(), 80u) << run.output;
  float leftmost = 2000, rightmost = 0;
  for (const CameraSample& s : samples) {
    SCOPED_TRACE(testing::Message() << "camera at " << s.x << ", " << s.y << ", " << s.z);
    EXPECT_TRUE(s.free) << "the camera touches the map";
    EXPECT_TRUE(s.clear) << "the map stands between the crate and the camera";
    EXPECT_GT(s.x, 0);
    EXPECT_LT(s.x, 2000);
    EXPECT_GT(s.z, 0);
    EXPECT_LT(s.z, 1000);
    EXPECT_GT(s.y, 0);
    leftmost = std::min(leftmost, s.carrierX);
    rightmost = std::max(rightmost, s.carrierX);
  }
  EXPECT_LT(leftmost, 1000) << "the crate was followed in both rooms";
  EXPECT_GT(rightmost, 1000);
}

} // namespace
