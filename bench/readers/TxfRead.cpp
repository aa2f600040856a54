// TXF float images: reading a 512 x 256 lightmap (2 MB of texels and the
// computer name after them) with LoadTXF, against reading the same bytes
// with one plain read in the same run, both in the thread's processor time.
// Printed: milliseconds per read and "txf_vs_plain_read".
#include "Timing.h"

#include "game/engine3d/lightmap/BmpFlt.h"
#include "game/global/GVarsCore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

void BM_ReadTxf(benchmark::State& state) {
  gvDebug = 0;
  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "olvex-bench-txf";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  {
    CBmpFlt lightmap;
    lightmap.Create(512, 256);
    for (int i = 0; i < 512 * 256; ++i) lightmap.img[i] = {i * 0.001f, 0.5f, 1.0f - i * 0.0001f, 0.0f};
    char computer[32] = "bench";
    if (lightmap.Save("map.dir.0.00001.TXF", TXF_OVERWRITE, computer, sizeof computer) != 0)
      state.SkipWithError("the file was not written");
  }
  const auto size = static_cast<size_t>(std::filesystem::file_size("map.dir.0.00001.TXF"));
  std::vector<char> bytes(size);
  double txfSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    double start = CpuSeconds();
    FILE* f = std::fopen("map.dir.0.00001.TXF", "rb");
    const size_t got = std::fread(bytes.data(), 1, size, f);
    std::fclose(f);
    plainSeconds += CpuSeconds() - start;
    benchmark::DoNotOptimize(got);
    CBmpFlt read;
    char computer[32];
    start = CpuSeconds();
    if (read.Load("map.dir.0.00001.TXF", computer, sizeof computer) != 0) state.SkipWithError("the file was not read");
    const double seconds = CpuSeconds() - start;
    txfSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  const double n = static_cast<double>(state.iterations());
  state.counters["txf_ms"] = txfSeconds * 1000.0 / n;
  state.counters["kb"] = static_cast<double>(size) / 1024.0;
  state.counters["txf_vs_plain_read"] = txfSeconds / plainSeconds;
}
BENCHMARK(BM_ReadTxf)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
