#include "game/engine3d/util/AppTimer.h"

#include "game/engine3d/util/EngineAssert.h"
#include "platform/Clock.h"
#include "platform/TimeStamp.h"

namespace {

const TimerClock kMachineClock = {QueryPerfFrequency, QueryPerfCounter, TickCountMs, ReadTimeStamp};
const TimerClock* gClock = &kMachineClock;

constexpr int64_t kFrequencyUnmeasured = -1;

struct AppTimerState {
  bool decided = false;
  bool useCounter = false;
  int64_t frequency = 0;
  // Counter mode, in ticks.
  int64_t stopTicks = 0;
  int64_t lastTicks = 0;
  int64_t baseTicks = 0;
  // Millisecond-timer mode, in seconds.
  double stopSeconds = 0.0;
  double lastSeconds = 0.0;
  double baseSeconds = 0.0;
  bool stopped = false;
  int64_t frozenTicks = 0;
  int64_t counterOffset = 0;
  int64_t frequencyCache = kFrequencyUnmeasured;
  int frequencyMultiplier = 1;
};
AppTimerState gTimer;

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

bool CounterIndexValid(int index) {
  return index >= 0 && index < kProfileCounters;
}

// Calibration: the counter must tick between 9 and 11 times its frequency
// per tenth of a second measured on the millisecond timer.
int64_t CalibratedFrequency() {
  int64_t frequency = 0;
  if (!gClock->perfFrequency(frequency) || frequency <= 0) return 0;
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
  if (gTimer.decided) return;
  gTimer.decided = true;
  int64_t frequency = 0;
  gTimer.useCounter = get_perf_frequency(&frequency);
  gTimer.frequency = frequency;
}

double CounterTimer(int command) {
  int64_t reading;
  if (gTimer.stopTicks != 0 && command != TIMER_START && command != TIMER_GETABSOLUTETIME)
    reading = gTimer.stopTicks;
  else
    read_perf_counter(&reading);
  const double frequency = static_cast<double>(gTimer.frequency);
  switch (command) {
  case TIMER_GETELAPSEDTIME: {
    double elapsed = static_cast<double>(reading - gTimer.lastTicks) / frequency;
    gTimer.lastTicks = reading;
    return elapsed;
  }
  case TIMER_GETAPPTIME:
    return static_cast<double>(reading - gTimer.baseTicks) / frequency;
  case TIMER_GETABSOLUTETIME:
    return static_cast<double>(reading) / frequency;
  case TIMER_RESET:
    gTimer.baseTicks = gTimer.lastTicks = reading;
    gTimer.stopTicks = 0;
    gTimer.stopped = false;
    return 0.0;
  case TIMER_START:
    if (gTimer.stopped) gTimer.baseTicks += reading - gTimer.stopTicks;
    gTimer.stopTicks = 0;
    gTimer.stopped = false;
    gTimer.lastTicks = reading;
    return 0.0;
  case TIMER_STOP:
    gTimer.stopTicks = gTimer.lastTicks = reading;
    gTimer.stopped = true;
    return 0.0;
  case TIMER_ADVANCE:
    gTimer.stopTicks += gTimer.frequency / 10;
    return 0.0;
  default:
    return -1.0;
  }
}

double MillisecondTimer(int command) {
  double reading;
  if (gTimer.stopSeconds != 0.0 && command != TIMER_START && command != TIMER_GETABSOLUTETIME)
    reading = gTimer.stopSeconds;
  else
    reading = gClock->tickMs() * 0.001;
  switch (command) {
  case TIMER_GETELAPSEDTIME: {
    double elapsed = reading - gTimer.lastSeconds;
    gTimer.lastSeconds = reading;
    return elapsed;
  }
  case TIMER_GETAPPTIME:
    return reading - gTimer.baseSeconds;
  case TIMER_GETABSOLUTETIME:
    return reading;
  case TIMER_RESET:
    gTimer.baseSeconds = gTimer.lastSeconds = reading;
    gTimer.stopSeconds = 0.0;
    gTimer.stopped = false;
    return 0.0;
  case TIMER_START:
    if (gTimer.stopped) gTimer.baseSeconds += reading - gTimer.stopSeconds;
    gTimer.stopSeconds = 0.0;
    gTimer.stopped = false;
    gTimer.lastSeconds = reading;
    return 0.0;
  case TIMER_STOP:
    gTimer.stopSeconds = gTimer.lastSeconds = reading;
    gTimer.stopped = true;
    return 0.0;
  case TIMER_ADVANCE:
    gTimer.stopSeconds += 0.1;
    return 0.0;
  default:
    return -1.0;
  }
}

} // namespace

