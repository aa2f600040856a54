// The built program on the sample level, in a window of its own: the level's
// walking player, made the view, walks while a player holds the forward key;
// a script started after the level's own samples where it is and takes a
// picture before and after. The player moves, stays on the floor inside the
// rooms and the two pictures differ.
#include "main/SampleLevelRunFixture.h"
#include "support/ImageFiles.h"
#include "support/Numbered.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kWalk[] = R"(import OInput
import Olvex

# The player's keys drive the walking character through the Walk actions.
OInput.SetActionSet("Walk")
Olvex.SetCam(0, "PlayerCam")
state = {"samples": 0}

def Sample():
    x, y, z = Olvex.GetEntity("Player").Pos
    Olvex.Print("WALKER %.1f %.1f %.1f at %.2f\n" % (x, y, z, Olvex.GetTime()))
    state["samples"] += 1
    if state["samples"] == 1:
        Olvex.ScreenShot("WalkA")
        Olvex.Print("WALKER READY\n")
    if state["samples"] == 60:
        Olvex.ScreenShot("WalkB")
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Olvex.Exit, ())
        return
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.05, Sample, ())

Olvex.AddScheduledFunc(Olvex.GetTime() + 0.3, Sample, ())
)";

class SampleWalkerRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunHoldingKeys("WalkAround", kWalk, {"w"}, "WALKER READY"); }
};

TEST_F(SampleWalkerRun, ForwardWalksThePlayerAndTheViewFollows) {
  EXPECT_NE(run_->output.find("SampleWalker: Player stands on DM_Start 95 above the floor"), std::string::npos)
      << run_->output;
  EXPECT_TRUE(keysHeld_) << "Xvfb and xdotool are needed (scripts/setup.sh installs them)";
  std::vector<std::vector<float>> samples;
  std::istringstream lines(run_->output);
  for (std::string line; std::getline(lines, line);) {
    float x, y, z, t;
    if (std::sscanf(line.c_str(), "WALKER %f %f %f at %f", &x, &y, &z, &t) == 4) samples.push_back({x, y, z, t});
  }
  ASSERT_EQ(samples.size(), 60u) << run_->output;
  for (const std::vector<float>& s : samples) {
    SCOPED_TRACE(testing::Message() << "player at " << s[0] << ", " << s[1] << ", " << s[2]);
    // On the floor of the rooms (0..2000 along x, 0..1000 along z).
    EXPECT_NEAR(s[1], 95, 2);
    EXPECT_GT(s[0], 0);
    EXPECT_LT(s[0], 2000);
    EXPECT_GT(s[2], 0);
    EXPECT_LT(s[2], 1000);
  }
  const float travelled = std::hypot(samples.back()[0] - samples.front()[0], samples.back()[2] - samples.front()[2]);
  std::string track;
  for (const std::vector<float>& s : samples) track += Numbered(" ", int(s[0])) + "," + std::to_string(int(s[2])) + "@" + std::to_string(s[3]);
  EXPECT_GT(travelled, 150) << "the player walks:" << track;
  EXPECT_GT(samples.back()[0], samples.front()[0]) << "towards the doorway it faces";
  int width = 0, height = 0;
  const std::vector<uint32_t> a = DecodePcx(ReadWholeFile(root_->File("WalkA.pcx")), width, height);
  const std::vector<uint32_t> b = DecodePcx(ReadWholeFile(root_->File("WalkB.pcx")), width, height);
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  size_t different = 0;
  for (size_t i = 0; i < a.size(); ++i) different += a[i] != b[i];
  EXPECT_GT(different, a.size() / 20) << "the view follows the player";
}

} // namespace
