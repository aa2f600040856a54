// Loading a large savegame (reading the file, checking it and replacing every
// save variable) against one plain read of the same file in the same run.
// The figure "savegame_vs_plain" is the plain read's time over the load's,
// each the quickest of the runs (1.0: loading costs no more than reading the
// bytes). Goal: at least 0.10
// for a long campaign's savegame of 2,000 variables.
#include "Timing.h"

#include "game/filesys/SaveGame.h"
#include "game/global/GVarsCore.h"
#include "game/global/SaveVars.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each side's time is the thread's processor time (the file's bytes come
// from the page cache, and the system's time of the read counts): another
// process taking the processor on a busy machine adds nothing to it.
double PlainRead(const char* path, std::vector<char>& buffer) {
  const double start = CpuSeconds();
  FILE* f = std::fopen(path, "rb");
  size_t read = std::fread(buffer.data(), 1, buffer.size(), f);
  std::fclose(f);
  benchmark::DoNotOptimize(read);
  return CpuSeconds() - start;
}

double LoadSaveGame(const char* path) {
  const double start = CpuSeconds();
  if (!ReadSaveGame(path)) std::abort();
  return CpuSeconds() - start;
}

// Counters, flags and texts of mixed lengths, as a long campaign leaves them.
void MakeVariables(int count) {
  SaveVarDelPrefix("");
  std::string text;
  for (int i = 0; i < count; ++i) {
    const std::string name = "Mission." + std::to_string(i % 400) + ".Stat" + std::to_string(i);
    switch (i % 4) {
    case 0: text = std::to_string(i * 37); break;
    case 1: text.assign(1, '1'); break;
    case 2: text.assign(16 + i % 48, 'a' + i % 26); break;
    default: text.assign(100 + i % 200, 'k'); break;
    }
    SaveVarSet(name.c_str(), text.c_str());
  }
}

void BM_SaveGameLoadVersusPlainRead(benchmark::State& state) {
  gvDebug = 0;
  char pattern[] = "/tmp/olvex-savebench-XXXXXX";
  const std::string folder = ::mkdtemp(pattern);
  const std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(folder);
  const int count = static_cast<int>(state.range(0));
  MakeVariables(count);
  if (!WriteSaveGame("Save1.sav", "Benchmark")) std::abort();
  const auto bytes = static_cast<int64_t>(std::filesystem::file_size("Save1.sav"));
  std::vector<char> buffer(static_cast<size_t>(bytes));

  // Each side keeps its quickest run: a burst of load slows one run of one
  // side, not the ratio.
  double plainSeconds = 1e9, loadSeconds = 1e9;
  PlainRead("Save1.sav", buffer); // warm the page cache
  for (auto _ : state) {
    plainSeconds = std::min(plainSeconds, PlainRead("Save1.sav", buffer));
    const double seconds = LoadSaveGame("Save1.sav");
    loadSeconds = std::min(loadSeconds, seconds);
    state.SetIterationTime(seconds);
  }
  SaveVarDelPrefix("");
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["variables"] = count;
  state.counters["file_KB"] = static_cast<double>(bytes) / 1024.0;
  state.counters["us_plain_read"] = plainSeconds * 1e6;
  state.counters["us_load"] = loadSeconds * 1e6;
  state.counters["savegame_vs_plain"] = plainSeconds / loadSeconds;
}
// A long campaign's savegame, and a stress case far beyond it.
BENCHMARK(BM_SaveGameLoadVersusPlainRead)->Arg(2000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
