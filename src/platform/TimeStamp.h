#pragma once
#include <cstdint>

// The processor's time-stamp counter (a steady nanosecond count where the
// processor has none), for the engine's profiling counters.
uint64_t ReadTimeStamp();
