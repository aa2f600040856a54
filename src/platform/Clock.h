#pragma once
#include <cstdint>

// The high-resolution counter and the millisecond tick count of the machine.
//
// A run can keep a fixed game clock instead: with the environment setting
// OLVEX_FIXED_CLOCK=<frames per second> every reading below stands still
// within a frame and moves on by exactly one step (1 / that rate) at the
// start of the next, whatever the machine's own clock does, and a wait moves
// it on by the time waited. Everything that reads time then sees the same
// sequence of times on any machine, however fast its frames come: two runs
// of one script give the same frames.
bool QueryPerfFrequency(int64_t& ticksPerSecond);
int64_t QueryPerfCounter();
uint32_t TickCountMs();
// Sleeps the calling thread (and moves a fixed clock on by the time slept).
void SleepMilliseconds(int milliseconds);

// The name of the environment setting that fixes the clock.
inline constexpr const char* kFixedClockSetting = "OLVEX_FIXED_CLOCK";

// Frames per second of the fixed clock; 0 while the clock follows the machine.
int FixedClockRate();
// A frame starts: a fixed clock moves on by one step; the machine's clock is
// left as it is.
void FixedClockFrame();
// Fixes the clock at `framesPerSecond` from now on (0 gives it back to the
// machine). The environment setting does this when the program starts; tests
// in one process call it themselves and put it back.
void SetFixedClockRate(int framesPerSecond);
// Called after every move of a fixed clock, on the thread that moved it (the
// sound output mixes the time that passed). One at a time; null removes it.
void SetFixedClockListener(void (*listener)(void* owner), void* owner);

// Seconds since 1970 by the calendar: the machine's, or a fixed date plus
// the fixed clock's time.
int64_t CalendarSeconds();
