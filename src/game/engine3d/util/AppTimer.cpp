#include "game/engine3d/util/AppTimer.h"

#include "game/engine3d/util/EngineAssert.h"
#include "platform/Clock.h"
#include "platform/TimeStamp.h"

namespace {

// The machine's counter is the steady clock in nanoseconds (fixed or not):
// its frequency is exact, so nothing waits to calibrate it at start-up.
const TimerClock kMachineTimerClock = {QueryPerfFrequency, QueryPerfCounter, TickCountMs, ReadTimeStamp, true};
const TimerClock* gTimerClock = &kMachineTimerClock;

constexpr int64_t kFrequencyUnmeasured = -1;

// The application clock's marks in the units of the clock it runs on
// (counter ticks or seconds): where it stopped (0 while running), its last
// elapsed-time reading and its start.
template <typename Units>
struct ClockMarks {
  Units stop = 0;
  Units last = 0;
  Units base = 0;
  bool stopped = false;
};

struct AppTimerState {
  bool decided = false;
  bool useCounter = false;
  int64_t frequency = 0;
  ClockMarks<int64_t> ticks;  // counter mode
  ClockMarks<double> seconds; // millisecond-timer mode
  int64_t frozenTicks = 0;
  int64_t counterOffset = 0;
  int64_t frequencyCache = kFrequencyUnmeasured;
  int frequencyMultiplier = 1;
};
AppTimerState gAppTimer;

struct TscCounter {
  uint64_t accumulator;
  uint64_t value; // the last interval or the average, whichever came last
  uint64_t maximum;
  uint8_t samples;
};
TscCounter gTsc[kProfileCounters];
uint32_t gEvents[kProfileCounters];
uint32_t gLatchedEvents[kProfileCounters];
float gCpuFrequency = 0.0f;

bool ProfileIndexValid(int index) {
  return index >= 0 && index < kProfileCounters;
}

// A fixed clock (see platform/Clock.h) ticks at exactly its frequency and
// stands still within a frame: measuring it against itself would wait for ever.
bool ClockIsFixed() {
  return gTimerClock == &kMachineTimerClock && FixedClockRate() > 0;
}

// Calibration: the counter must tick between 9 and 11 times its frequency
// per tenth of a second measured on the millisecond timer.
int64_t CalibratedFrequency() {
  int64_t frequency = 0;
  if (!gTimerClock->perfFrequency(frequency) || frequency <= 0) return 0;
  if (gTimerClock->exactFrequency) return frequency;
  for (int attempt = 0; attempt < 10; ++attempt) {
    int64_t ticks = measure_perf_counter(100);
    if (ticks > 0) {
      int64_t ratio = frequency / ticks;
      if (ratio >= 9 && ratio <= 11) return frequency;
    }
  }
  return 0;
}

void DecideCounter() {
  if (gAppTimer.decided) return;
  gAppTimer.decided = true;
  int64_t frequency = 0;
  gAppTimer.useCounter = get_perf_frequency(&frequency);
  gAppTimer.frequency = frequency;
}

// One command on one clock. A stopped clock reads where it stopped, except to
// start again or for the absolute time; `read` gives its current reading.
template <typename Units, typename Read>
double RunAppTimer(ClockMarks<Units>& marks, int command, Read read, double unitsPerSecond, Units advanceStep) {
  const Units reading =
      marks.stop != 0 && command != TIMER_START && command != TIMER_GETABSOLUTETIME ? marks.stop : read();
  switch (command) {
  case TIMER_GETELAPSEDTIME: {
    double elapsed = static_cast<double>(reading - marks.last) / unitsPerSecond;
    marks.last = reading;
    return elapsed;
  }
  case TIMER_GETAPPTIME:
    return static_cast<double>(reading - marks.base) / unitsPerSecond;
  case TIMER_GETABSOLUTETIME:
    return static_cast<double>(reading) / unitsPerSecond;
  case TIMER_RESET:
    marks.base = marks.last = reading;
    marks.stop = 0;
    marks.stopped = false;
    return 0.0;
  case TIMER_START:
    if (marks.stopped) marks.base += reading - marks.stop;
    marks.stop = 0;
    marks.stopped = false;
    marks.last = reading;
    return 0.0;
  case TIMER_STOP:
    marks.stop = marks.last = reading;
    marks.stopped = true;
    return 0.0;
  case TIMER_ADVANCE:
    marks.stop += advanceStep;
    return 0.0;
  default:
    return -1.0;
  }
}

double PerfCounterTimer(int command) {
  auto read = [] {
    int64_t reading;
    read_perf_counter(&reading);
    return reading;
  };
  return RunAppTimer(gAppTimer.ticks, command, read, static_cast<double>(gAppTimer.frequency),
                     gAppTimer.frequency / 10);
}

double MillisecondTimer(int command) {
  auto read = [] { return gTimerClock->tickMs() * 0.001; };
  return RunAppTimer(gAppTimer.seconds, command, read, 1.0, 0.1);
}

} // namespace