void set_timer_clock(const TimerClock* clock) {
  gClock = clock ? clock : &kMachineClock;
  gTimer = AppTimerState{};
  gCpuFrequency = 0.0f;
}

bool read_perf_counter(int64_t* ticks) {
  if (gTimer.frozenTicks != 0) {
    *ticks = gTimer.frozenTicks;
    return true;
  }
  *ticks = gClock->perfCounter() - gTimer.counterOffset;
  return true;
}

int64_t measure_perf_counter(int milliseconds) {
  const uint32_t first = gClock->tickMs();
  while (gClock->tickMs() == first) {
  }
  const int64_t start = gClock->perfCounter();
  while (gClock->tickMs() - first < static_cast<uint32_t>(milliseconds) + 1) {
  }
  return gClock->perfCounter() - start;
}

bool get_perf_frequency(int64_t* ticksPerSecond) {
  if (gTimer.frequencyCache == kFrequencyUnmeasured) gTimer.frequencyCache = CalibratedFrequency() * gTimer.frequencyMultiplier;
  *ticksPerSecond = gTimer.frequencyCache;
  return gTimer.frequencyCache != 0;
}

void set_perf_frequency_multiplier(int multiplier) {
  gTimer.frequencyMultiplier = multiplier;
}

double app_timer(int command) {
  if (command < TIMER_RESET || command > TIMER_GETELAPSEDTIME) return -1.0;
  DecideCounter();
  return gTimer.useCounter ? CounterTimer(command) : MillisecondTimer(command);
}

int timer_fixed_step(float rate) {
  if (rate == 0.0f) {
    if (gTimer.frozenTicks != 0) {
      gTimer.counterOffset = gClock->perfCounter() - gTimer.frozenTicks;
      gTimer.frozenTicks = 0;
    }
    return 1;
  }
  int64_t frequency = 0;
  get_perf_frequency(&frequency);
  if (gTimer.frozenTicks == 0) read_perf_counter(&gTimer.frozenTicks);
  gTimer.frozenTicks += static_cast<int64_t>(static_cast<double>(frequency) / rate);
  return 1;
}

uint64_t read_time_stamp() {
  return gClock->timeStamp();
}

void tsc_section_begin(int index) {
  gTsc[index].accumulator -= gClock->timeStamp();
}

void tsc_section_end(int index) {
  gTsc[index].accumulator += gClock->timeStamp();
}

uint64_t tsc_counter_end(int index) {
  if (!CounterIndexValid(index)) return 0;
  TscCounter& counter = gTsc[index];
  counter.value = counter.accumulator;
  counter.accumulator = 0;
  counter.samples = 0;
  if (counter.value > counter.maximum) counter.maximum = counter.value;
  return counter.value;
}

uint64_t tsc_counter_average(int index, int samples) {
  if (!CounterIndexValid(index)) return 0;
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
  if (gCpuFrequency == 0.0f || force) {
    const uint64_t start = gClock->timeStamp();
    const uint32_t first = gClock->tickMs();
    while (gClock->tickMs() - first < 200) {
    }
    gCpuFrequency = static_cast<float>(gClock->timeStamp() - start) * 5.0f;
    ENG_CHECK(gCpuFrequency != 0.0f);
  }
  return gCpuFrequency;
}

float tsc_counter_ms(int index, bool closing) {
  if (!CounterIndexValid(index)) return 0.0f;
  // Reading without closing counts one sample toward an average that is
  // never taken.
  const uint64_t value = closing ? tsc_counter_end(index) : tsc_counter_average(index, 0);
  return static_cast<float>(static_cast<double>(value) * 1000.0 / tsc_cpu_frequency(false));
}

float tsc_counter_total_ms(int index, bool reset) {
  if (!CounterIndexValid(index)) return 0.0f;
  const double ms = static_cast<double>(gTsc[index].maximum) * 1000.0 / tsc_cpu_frequency(false);
  if (reset) gTsc[index].maximum = 0;
  return static_cast<float>(ms);
}

uint32_t profile_counter_add(int index, uint32_t amount) {
  if (!CounterIndexValid(index)) return 0;
  return gEvents[index] += amount;
}

uint32_t profile_counter_get(int index, bool latch) {
  if (!CounterIndexValid(index)) return 0;
  if (latch) {
    gLatchedEvents[index] = gEvents[index];
    gEvents[index] = 0;
  }
  return gLatchedEvents[index];
}
