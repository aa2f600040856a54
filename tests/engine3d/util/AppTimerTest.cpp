/*
 * Checks the application timer, the fixed frame step and the profiling counters on a clock that
 * the tests control. The fixture installs a fake machine through set_timer_clock, and that
 * machine's static fields are the shared state the tests steer. Time must tick by itself while the
 * timer measures its counter, because its busy waits would otherwise not end. After that the tests
 * stop the ticking and push time forward by exact amounts. The last test does without the fake and
 * runs the timer on the fixed clock.
 */
#include "game/engine3d/util/AppTimer.h"
#include "support/ScopedFixedClock.h"

#include <gtest/gtest.h>

namespace {

// A machine whose counter ticks once per microsecond and whose time-stamp
// counter runs at 3 MHz. Its millisecond timer moves time on by 1 ms per
// reading while `ticking` is set, so busy waits end.
struct FakeMachine {
  static inline int64_t micros = 0;
  static inline int64_t reportedFrequency = 1000000;
  static inline bool ticking = true;

  static bool PerfFrequency(int64_t& f) {
    f = reportedFrequency;
    return true;
  }
  static int64_t PerfCounter() { return micros; }
  static uint32_t TickMs() {
    if (ticking) micros += 1000;
    return static_cast<uint32_t>(micros / 1000);
  }
  static uint64_t TimeStamp() { return static_cast<uint64_t>(micros) * 3; }
};

const TimerClock kFakeClock = {FakeMachine::PerfFrequency, FakeMachine::PerfCounter, FakeMachine::TickMs,
                               FakeMachine::TimeStamp};

class AppTimerTest : public ::testing::Test {
protected:
  // The fake's fields are static and keep their values between tests, so they are put back before
  // the clock is installed. Starting at 5 s rather than 0 keeps absolute time distinguishable from
  // application time.
  void SetUp() override {
    FakeMachine::micros = 5000000;
    FakeMachine::reportedFrequency = 1000000;
    FakeMachine::ticking = true;
    set_timer_clock(&kFakeClock);
  }
  void TearDown() override { set_timer_clock(nullptr); }

  // Settles the counter decision, then lets time move only when told.
  void Decide() {
    // The frequency query has to come first, while readings of the millisecond timer still move
    // time on. The reset then makes this moment the zero of application time.
    int64_t frequency;
    get_perf_frequency(&frequency);
    app_timer(TIMER_RESET);
    FakeMachine::ticking = false;
  }
  static void Pass(double seconds) { FakeMachine::micros += static_cast<int64_t>(seconds * 1e6); }
};

} // namespace

TEST_F(AppTimerTest, CalibratedCounterGivesElapsedAndApplicationTime) {
  Decide();
  int64_t frequency = 0;
  EXPECT_TRUE(get_perf_frequency(&frequency));
  EXPECT_EQ(frequency, 1000000);
  Pass(0.5);
  EXPECT_NEAR(app_timer(TIMER_GETELAPSEDTIME), 0.5, 1e-9);
  EXPECT_NEAR(app_timer(TIMER_GETAPPTIME), 0.5, 1e-9);
  Pass(0.25);
  // Elapsed time counts from the previous elapsed query, so this gives 0.25, while application
  // time would give 0.75 since the reset.
  EXPECT_NEAR(app_timer(TIMER_GETELAPSEDTIME), 0.25, 1e-9);
  EXPECT_NEAR(app_timer(TIMER_GETABSOLUTETIME), FakeMachine::micros / 1e6, 1e-9);
  // Commands outside the known range answer -1.0 on either side.
  EXPECT_EQ(app_timer(7), -1.0);
  EXPECT_EQ(app_timer(-1), -1.0);
}

TEST_F(AppTimerTest, StopFreezesAdvanceStepsAndStartStaysContinuous) {
  Decide();
  Pass(1.0);
  app_timer(TIMER_STOP);
  Pass(2.0);
  // Stopping also moves the mark for elapsed time: the answer is 0 although 1 s ran before the
  // stop and 2 s after it.
  EXPECT_EQ(app_timer(TIMER_GETELAPSEDTIME), 0.0);
  EXPECT_NEAR(app_timer(TIMER_GETAPPTIME), 1.0, 1e-9);
  // Each advance adds 0.1 s to the stopped time, so two of them take 1.0 to 1.2.
  app_timer(TIMER_ADVANCE);
  app_timer(TIMER_ADVANCE);
  EXPECT_NEAR(app_timer(TIMER_GETAPPTIME), 1.2, 1e-9);
  EXPECT_NEAR(app_timer(TIMER_GETELAPSEDTIME), 0.2, 1e-9);
  app_timer(TIMER_START);
  EXPECT_NEAR(app_timer(TIMER_GETAPPTIME), 1.2, 1e-9);
  Pass(0.5);
  EXPECT_NEAR(app_timer(TIMER_GETAPPTIME), 1.7, 1e-9);
  EXPECT_NEAR(app_timer(TIMER_GETELAPSEDTIME), 0.5, 1e-9);
}

