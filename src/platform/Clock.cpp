#include "platform/Clock.h"

#include <chrono>
#include <thread>

bool QueryPerfFrequency(int64_t& ticksPerSecond) {
  using period = std::chrono::steady_clock::period;
  ticksPerSecond = period::den / period::num;
  return true;
}

int64_t QueryPerfCounter() {
  return std::chrono::steady_clock::now().time_since_epoch().count();
}

uint32_t TickCountMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMilliseconds(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
