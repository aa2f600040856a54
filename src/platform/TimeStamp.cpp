#include "platform/TimeStamp.h"

#include "platform/Clock.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#else
#include <chrono>
#endif

uint64_t ReadTimeStamp() {
  // A fixed clock stands for the processor's too: measured sections take no time.
  if (FixedClockRate() > 0) return static_cast<uint64_t>(QueryPerfCounter());
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}
