// The built program shows the sample level's widgets: a check script
// photographs the neon logo on the title menu, then the options page and its
// hangar ship a second later; keys pressed in the game's window type a pilot
// name into the page's name field, and the log shows it.
#include "SampleLevelRunFixture.h"
#include "support/ImageFiles.h"
#include "support/XServer.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

const char kWidgetShots[] = R"(import Olvex
import SampleMenu
import SampleWidgets

def Shot(name, then, delay):
    Olvex.ScreenShot(name)
    Olvex.AddScheduledFunc(Olvex.GetTime() + delay, then, ())

def Options():
    SampleWidgets.ShowOptions()
    Olvex.AddScheduledFunc(Olvex.GetTime() + 1.5, Shot, ("Options", Turned, 1.0))

def Turned():
    Shot("Turned", Olvex.Exit, 0.3)

SampleMenu.Show()
Olvex.AddScheduledFunc(Olvex.GetTime() + 1.5, Shot, ("Title", Options, 0.2))
)";

class SampleWidgetsRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("WidgetShots", kWidgetShots); }

  static std::vector<uint32_t> Shot(const char* name) {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = DecodePcx(ReadWholeFile(root_->File(std::string(name) + ".pcx")), width, height);
    EXPECT_EQ(width, 640);
    return pixels;
  }
};

// Pixels in a rectangle that pass a colour test.
template <typename Test>
int Count(const std::vector<uint32_t>& shot, int left, int top, int right, int bottom, Test test) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const uint32_t c = shot[size_t(y) * 640 + x];
      n += test(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)) ? 1 : 0;
    }
  return n;
}

TEST_F(SampleWidgetsRun, TheLogoTheOptionsPageAndTheTurningHangarShipShow) {
  const std::vector<uint32_t> title = Shot("Title");
  const std::vector<uint32_t> options = Shot("Options");
  const std::vector<uint32_t> turned = Shot("Turned");
  ASSERT_EQ(title.size(), 640u * 480u);
  ASSERT_EQ(options.size(), 640u * 480u);
  ASSERT_EQ(turned.size(), 640u * 480u);
  // The logo's pink neon frame and tubes above the buttons.
  EXPECT_GT(Count(title, 0, 0, 640, 190, [](int r, int g, int b) { return r > 200 && g < 140 && b > 150; }), 300);
  // The options page: the full green fuel gauge and the tab frame's pale rim.
  EXPECT_GT(Count(options, 126, 236, 286, 248, [](int r, int g, int b) { return g > 180 && r < 150 && b < 170; }),
            500);
  EXPECT_GT(Count(options, 20, 20, 620, 460, [](int r, int g, int b) { return r > 150 && g > 190 && b > 230; }),
            1000);
  // The ship in the hangar's rectangle turns between the two shots.
  int changed = 0;
  for (int y = 275; y < 415; ++y)
    for (int x = 125; x < 370; ++x) changed += options[size_t(y) * 640 + x] != turned[size_t(y) * 640 + x];
  EXPECT_GT(changed, 100);
  EXPECT_NE(run_->output.find("SampleWidgets: the options are shown"), std::string::npos);
}

// The cue comes a second of game time after the page is shown, when it
// surely takes keys.
const char kOptionsPage[] = R"(import Olvex
import SampleWidgets
SampleWidgets.ShowOptions()
Olvex.AddScheduledFunc(Olvex.GetTime() + 1.0, Olvex.Print, ("OPTIONS READY\n",))
)";

// What the input line read last, as the page logs it ("" before any).
std::string LastLine(const std::string& output) {
  const std::string key = "SampleWidgets: the line reads '";
  const size_t at = output.rfind(key);
  if (at == std::string::npos) return "";
  const size_t from = at + key.size();
  return output.substr(from, output.find('\'', from) - from);
}

// Enter starts the edit of the focused name field, the letters type on, and
// Enter ends it. Each key waits until the page has logged what the one
// before did to the line, however slowly its frames come, and is chosen from
// what the line reads, so that a key the page took wrongly is made good. On
// a crowded machine the display now and then loses a key: one that nothing
// answers for half a minute is chosen and pressed again.
TEST(SampleWidgetsKeysRun, TypedKeysNameThePilot) {
  ScopedXServer display;
  ASSERT_TRUE(display.Running()) << "Xvfb is needed (scripts/setup.sh installs it)";
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  WriteWholeFile(root.File("Scripts/OptionsPage.py"), kOptionsPage);
  const std::string wanted = "Nobodyace";
  bool pressed = true;
  int keys = 0;
  size_t seen = 0; // how much of the output had been logged at the last key
  auto pressedAt = std::chrono::steady_clock::now();
  const auto unanswered = [&] { return std::chrono::steady_clock::now() - pressedAt > std::chrono::seconds(30); };
  ProcessResult run = RunProgramActingUntil(
      root.File("bin/Olvex"), {"-FullScreen:0", "-PythonExecute:import OptionsPage"}, root.Path(),
      display.WindowEnvironment(), "OPTIONS READY",
      [&](const std::string& output) {
        if (output.find("pilot name is") != std::string::npos || keys == 30) return true;
        if (keys > 0 && output.find("SampleWidgets: the line reads", seen) == std::string::npos && !unanswered())
          return false;
        seen = output.size();
        ++keys;
        const std::string line = LastLine(output);
        std::string key = "Return";
        if (line.size() >= 6 && line.size() < wanted.size() && wanted.compare(0, line.size(), line) == 0)
          key = wanted.substr(line.size(), 1);
        else if (line.rfind("Nobody", 0) == 0 && line != wanted)
          key = "BackSpace";
        pressed = pressed && display.PressKeys("Olvex", {key}, 0.3, 0.6);
        pressedAt = std::chrono::steady_clock::now();
        return !pressed;
      },
      "pilot name is");
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_TRUE(pressed) << "xdotool is needed (scripts/setup.sh installs it)";
  EXPECT_NE(run.output.find("SampleWidgets: pilot name is 'Nobodyace'"), std::string::npos) << run.output;
}

} // namespace
