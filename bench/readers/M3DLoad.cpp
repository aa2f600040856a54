// Models: reading the largest sample model (the sample map) from its scene
// cache, against parsing its text M3D in the same run. The cache must be at
// least ten times faster; the ratio is printed as "cache_vs_text".
#include "GameRoot.h"

#include "game/engine3d/model/M3DCache.h"
#include "game/engine3d/model/M3DReader.h"
#include "game/engine3d/scene/Escena.h"
#include "game/filesys/Packs.h"
#include "game/global/GVarsCore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

constexpr char kFolder[] = "Levels/Menu/Map";
constexpr char kText[] = "Levels/Menu/Map/Map3D_txt.m3d";

void BM_LoadModelFromCache(benchmark::State& state) {
  gvDebug = 0;
  const std::string previous = std::filesystem::current_path().string();
  if (!EnterGameRoot()) {
    state.SkipWithError("no game root");
    return;
  }
  const std::filesystem::path source = std::filesystem::current_path() / kFolder;
  // The cache is written beside the model: a copy keeps the sample data as it is.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "olvex-bench-m3d";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / kFolder);
  std::filesystem::copy(source, folder / kFolder, std::filesystem::copy_options::recursive);
  std::filesystem::current_path(folder);
  OpenPackFile("Data", "", 0);

  CEscena* prepared = lee_M3D(kText, nullptr);
  prepared->AddRef();
  prepared->Command(ESC_TO_D3D, 0, 0, 0, 0);
  if (Save_SM3(kText, prepared) != 0) state.SkipWithError("the cache was not written");
  prepared->Release();

  // The text, many times slower, is parsed in the first rounds only.
  constexpr int kTextParses = 20;
  double textSeconds = 0, cacheSeconds = 0;
  int textParses = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    if (textParses < kTextParses) {
      CEscena* parsed = lee_M3D(kText, nullptr);
      parsed->AddRef();
      parsed->Release();
      textSeconds += Since(start);
      ++textParses;
    }

    start = Clock::now();
    CEscena* cached = Load_SM3(kText);
    const double seconds = Since(start);
    if (!cached) {
      state.SkipWithError("the cache was not read");
      break;
    }
    cached->AddRef();
    cached->Release();
    cacheSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  ClosePacks();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  const double text = textSeconds / std::max(textParses, 1), cache = cacheSeconds / static_cast<double>(state.iterations());
  state.counters["text_ms"] = text * 1000.0;
  state.counters["cache_ms"] = cache * 1000.0;
  state.counters["cache_vs_text"] = text / cache;
}
BENCHMARK(BM_LoadModelFromCache)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
