/*
 * Checks a clock that stands still until a frame step or a wait moves it. The tests set a rate
 * through ScopedFixedClock, move the time, and compare the counter, the millisecond tick, the time
 * stamp and the calendar with what that rate gives. A rate out of range must leave the machine's
 * own running time in place.
 */
#include "platform/Clock.h"
#include "platform/TimeStamp.h"
#include "support/ScopedFixedClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

int64_t Counter() { return QueryPerfCounter(); }

// Counts the moves of the clock it listens to.
struct MoveCounter {
  int moves = 0;
  // Static, since the listener is a plain function with a context pointer; `self` must be the
  // MoveCounter given at registration.
  static void Heard(void* self) { ++static_cast<MoveCounter*>(self)->moves; }
};

TEST(FixedClock, StandsStillWithinAFrameAndMovesOnByWholeStepsWithoutDrift) {
  ScopedFixedClock clock(30);
  int64_t frequency = 0;
  ASSERT_TRUE(QueryPerfFrequency(frequency));
  ASSERT_EQ(frequency, 1000000000);
  const int64_t start = Counter();
  const uint32_t startMs = TickCountMs();
  EXPECT_EQ(Counter(), start) << "no frame, no time";
  std::vector<uint32_t> steps;
  for (int frame = 1; frame <= 30; ++frame) {
    const uint32_t before = TickCountMs();
    FixedClockFrame();
    // The rounding is in the readings, not in the steps: after 33.33, 66.67 and 100 ms the tick
    // has gained 33, 66 and 100, so the first steps are 33, 33 and 34.
    steps.push_back(TickCountMs() - before);
    EXPECT_EQ(Counter() - start, frame * frequency / 30) << frame;
  }
  EXPECT_EQ(TickCountMs() - startMs, 1000u) << "thirty steps make a second exactly";
  EXPECT_EQ((std::vector<uint32_t>{steps[0], steps[1], steps[2]}), (std::vector<uint32_t>{33, 33, 34}));
  EXPECT_EQ(ReadTimeStamp(), static_cast<uint64_t>(Counter())) << "the time stamp counts the clock too";
}

TEST(FixedClock, AWaitMovesItOnByItsTimeAndTheListenerHearsEveryMove) {
  ScopedFixedClock clock(30);
  MoveCounter counter;
  SetFixedClockListener(MoveCounter::Heard, &counter);
  const uint32_t start = TickCountMs();
  const int64_t date = CalendarSeconds();
  SleepMilliseconds(5);
  FixedClockFrame();
  SleepMilliseconds(0);
  // Taken off while `counter` still exists, since it was registered by its address.
  SetFixedClockListener(nullptr, nullptr);
  // 5 ms of waiting and one step of 33.33 ms make 38.33, read as 38.
  EXPECT_EQ(TickCountMs() - start, 38u);
  EXPECT_EQ(counter.moves, 2) << "a wait of nothing is no move";
  EXPECT_EQ(CalendarSeconds(), date) << "the date moves with the clock, by whole seconds";
  for (int frame = 0; frame < 30; ++frame) FixedClockFrame();
  EXPECT_EQ(CalendarSeconds(), date + 1);
}

// Rates out of 1..1000 give the clock back to the machine, as a rate of 0
// does: its readings go on moving by themselves.
TEST(FixedClock, RatesOutOfRangeLeaveTheMachinesClock) {
  for (int rate : {0, -30, 1001}) {
    ScopedFixedClock clock(rate);
    EXPECT_EQ(FixedClockRate(), 0) << rate;
    const int64_t start = Counter();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(Counter(), start) << rate;
  }
  ScopedFixedClock clock(1000);
  EXPECT_EQ(FixedClockRate(), 1000);
}

} // namespace
