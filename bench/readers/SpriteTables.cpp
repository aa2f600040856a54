// The readers of the 2D output's files, each as a ratio against a plain read
// of the same bytes through the engine's file layer in the same run: a
// sprite table's cache, the table built from a 1024 x 1024 index image, a
// font built from its glyph sheet (first start) and from its cache, and the
// font table with its seven fonts and the Unicode font.

#include "GameRoot.h"
#include "Timing.h"

#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Fuente3.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/MultiSprite.h"
#include "game/engine3d/util/EngineFileText.h"
#include "game/filesys/Packs.h"
#include "game/global/GVar.h"
#include "support/ImageFiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

void ReadyGVars() {
  static const bool ready = (InitGVars(), true);
  (void)ready;
}

// An empty game root in a scratch folder, read from the disk.
class ScratchRoot {
public:
  ScratchRoot() {
    ReadyGVars();
    folder_ = fs::temp_directory_path() / ("olvex_bench_2d_" + std::to_string(getpid()));
    fs::create_directories(folder_);
    previous_ = fs::current_path();
    fs::current_path(folder_);
    OpenPackFile("Data", "", 0);
  }
  ~ScratchRoot() {
    ClosePacks();
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }
  void Write(const char* name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }

private:
  fs::path folder_, previous_;
};

double PlainRead(const std::vector<std::string>& names, int times) {
  std::string bytes;
  return SecondsPer(times, [&] {
    for (const auto& name : names) {
      ReadEngineFile(name.c_str(), bytes);
      benchmark::DoNotOptimize(bytes.data());
    }
  });
}

// Runs `read` as the benchmark's loop and reports its time per call over
// the plain read of `names`.
template <typename Read>
void AgainstPlainRead(benchmark::State& state, const std::vector<std::string>& names, Read read) {
  double reference = PlainRead(names, 50);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) read();
  const double each =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
  reference = (reference + PlainRead(names, 50)) / 2;
  state.counters["plain_read_us"] = reference * 1e6;
  state.counters["x_plain_read"] = each / reference;
}

void BM_SpriteTableCache(benchmark::State& state) {
  ScratchRoot root;
  std::vector<std::vector<uint16_t>> entries(256, {0, 0, 0, 0});
  for (int i = 1; i < 256; ++i)
    entries[size_t(i)] = {uint16_t((i % 16) * 64), uint16_t((i / 16) * 64), 64, 64};
  root.Write("atlas.mst", MstFile(1024, 1024, entries));
  AgainstPlainRead(state, {"atlas.mst"}, [] {
    CMultiSprite table;
    if (!table.mst_load("atlas.mst")) std::abort();
    benchmark::DoNotOptimize(table.SpriteInfo.data());
  });
}
BENCHMARK(BM_SpriteTableCache)->Unit(benchmark::kMicrosecond);

void BM_SpriteTableFromIndexImage(benchmark::State& state) {
  ScratchRoot root;
  constexpr int kSide = 1024, kCell = 64;
  std::vector<uint8_t> index(size_t(kSide) * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) index[size_t(y) * kSide + x] = uint8_t((y / kCell) * 16 + x / kCell);
  root.Write("atlas.index.bmp", IndexBmp(kSide, kSide, index));
  // A ".dds" texture is not read by the builder: only the index image is.
  AgainstPlainRead(state, {"atlas.index.bmp"}, [] {
    CMultiSprite table;
    if (!table.BuildTable("atlas.dds")) std::abort();
    benchmark::DoNotOptimize(table.SpriteInfo.data());
  });
}
BENCHMARK(BM_SpriteTableFromIndexImage)->Unit(benchmark::kMillisecond);

// A sample glyph sheet copied into a scratch root: the font built from the
// sheet (its cache removed each time) or from its cache.
void FontBench(benchmark::State& state, bool fromSheet) {
  if (!EnterGameRoot()) {
    state.SkipWithError("no game root");
    return;
  }
  std::string sheet;
  {
    std::ifstream in("2D/Fonts/Horatio.alpha.tga", std::ios::binary);
    sheet.assign(std::istreambuf_iterator<char>(in), {});
  }
  ScratchRoot root;
  root.Write("sheet.tga", sheet);
  { CFuente3 first("sheet.tga", nullptr, 32, 255, 0, false, 0); }
  AgainstPlainRead(state, {"sheet.tga"}, [fromSheet] {
    if (fromSheet) std::remove("sheet.MST");
    CFuente3 font("sheet.tga", nullptr, 32, 255, 0, false, 0);
    if (!font.Loaded()) std::abort();
  });
  ListaMat.DeleteAll();
}

void BM_FontFromSheet(benchmark::State& state) { FontBench(state, true); }
BENCHMARK(BM_FontFromSheet)->Unit(benchmark::kMillisecond);

void BM_FontFromCache(benchmark::State& state) { FontBench(state, false); }
BENCHMARK(BM_FontFromCache)->Unit(benchmark::kMicrosecond);

// The sample font table: seven fonts from their caches and the Unicode font,
// against reading the table and every file they read.
void BM_FontTable(benchmark::State& state) {
  if (!EnterGameRoot()) {
    state.SkipWithError("no game root");
    return;
  }
  ReadyGVars();
  OpenPackFile("Data", "", 0);
  std::vector<std::string> files = {"2D/Fonts/Fonts.fnt", "2D/Fonts/Unicode.alpha.uct", "2D/Fonts/Unicode.alpha.mst"};
  for (const char* name : {"Terminal8", "BigNumbers", "OlvexBig", "OlvexMedium", "Horatio", "HoratioSmall"})
    files.push_back(std::string("2D/Fonts/") + name + ".alpha.MST");
  AgainstPlainRead(state, files, [] {
    LoadFonts();
    if (!fntHoratio || !IsUnicodeFontLoaded()) std::abort();
    FreeFonts();
    sprite_atlases_free();
  });
  ListaMat.DeleteAll();
  ClosePacks();
}
BENCHMARK(BM_FontTable)->Unit(benchmark::kMicrosecond);

} // namespace
