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
