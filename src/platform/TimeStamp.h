#pragma once
#include <cstdint>

// The processor's time-stamp counter (a steady nanosecond count where the
// processor has none), for the engine's profiling counters. Under a fixed
// clock (platform/Clock.h) it counts that clock's nanoseconds.
uint64_t ReadTimeStamp();
