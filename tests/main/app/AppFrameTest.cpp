/*
 * Drives the application's frame timing without a real clock or world. A test sets the clock,
 * calls Frame and reads back the world steps and drawings it caused. Frame works from the time
 * since the last one, so on a fresh app, whose clock starts at 0, the new clock value is the
 * frame's length.
 */
#include "game/main/App.h"
#include "game/main/AppGVars.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// An application with a clock the test sets, that records its world steps
// and drawings instead of running the subsystems.
class FrameApp : public CApp {
public:
  FrameApp() : CApp("") { levelChangePending = false; }
  double GetClock() override { return now; }
  void ShowConsole(bool) override {}
  void ConsolePrint(const char*, unsigned) override {}
  void StepWorld(float dt) override { steps.push_back(dt); }
  void Draw() override { ++draws; }

  double now = 0;
  std::vector<float> steps;
  int draws = 0;
};

struct StepCase {
  double frame;
  int disableSkipSlot;
  std::vector<float> steps;
};

TEST(AppFrame, LongFramesAreSlicedOrCut) {
  // A frame of 0.35 s is cut to one step of 0.1 with the setting at 0, and split into 0.1 + 0.1 +
  // 0.1 + 0.05 at 1.
  const StepCase cases[] = {
      {0.35, 0, {0.1f}},
      {0.35, 1, {0.1f, 0.1f, 0.1f, 0.05f}},
      {0.1, 0, {0.1f}},
      {0.05, 1, {0.05f}},
  };
  for (const StepCase& c : cases) {
    FrameApp app;
    gvDisableSkipSlot = c.disableSkipSlot;
    app.now = c.frame;
    EXPECT_TRUE(app.Frame());
    ASSERT_EQ(app.steps.size(), c.steps.size()) << c.frame << " skip " << c.disableSkipSlot;
    for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_NEAR(app.steps[i], c.steps[i], 1e-5f);
    gvDisableSkipSlot = 0;
  }
}

TEST(AppFrame, InactiveOrTinyFramesStandStill) {
  FrameApp app;
  app.SetActive(false);
  app.now = 1.0;
  EXPECT_FALSE(app.Frame());
  EXPECT_TRUE(app.steps.empty());
  EXPECT_EQ(app.GetGameTime(), 0.0);
  app.SetActive(true);
  // The app became active again at 1.0, so this frame lasts 5e-7 s, not a second.
  app.now = 1.0 + 5e-7;
  EXPECT_FALSE(app.Frame()) << "the paused time is not caught up and tiny steps are skipped";
  app.now = 1.05;
  EXPECT_TRUE(app.Frame());
  ASSERT_EQ(app.steps.size(), 1u);
  EXPECT_NEAR(app.steps[0], 0.05f, 1e-5f);
}

TEST(AppFrame, FrameAfterALoadIsNotDrawn) {
  FrameApp app;
  // The test clears this once; the second Frame draws without further help.
  gvDrawNextFrame = 0;
  app.now = 0.02;
  app.Frame();
  EXPECT_EQ(app.draws, 0);
  app.now = 0.04;
  app.Frame();
  EXPECT_EQ(app.draws, 1);
}

} // namespace
