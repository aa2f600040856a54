// The floor's collision file: reading the collision of a 5 x 5 room map
// (about 20,000 triangles) from its ".amc" file, against reading the same
// bytes with one plain read in the same run. Printed: milliseconds per
// read and "amc_vs_plain_read".
#include "GameRoot.h"
#include "SectorMaps.h"

#include "game/engine3d/collision/CollisionFile.h"
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/filesys/Packs.h"
#include "game/global/GVarsCore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_ReadCollisionFile(benchmark::State& state) {
  gvDebug = 0;
  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "olvex-bench-amc";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  OpenPackFile("Data", "", 0);
  CEscena* scene = BenchRooms(5, 20, "map.m3d");
  BuildSectors(scene);
  if (!scene->convertir_a_suelo()) state.SkipWithError("the floor was not built");
  // The built floor goes before the floors read from the file.
  static_cast<Suelo*>(scene->NextNodeOfClass(nullptr, CLASE_OBJ3D_SUELO)->obj3D)->alturas.Release();
  const auto size = static_cast<size_t>(std::filesystem::file_size("map.amc"));
  std::vector<char> bytes(size);
  double amcSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    FILE* f = std::fopen("map.amc", "rb");
    const size_t got = std::fread(bytes.data(), 1, size, f);
    std::fclose(f);
    plainSeconds += Since(start);
    benchmark::DoNotOptimize(got);
    double seconds;
    {
      // Making the empty floor and freeing what was read are not reading.
      Suelo floor;
      start = Clock::now();
      if (LoadCollision(&floor, "map.m3d") != 0) state.SkipWithError("the file was not read");
      seconds = Since(start);
      floor.alturas.Release();
    }
    amcSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  DeleteSectors();
  scene->Release();
  ClosePacks();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  const double n = static_cast<double>(state.iterations());
  state.counters["amc_ms"] = amcSeconds * 1000.0 / n;
  state.counters["kb"] = static_cast<double>(size) / 1024.0;
  state.counters["amc_vs_plain_read"] = amcSeconds / plainSeconds;
}
BENCHMARK(BM_ReadCollisionFile)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