TEST_F(AppTimerTest, FixedStepGivesExactFramesAndReleasesWithoutAJump) {
  Decide();
  Pass(0.4);
  timer_fixed_step(30.0f); // freezes the counter where real time stood
  app_timer(TIMER_GETELAPSEDTIME);
  const double start = app_timer(TIMER_GETAPPTIME);
  for (int frame = 0; frame < 3; ++frame) {
    Pass(0.7); // real time is ignored while frozen
    timer_fixed_step(30.0f);
    // A thirtieth of a second is 33333.3 ticks of this 1 MHz counter, not a whole number, hence
    // the wider tolerance than elsewhere.
    EXPECT_NEAR(app_timer(TIMER_GETELAPSEDTIME), 1.0 / 30.0, 1e-6);
  }
  const double frozenAppTime = app_timer(TIMER_GETAPPTIME);
  EXPECT_NEAR(frozenAppTime - start, 0.1, 1e-5);
  timer_fixed_step(0.0f);
  // Real time ran 2.1 s ahead during the three frozen frames, but the release continues from the
  // frozen value instead of catching up.
  EXPECT_NEAR(app_timer(TIMER_GETAPPTIME), frozenAppTime, 1e-9);
  Pass(0.25);
  EXPECT_NEAR(app_timer(TIMER_GETELAPSEDTIME), 0.25, 1e-9);
}

TEST_F(AppTimerTest, UnusableCounterFallsBackToTheMillisecondTimer) {
  // In turn: a reported frequency twice the rate at which the counter really runs, a multiplier of
  // zero, and a reported frequency of zero. The last case leaves the multiplier at 1.
  struct Case {
    int64_t reported;
    int multiplier;
  } cases[] = {{2000000, 1}, {1000000, 0}, {0, 1}};
  for (const Case& c : cases) {
    // Installing the clock again drops the decision of the previous case. Ticking must be back on
    // as well, since the previous case switched it off and the new measurement needs moving time.
    set_timer_clock(&kFakeClock);
    FakeMachine::ticking = true;
    FakeMachine::reportedFrequency = c.reported;
    set_perf_frequency_multiplier(c.multiplier);
    int64_t frequency = -1;
    EXPECT_FALSE(get_perf_frequency(&frequency));
    EXPECT_EQ(frequency, 0);
    app_timer(TIMER_RESET);
    FakeMachine::ticking = false;
    Pass(1.5);
    EXPECT_NEAR(app_timer(TIMER_GETELAPSEDTIME), 1.5, 1e-9);
    EXPECT_NEAR(app_timer(TIMER_GETABSOLUTETIME), FakeMachine::micros / 1e6, 1e-9);
    app_timer(TIMER_STOP);
    app_timer(TIMER_ADVANCE);
    EXPECT_NEAR(app_timer(TIMER_GETAPPTIME), 1.6, 1e-9);
  }
}

TEST_F(AppTimerTest, ProfilingCountersAverageAndLatch) {
  EXPECT_NEAR(tsc_cpu_frequency(false), 3e6, 3e6 * 0.01);
  FakeMachine::ticking = false;
  const int index = 7;
  // An end without a begin must not count as a call, or the first average would be ready after
  // three real sections instead of four.
  tsc_counter_end(index);
  uint64_t stored = 0;
  for (int call = 1; call <= 8; ++call) {
    tsc_section_begin(index);
    Pass(0.001 * call); // 3000 * call ticks
    tsc_section_end(index);
    stored = tsc_counter_average(index, 4);
    if (call < 4) {
      EXPECT_EQ(stored, 0u) << call;
    }
    if (call >= 4 && call < 8) {
      EXPECT_EQ(stored, 7500u) << call; // (1+2+3+4) * 3000 / 4
    }
  }
  EXPECT_EQ(stored, 19500u); // (5+6+7+8) * 3000 / 4

  tsc_section_begin(index);
  Pass(0.002);
  tsc_section_end(index);
  // 2 ms are 6000 ticks at 3 MHz. The tolerance covers the error of the measured frequency. The
  // total is also just 2 ms, so the completed average had emptied it, and reading it with true
  // empties it again.
  EXPECT_NEAR(tsc_counter_ms(index, true), 2.0, 0.05);
  EXPECT_NEAR(tsc_counter_total_ms(index, true), 2.0, 0.05);
  EXPECT_EQ(tsc_counter_total_ms(index, false), 0.0f);

  EXPECT_EQ(profile_counter_add(3, 2), 2u);
  EXPECT_EQ(profile_counter_add(3, 5), 7u);
  // The running sum and the latched value are separate: false reads the latched value, still 0
  // here, while true latches the sum of 7 and restarts it, so the next add returns 1.
  EXPECT_EQ(profile_counter_get(3, false), 0u);
  EXPECT_EQ(profile_counter_get(3, true), 7u);
  EXPECT_EQ(profile_counter_add(3, 1), 1u);
  EXPECT_EQ(profile_counter_get(3, false), 7u);
}

// On the machine's clock fixed (platform/Clock.h) nothing is calibrated or
// measured, which would wait for a clock that stands still, and each
// frame's elapsed time is the clock's step.
TEST(AppTimerOnAFixedClock, ElapsedTimeIsTheFrameStepAndNothingWaits) {
  ScopedFixedClock clock(20);
  set_timer_clock(nullptr); // measurements of the running machine clock go
  int64_t frequency = 0;
  ASSERT_TRUE(get_perf_frequency(&frequency));
  EXPECT_EQ(frequency, 1000000000);
  app_timer(TIMER_RESET);
  FixedClockFrame();
  // A clock made with 20 steps 1/20 s per frame, so one frame gives 0.05 and two frames give 0.1.
  EXPECT_DOUBLE_EQ(app_timer(TIMER_GETELAPSEDTIME), 0.05);
  FixedClockFrame();
  FixedClockFrame();
  EXPECT_DOUBLE_EQ(app_timer(TIMER_GETELAPSEDTIME), 0.1);
  EXPECT_EQ(tsc_cpu_frequency(true), 1e9f);
  set_timer_clock(nullptr);
}