void set_timer_clock(const TimerClock* clock) {
  gTimerClock = clock ? clock : &kMachineTimerClock;
  gAppTimer = AppTimerState{};
  gCpuFrequency = 0.0f;
}

bool read_perf_counter(int64_t* ticks) {
  if (gAppTimer.frozenTicks != 0) {
    *ticks = gAppTimer.frozenTicks;
    return true;
  }
  *ticks = gTimerClock->perfCounter() - gAppTimer.counterOffset;
  return true;
}

int64_t measure_perf_counter(int milliseconds) {
  const uint32_t first = gTimerClock->tickMs();
  while (gTimerClock->tickMs() == first) {
  }
  const int64_t start = gTimerClock->perfCounter();
  while (gTimerClock->tickMs() - first < static_cast<uint32_t>(milliseconds) + 1) {
  }
  return gTimerClock->perfCounter() - start;
}

bool get_perf_frequency(int64_t* ticksPerSecond) {
  if (gAppTimer.frequencyCache == kFrequencyUnmeasured) gAppTimer.frequencyCache = CalibratedFrequency() * gAppTimer.frequencyMultiplier;
  *ticksPerSecond = gAppTimer.frequencyCache;
  return gAppTimer.frequencyCache != 0;
}

void set_perf_frequency_multiplier(int multiplier) {
  gAppTimer.frequencyMultiplier = multiplier;
}

double app_timer(int command) {
  if (command < TIMER_RESET || command > TIMER_GETELAPSEDTIME) return -1.0;
  DecideCounter();
  return gAppTimer.useCounter ? PerfCounterTimer(command) : MillisecondTimer(command);
}

int timer_fixed_step(float rate) {
  if (rate == 0.0f) {
    if (gAppTimer.frozenTicks != 0) {
      gAppTimer.counterOffset = gTimerClock->perfCounter() - gAppTimer.frozenTicks;
      gAppTimer.frozenTicks = 0;
    }
    return 1;
  }
  int64_t frequency = 0;
  get_perf_frequency(&frequency);
  if (gAppTimer.frozenTicks == 0) read_perf_counter(&gAppTimer.frozenTicks);
  gAppTimer.frozenTicks += static_cast<int64_t>(static_cast<double>(frequency) / rate);
  return 1;
}

uint64_t read_time_stamp() {
  return gTimerClock->timeStamp();
}

void tsc_section_begin(int index) {
  gTsc[index].accumulator -= gTimerClock->timeStamp();
}

void tsc_section_end(int index) {
  gTsc[index].accumulator += gTimerClock->timeStamp();
}

uint64_t tsc_counter_end(int index) {
  if (!ProfileIndexValid(index)) return 0;
  TscCounter& counter = gTsc[index];
  counter.value = counter.accumulator;
  counter.accumulator = 0;
  counter.samples = 0;
  if (counter.value > counter.maximum) counter.maximum = counter.value;
  return counter.value;
}

uint64_t tsc_counter_average(int index, int samples) {
  if (!ProfileIndexValid(index)) return 0;
  TscCounter& counter = gTsc[index];
  ++counter.samples;
  if (samples > 0 && counter.samples == samples) {
    counter.value = counter.accumulator / static_cast<uint64_t>(samples);
    counter.samples = 0;
    counter.accumulator = 0;
  }
  return counter.value;
}

float tsc_cpu_frequency(bool force) {
  // The time stamp of a fixed clock counts the clock's own ticks.
  if (ClockIsFixed()) {
    int64_t frequency = 0;
    gTimerClock->perfFrequency(frequency);
    return static_cast<float>(frequency);
  }
  if (gCpuFrequency == 0.0f || force) {
    const uint64_t start = gTimerClock->timeStamp();
    const uint32_t first = gTimerClock->tickMs();
    while (gTimerClock->tickMs() - first < 200) {
    }
    gCpuFrequency = static_cast<float>(gTimerClock->timeStamp() - start) * 5.0f;
    ENG_CHECK(gCpuFrequency != 0.0f);
  }
  return gCpuFrequency;
}

float tsc_counter_ms(int index, bool closing) {
  if (!ProfileIndexValid(index)) return 0.0f;
  // Reading without closing counts one sample toward an average that is
  // never taken.
  const uint64_t value = closing ? tsc_counter_end(index) : tsc_counter_average(index, 0);
  return static_cast<float>(static_cast<double>(value) * 1000.0 / tsc_cpu_frequency(false));
}

float tsc_counter_total_ms(int index, bool reset) {
  if (!ProfileIndexValid(index)) return 0.0f;
  const double ms = static_cast<double>(gTsc[index].maximum) * 1000.0 / tsc_cpu_frequency(false);
  if (reset) gTsc[index].maximum = 0;
  return static_cast<float>(ms);
}

uint32_t profile_counter_add(int index, uint32_t amount) {
  if (!ProfileIndexValid(index)) return 0;
  return gEvents[index] += amount;
}

uint32_t profile_counter_get(int index, bool latch) {
  if (!ProfileIndexValid(index)) return 0;
  if (latch) {
    gLatchedEvents[index] = gEvents[index];
    gEvents[index] = 0;
  }
  return gLatchedEvents[index];
}
