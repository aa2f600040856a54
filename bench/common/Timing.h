#pragma once

// Seconds per call of `work`, averaged over `times` calls: the references
// that the benchmarks' figures are divided by, measured in the same run.

#include "CoreRounds.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>

template <typename Work>
double SecondsPer(int times, Work work) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / times;
}

// The thread's processor time: other work on a busy machine counts less.
inline double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The processor time of every thread of the process: the work of a frame
// that the software rasteriser's threads share, without the time they wait
// for the processor on a busy machine.
inline double ProcessCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <typename Work>
double ProcessCpuSecondsPer(int times, Work work) {
  const double start = ProcessCpuSeconds();
  for (int i = 0; i < times; ++i) work();
  return (ProcessCpuSeconds() - start) / times;
}

// The least processor time of all the process's threads per call, over runs
// of `run` calls inside a benchmark's loop: other work on a busy machine only
// ever adds to a run, and the software rasteriser's threads waiting for the
// processor count for nothing. Call Called() after each call.
class LeastProcessCpu {
public:
  explicit LeastProcessCpu(int run) : run_(run), start_(ProcessCpuSeconds()) {}
  void Called() {
    if (++calls_ < run_) return;
    const double now = ProcessCpuSeconds();
    least_ = std::min(least_, (now - start_) / run_);
    start_ = now;
    calls_ = 0;
  }
  // Seconds per call; 0 before a whole run.
  double Seconds() const { return least_ == kNone ? 0.0 : least_; }

private:
  static constexpr double kNone = std::numeric_limits<double>::max();
  int run_, calls_ = 0;
  double start_, least_ = kNone;
};

// Processor seconds of the thread per call of `work`, averaged over `times`
// calls: what the work costs, without the time other work on a busy machine
// took the processor away.
template <typename Work>
double CpuSecondsPer(int times, Work work) {
  const double start = CpuSeconds();
  for (int i = 0; i < times; ++i) work();
  return (CpuSeconds() - start) / times;
}

// The least of each of two figures over `runs` runs of `run(first, second)`,
// each run on the next processor when `cores` is given.
template <typename Run>
void BestOfRuns(int runs, double& first, double& second, Run run, CoreRounds* cores = nullptr) {
  first = second = 1e9;
  for (int i = 0; i < runs; ++i) {
    if (cores) cores->Enter(i);
    double a, b;
    run(a, b);
    first = std::min(first, a);
    second = std::min(second, b);
  }
}

// The least of each of two figures over three runs of `run(first, second)`:
// the machine is shared.
template <typename Run>
void BestOfThree(double& first, double& second, Run run) {
  BestOfRuns(3, first, second, run);
}

// The least of each of two figures over eight runs of `run(first, second)`,
// taking turns over the processors: a processor slowed from outside the
// machine slows every run that stays on it (see CoreRounds). Threads started
// during a run stay on its processor, so a run must start none (open the
// device before).
template <typename Run>
void BestOverProcessors(double& first, double& second, Run run) {
  CoreRounds cores;
  BestOfRuns(8, first, second, run, &cores);
}

// The iterations of a benchmark whose set-up is costly, fixed: the benchmark
// library would otherwise set it up again for each count it tries on its way
// to its minimum time. A checked build only shows that the run works, in two.
constexpr int FixedIterations(int release) {
#ifdef NDEBUG
  return release;
#else
  return release < 2 ? release : 2;
#endif
}
