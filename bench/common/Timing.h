#pragma once

// Seconds per call of `work`, averaged over `times` calls: the references
// that the benchmarks' figures are divided by, measured in the same run.

#include <algorithm>
#include <chrono>
#include <ctime>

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

// Processor seconds of the thread per call of `work`, averaged over `times`
// calls: what the work costs, without the time other work on a busy machine
// took the processor away.
template <typename Work>
double CpuSecondsPer(int times, Work work) {
  const double start = CpuSeconds();
  for (int i = 0; i < times; ++i) work();
  return (CpuSeconds() - start) / times;
}

// The least of each of two figures over three runs of `run(first, second)`:
// the machine is shared.
template <typename Run>
void BestOfThree(double& first, double& second, Run run) {
  first = second = 1e9;
  for (int i = 0; i < 3; ++i) {
    double a, b;
    run(a, b);
    first = std::min(first, a);
    second = std::min(second, b);
  }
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
