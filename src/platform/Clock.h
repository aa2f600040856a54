#pragma once
#include <cstdint>

// The high-resolution counter and the millisecond tick count of the machine.
bool QueryPerfFrequency(int64_t& ticksPerSecond);
int64_t QueryPerfCounter();
uint32_t TickCountMs();
// Sleeps the calling thread.
void SleepMilliseconds(int milliseconds);
