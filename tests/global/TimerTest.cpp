/*
 * Checks a clock that advances real time by the given step and game time by the step times the
 * speed. A speed can be set at once or faded to a target; each update first takes its step at the
 * old speed and then moves the fade on.
 */
#include "game/global/Timer.h"
#include "support/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(GameClock, StepsScaleWithTheSpeed) {
  cTimer fresh;
  fresh.Update(0.05f);
  EXPECT_FLOAT_EQ(fresh.GetRealTime(), 0.05f);
  EXPECT_FLOAT_EQ(fresh.GetTime(), 0.05f);
  EXPECT_FLOAT_EQ(fresh.GetDeltaTime(), 0.05f);

  cTimer half;
  half.SetSpeed(0.5f);
  for (int i = 0; i < 3; ++i) half.Update(0.1f);
  EXPECT_NEAR(half.GetTime(), 0.15f, 1e-6f);

  cTimer stopped;
  stopped.SetSpeed(0.0f);
  stopped.Update(1.0f);
  EXPECT_EQ(stopped.GetTime(), 0.0f);
}

TEST(GameClock, FadeMovesTheSpeedLinearlyInScaledTime) {
  cTimer t;
  t.SetTargetSpeed(0.2f);
  t.SetSpeedFadeTime(1.0f);
  t.Update(0.5f);
  EXPECT_FLOAT_EQ(t.GetRemainingFadeTime(), 0.5f);
  EXPECT_FLOAT_EQ(t.GetSpeed(), 0.6f);
  // The step is 0.5 * 0.6 = 0.3, and the fade runs in scaled time too, so 0.5 - 0.3 = 0.2 of it
  // remains.
  t.Update(0.5f);
  EXPECT_FLOAT_EQ(t.GetDeltaTime(), 0.3f) << "the step uses the speed from before the update";
  // The fade ends once the remaining time drops below zero; the end speed
  // applies from the next step on.
  t.Update(1.0f);
  EXPECT_EQ(t.GetRemainingFadeTime(), 0.0f);
  EXPECT_FLOAT_EQ(t.GetSpeed(), 0.2f);
}

// The target alone changes nothing: without a fade length the speed stays at 1.
TEST(GameClock, FadeOfLengthZeroStartsNothing) {
  cTimer t;
  t.SetTargetSpeed(3.0f);
  t.SetSpeedFadeTime(0.0f);
  t.Update(0.1f);
  EXPECT_EQ(t.GetSpeed(), 1.0f);
}

TEST(GameClock, SpeedsThatAreNoSpeedAreRefused) {
  LogCapture log;
  cTimer t;
  t.SetSpeed(2.0f);
  for (float bad : {-1.0f, NAN, INFINITY}) t.SetSpeed(bad);
  EXPECT_EQ(t.GetSpeed(), 2.0f);
  EXPECT_TRUE(log.Contains("ERROR: clock speed -1 refused: the speed stays 2"));
}

} // namespace
