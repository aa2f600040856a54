#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

constexpr int64_t kNanosPerSecond = 1'000'000'000;
// A fixed clock starts an hour in: no reading is 0, which the engine's timer
// takes for "not frozen".
constexpr int64_t kFixedStart = 3600 * kNanosPerSecond;
// The calendar of a fixed clock starts on 1 January 2004, 00:00 UTC.
constexpr int64_t kFixedCalendarStart = 1072915200;
constexpr int kMostFramesPerSecond = 1000;

int RateFromEnvironment();

struct FixedClock {
  std::atomic<int> rate{RateFromEnvironment()};
  std::atomic<int64_t> frames{0};
  std::atomic<int64_t> waited{0}; // nanoseconds
  std::atomic<int64_t> now{kFixedStart};
  void (*listener)(void*) = nullptr;
  void* owner = nullptr;
};

// Frames per second from the environment: a whole number from 1 to 1000,
// anything else leaves the clock to the machine.
int RateFromEnvironment() {
  const char* text = std::getenv(kFixedClockSetting);
  if (!text || !*text) return 0;
  char* end = nullptr;
  const long rate = std::strtol(text, &end, 10);
  return *end == 0 && rate > 0 && rate <= kMostFramesPerSecond ? static_cast<int>(rate) : 0;
}

FixedClock& Fixed() {
  static FixedClock clock;
  return clock;
}

// The frames' whole steps (no error adds up) plus the waits.
void Move(FixedClock& c) {
  const int64_t rate = c.rate.load();
  const int64_t frames = c.frames.load();
  const int64_t steps = frames / rate * kNanosPerSecond + frames % rate * kNanosPerSecond / rate;
  c.now.store(kFixedStart + steps + c.waited.load());
  if (c.listener) c.listener(c.owner);
}

int64_t MachineNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t Nanos() {
  const FixedClock& c = Fixed();
  return c.rate.load() > 0 ? c.now.load() : MachineNanos();
}

} // namespace

bool QueryPerfFrequency(int64_t& ticksPerSecond) {
  ticksPerSecond = kNanosPerSecond;
  return true;
}

int64_t QueryPerfCounter() { return Nanos(); }

uint32_t TickCountMs() { return static_cast<uint32_t>(Nanos() / 1'000'000); }

void SleepMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  FixedClock& c = Fixed();
  if (c.rate.load() == 0) return;
  c.waited += int64_t{milliseconds} * 1'000'000;
  Move(c);
}

int FixedClockRate() { return Fixed().rate.load(); }

void FixedClockFrame() {
  FixedClock& c = Fixed();
  if (c.rate.load() == 0) return;
  ++c.frames;
  Move(c);
}

void SetFixedClockRate(int framesPerSecond) {
  FixedClock& c = Fixed();
  c.rate = framesPerSecond > 0 && framesPerSecond <= kMostFramesPerSecond ? framesPerSecond : 0;
  c.frames = 0;
  c.waited = 0;
  c.now = kFixedStart;
}

void SetFixedClockListener(void (*listener)(void* owner), void* owner) {
  FixedClock& c = Fixed();
  c.listener = listener;
  c.owner = owner;
}

int64_t CalendarSeconds() {
  const FixedClock& c = Fixed();
  if (c.rate.load() == 0) return static_cast<int64_t>(std::time(nullptr));
  return kFixedCalendarStart + (c.now.load() - kFixedStart) / kNanosPerSecond;
}
