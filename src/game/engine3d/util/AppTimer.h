#pragma once
#include <cstdint>

// The engine's application clock: absolute, application and elapsed time in
// seconds from the performance counter (its frequency checked once against
// the millisecond timer unless the counter is exact by construction), or
// from the millisecond timer when the counter is unusable. A fixed-step mode
// freezes the counter and moves it on by an exact fraction of a second per
// call, so recorded video keeps an exact rate.
enum AppTimerCommand {
  TIMER_RESET = 0,
  TIMER_START = 1,
  TIMER_STOP = 2,
  TIMER_ADVANCE = 3,
  TIMER_GETABSOLUTETIME = 4,
  TIMER_GETAPPTIME = 5,
  TIMER_GETELAPSEDTIME = 6,
};

// Seconds for commands 4 to 6; 0 for 0 to 3; -1 for any other command.
double app_timer(int command);

bool read_perf_counter(int64_t* ticks);
bool get_perf_frequency(int64_t* ticksPerSecond);
int64_t measure_perf_counter(int milliseconds);
// 0 releases the freeze; any other rate freezes the counter and moves it on
// by 1 / rate second. Returns 1.
int timer_fixed_step(float rate);
// Multiplies the calibrated frequency; 0 disables the counter. Takes effect
// only before the frequency is first measured.
void set_perf_frequency_multiplier(int multiplier);

// Where the timer reads time. Tests install a fake clock; null restores the
// machine's. Installing a clock forgets every measurement and reading.
// A counter that is a monotonic clock ticking at exactly its reported
// frequency (`exactFrequency`) is taken as it is, without measuring it
// against the millisecond timer first.
struct TimerClock {
  bool (*perfFrequency)(int64_t& ticksPerSecond);
  int64_t (*perfCounter)();
  uint32_t (*tickMs)();
  uint64_t (*timeStamp)();
  bool exactFrequency;
};
void set_timer_clock(const TimerClock* clock);

// Profiling: 32 time-stamp accumulators and 32 event counters.
constexpr int kProfileCounters = 32;
uint64_t read_time_stamp();
// A measured section subtracts the time stamp when it starts and adds it
// when it ends, so the accumulator gathers the section's ticks.
void tsc_section_begin(int index);
void tsc_section_end(int index);
uint64_t tsc_counter_end(int index);
uint64_t tsc_counter_average(int index, int samples);
float tsc_counter_ms(int index, bool closing);
float tsc_counter_total_ms(int index, bool reset);
float tsc_cpu_frequency(bool force);
uint32_t profile_counter_add(int index, uint32_t amount);
uint32_t profile_counter_get(int index, bool latch);
