// Loading a large savegame (reading the file, checking it and replacing every
// save variable) against one plain read of the same file in the same run.
// The figure "savegame_vs_plain" is the plain read's time over the load's
// (1.0: loading costs no more than reading the bytes). Goal: at least 0.10
// for a long campaign's savegame of 2,000 variables.
#include "game/filesys/SaveGame.h"
#include "game/global/GVarsCore.h"
#include "game/global/SaveVars.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double PlainRead(const char* path, std::vector<char>& buffer) {
  auto start = std::chrono::steady_clock::now();
  FILE* f = std::fopen(path, "rb");
  size_t read = std::fread(buffer.data(), 1, buffer.size(), f);
  std::fclose(f);
  benchmark::DoNotOptimize(read);
  return Since(start);
}

double LoadSaveGame(const char* path) {
  auto start = std::chrono::steady_clock::now();
  if (!ReadSaveGame(path)) std::abort();
  return Since(start);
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

  double plainSeconds = 0, loadSeconds = 0;
  PlainRead("Save1.sav", buffer); // warm the page cache
  for (auto _ : state) {
    plainSeconds += PlainRead("Save1.sav", buffer);
    const double seconds = LoadSaveGame("Save1.sav");
    loadSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  SaveVarDelPrefix("");
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["variables"] = count;
  state.counters["file_KB"] = static_cast<double>(bytes) / 1024.0;
  state.counters["savegame_vs_plain"] = plainSeconds / loadSeconds;
}
// A long campaign's savegame, and a stress case far beyond it.
BENCHMARK(BM_SaveGameLoadVersusPlainRead)->Arg(2000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
