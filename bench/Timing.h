#pragma once

// Seconds per call of `work`, averaged over `times` calls: the references
// that the benchmarks' figures are divided by, measured in the same run.

#include <chrono>

template <typename Work>
double SecondsPer(int times, Work work) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / times;
}
