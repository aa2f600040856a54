// The main of every benchmark program: the game stays quiet while the
// benchmarks run.
#include "BenchQuiet.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  QuietGameOutput();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
