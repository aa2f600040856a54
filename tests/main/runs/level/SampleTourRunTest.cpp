// The built program plays the sample level's tour (Scripts/SampleTour.py) on
// the fixed game clock, as a player watches it with
// -PythonExecute:import SampleTour: the menu walked with Down, Down, Enter,
// the ship firing each weapon at the drone, the walker walking, the tower
// talking and the alarm. Each stop logs what it found and leaves a picture;
// each check says what it looks for.
#include "main/SampleLevelRunFixture.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

class SampleTourRun : public SampleLevelRunFixture {
protected:
  static void SetUpTestSuite() { RunWithScript("WatchTour", "import SampleTour\n"); }

  // What stop <n> <name> logged after its colon.
  static std::string Found(int n, const std::string& name) {
    const std::string key = "SampleTour: stop " + std::to_string(n) + " " + name + ": ";
    const size_t at = run_->output.find(key);
    if (at == std::string::npos) return "<no stop " + std::to_string(n) + " " + name + ">";
    const size_t from = at + key.size();
    return run_->output.substr(from, run_->output.find('\n', from) - from);
  }
  static bool Logged(const std::string& text) { return run_->output.find(text) != std::string::npos; }

  // Pixels of the stop's picture inside the box that `match`.
  static int Pixels(const std::string& shot, int left, int top, int right, int bottom, bool (*match)(uint32_t)) {
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = Screenshot(shot, width, height);
    EXPECT_EQ(width, 640) << shot;
    if (width != 640) return 0;
    int count = 0;
    for (int y = top; y < bottom && y < height; ++y)
      for (int x = left; x < right && x < width; ++x) count += match(pixels[size_t(y) * width + x]);
    return count;
  }
  static bool Light(uint32_t c) { return R(c) > 150 && G(c) > 150 && B(c) > 150; }
  // The speech's light blue (174, 229, 251), not the white of a box.
  static bool SpeechBlue(uint32_t c) { return R(c) < 215 && G(c) > 170 && B(c) > 200 && B(c) > R(c) + 30; }
};

// One run for every stop (the tour is the longest program run): each stop's
// checks are a block of their own.
TEST_F(SampleTourRun, EachStopShowsWhatItIsFor) {
  EXPECT_TRUE(Logged("SampleTour: the tour ends after 6 stops: Menu Ship Weapons Walker Talk Alarm")) << run_->output;
  EXPECT_FALSE(Logged("Traceback")) << "a script failed: " << run_->output;
  {
    SCOPED_TRACE("stop 1, the menu: Down, Down, Enter");
    const size_t options = run_->output.find("SampleMenu: focus on Options");
    EXPECT_NE(options, std::string::npos) << "the two Downs reach Options";
    EXPECT_NE(run_->output.find("SampleMenu: Options accepted", options), std::string::npos) << "Enter accepts it";
    EXPECT_FALSE(Logged("SampleMenu: focus on Alarm")) << "no key was taken twice";
    EXPECT_GT(Pixels("Tour1Menu", 60, 20, 400, 220, Light), 300) << "the options page's light text on the left";
  }
  {
    SCOPED_TRACE("stop 2, the ship");
    EXPECT_EQ(Found(2, "Ship").rfind("view ShipCam, ship at 300 500 500", 0), 0u) << Found(2, "Ship");
  }
  {
    SCOPED_TRACE("stop 3, each weapon at the drone");
    std::istringstream lines(run_->output);
    int turn = 0;
    for (std::string line; std::getline(lines, line);) {
      char name[32];
      int weapon = -1, before = 0, after = 0;
      if (std::sscanf(line.c_str(), "SampleTour: fired %31s (weapon %d), drone life %d -> %d", name, &weapon, &before,
                      &after) != 4)
        continue;
      EXPECT_EQ(weapon, turn) << "the ship's active weapon while firing the " << name;
      EXPECT_LT(after, before) << "the drone lost life to the " << name;
      EXPECT_GT(after, 0) << "the drone still stands after the " << name;
      ++turn;
    }
    EXPECT_EQ(turn, 7) << "one volley per weapon";
  }
  {
    SCOPED_TRACE("stop 4, the walker");
    const std::string found = Found(4, "Walker");
    float walked = 0, above = 0;
    ASSERT_EQ(std::sscanf(found.c_str(), "view PlayerCam, walked %f, %f above the floor", &walked, &above), 2) << found;
    EXPECT_GT(walked, 100) << "W walked the player forward";
    EXPECT_NEAR(above, 95, 10) << "standing on the floor";
  }
  {
    SCOPED_TRACE("stop 5, the tower talks");
    EXPECT_GT(Pixels("Tour5Talk", 150, 25, 490, 125, SpeechBlue), 150)
        << "the speech's light blue text in its box at the top of the view";
    EXPECT_LT(Pixels("Tour5Talk", 150, 370, 490, 480, SpeechBlue), 20)
        << "none of the speech at the bottom, where the ship's engines show";
  }
  {
    SCOPED_TRACE("stop 6, the alarm");
    EXPECT_EQ(Found(6, "Alarm").rfind("alarm 1", 0), 0u) << Found(6, "Alarm");
    EXPECT_TRUE(Logged("SampleLogic: the alarm is on")) << "the level's alarm callback ran";
  }
}

} // namespace
