#pragma once
#include "platform/Clock.h"

// Fixes the process's clock at `framesPerSecond` (platform/Clock.h) for the
// scope and gives it back to the machine after: the test moves it on itself
// with FixedClockFrame.
class ScopedFixedClock {
public:
  explicit ScopedFixedClock(int framesPerSecond) { SetFixedClockRate(framesPerSecond); }
  ~ScopedFixedClock() { SetFixedClockRate(0); }
  ScopedFixedClock(const ScopedFixedClock&) = delete;
  ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;
};
