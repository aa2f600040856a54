// The built program opens the sample level on its menu; a check script moves
// the focus to the second button, photographs the marker on it, accepts
// "Start", photographs the screen gone black and presses Escape, which
// brings the menu back.
#include "SampleLevelRunFixture.h"
#include "support/ImageFiles.h"
#include "support/XServer.h"

#include <vector>

namespace {

const char kMenuShots[] = R"(import OInput
import Olvex
import OScorer
import SampleMenu

def Shot(name, then, delay):
    Olvex.ScreenShot(name)
    Olvex.AddScheduledFunc(Olvex.GetTime() + delay, then, ())

def Start():
    SampleMenu.OnAccept(0, "Start")
    Olvex.AddScheduledFunc(Olvex.GetTime() + 1.5, Shot, ("Black", Escape, 0.3))

def Escape():
    # The player's Escape on the black screen brings the menu back.
    OInput.PressKey("ESCAPE", 1)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.2, Back, ())

def Back():
    OInput.PressKey("ESCAPE", 0)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 1.5, Shot, ("Back", Olvex.Exit, 0.3))

SampleMenu.Show()
OScorer.SetDefault(0, "Options")
Olvex.AddScheduledFunc(Olvex.GetTime() + 1.0, Shot, ("Menu", Start, 0.2))
)";

class SampleMenuRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("MenuShots", kMenuShots); }

  static std::vector<uint32_t> Shot(const char* name) {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = DecodePcx(ReadWholeFile(root_->File(std::string(name) + ".pcx")), width, height);
    EXPECT_EQ(width, 640);
    return pixels;
  }
};

// Pixels of the marker's pale blue in a strip left of a button's box.
int MarkerPixels(const std::vector<uint32_t>& shot, int left, int right, int top, int bottom) {
  int count = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const uint32_t c = shot[size_t(y) * 640 + x];
      if ((c & 0xFF) > 200 && ((c >> 8) & 0xFF) > 170 && ((c >> 16) & 0xFF) > 120) ++count;
    }
  return count;
}

TEST_F(SampleMenuRun, TheMarkerGoesToTheFocusedButtonAndStartEndsBlack) {
  const std::string log = ReadWholeFile(root_->File("log.html"));
  EXPECT_NE(log.find("SampleMenu: focus on Options"), std::string::npos);
  EXPECT_NE(log.find("SampleMenu: Start accepted"), std::string::npos);
  const std::vector<uint32_t> menu = Shot("Menu");
  ASSERT_EQ(menu.size(), 640u * 480u);
  // "Options" (second row, y 250 to 270) has the marker's corners outside
  // its left edge; "Start" (y 200 to 220) has none.
  EXPECT_GT(MarkerPixels(menu, 270, 279, 244, 276), 5);
  EXPECT_EQ(MarkerPixels(menu, 270, 289, 194, 226), 0);
  const std::vector<uint32_t> black = Shot("Black");
  ASSERT_EQ(black.size(), 640u * 480u);
  int lit = 0;
  for (uint32_t c : black) lit += (c & 0xFFFFFF) != 0;
  EXPECT_EQ(lit, 0);
  // Escape: the menu is shown again and the screen is no longer black.
  const size_t accepted = log.find("SampleMenu: Start accepted");
  EXPECT_NE(log.find("SampleMenu: the menu is shown", accepted), std::string::npos) << "Escape brings the menu back";
  const std::vector<uint32_t> back = Shot("Back");
  ASSERT_EQ(back.size(), 640u * 480u);
  int shown = 0;
  for (uint32_t c : back) shown += (c & 0xFFFFFF) != 0;
  EXPECT_GT(shown, 640 * 480 / 2) << "the screen stays black after Escape";
}

TEST(SampleMenuDefaultRun, TheDefaultLevelOpensOnTheMenu) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  ProcessResult run = RunProgram(root.File("bin/Olvex"), {"-FullScreen:0"}, root.Path(), kProgramOutput,
                                 "SampleMenu: the menu is shown");
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_NE(run.output.find("SampleMenu: the menu is shown"), std::string::npos) << run.output;
}

// A player's keys, pressed in the game's window: the first Down focuses the
// first button, the next moves to "Options", Enter accepts it. Down is
// pressed once at a time until the focus reaches "Options", so that a press
// made before the menu takes keys is simply made again.
TEST(SampleMenuKeysRun, DownDownEnterAcceptsTheSecondButton) {
  ScopedXServer display;
  ASSERT_TRUE(display.Running()) << "Xvfb is needed (scripts/setup.sh installs it)";
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  bool pressed = true;
  int downs = 0;
  ProcessResult run = RunProgramActingUntil(
      root.File("bin/Olvex"), {"-FullScreen:0"}, root.Path(), display.WindowEnvironment(),
      "SampleMenu: the menu is shown",
      [&](const std::string& output) {
        const bool onOptions = output.find("SampleMenu: focus on Options") != std::string::npos;
        if (!onOptions && downs == 6) return true;
        ++downs;
        // Each key is held across several frames of a slow run, below the
        // menu's own repeat delay.
        pressed = pressed && display.PressKeys("Olvex", {onOptions ? "Return" : "Down"}, 0.6, 1.0);
        return onOptions || !pressed;
      },
      " accepted");
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_TRUE(pressed) << "xdotool is needed (scripts/setup.sh installs it)";
  const size_t focus = run.output.find("SampleMenu: focus on Options");
  ASSERT_NE(focus, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("SampleMenu: Options accepted", focus), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("SampleMenu: focus on Alarm"), std::string::npos) << run.output;
}

} // namespace
