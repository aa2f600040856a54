// Reading a large archive entry by entry through cFilePack, against one plain
// sequential read of the same file in the same run. Goal: the pack read keeps
// at least 90 % of the plain read's throughput ("pack_vs_plain" >= 0.90).
// Opening an archive with a large directory (read, checked and indexed),
// against a plain read of its bytes ("directory_vs_plain"). Goal: the index
// inserts dominate; reading and checking the entries stays below a tenth of
// the open (two reads per entry, no list or string per entry).
#include "game/filesys/FilePack.h"
#include "game/filesys/Packs.h"
#include "game/global/GVarsCore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int64_t kTargetBytes = 110LL * 1024 * 1024;

struct LargePack {
  std::string folder;
  std::vector<std::string> names; // directory order
  int64_t fileSize = 0;
};

void PutInt32(FILE* f, int32_t v) { std::fwrite(&v, 4, 1, f); }

// Entries of mixed sizes: many small files, some medium, a few large.
LargePack MakeLargePack() {
  LargePack pack;
  char pattern[] = "/tmp/olvex-packbench-XXXXXX";
  pack.folder = ::mkdtemp(pattern);
  std::mt19937 rng(7);
  std::vector<int32_t> sizes;
  int64_t total = 0;
  while (total < kTargetBytes) {
    int kind = static_cast<int>(rng() % 10);
    int32_t size = kind < 7 ? 64 + static_cast<int32_t>(rng() % 8192)
                   : kind < 9 ? 16384 + static_cast<int32_t>(rng() % 131072)
                              : 262144 + static_cast<int32_t>(rng() % 1048576);
    sizes.push_back(size);
    pack.names.push_back("data/folder" + std::to_string(sizes.size() % 37) + "/file" + std::to_string(sizes.size()) +
                         ".bin");
    total += size;
  }
  int64_t directory = 12;
  for (const std::string& n : pack.names) directory += 12 + static_cast<int64_t>(n.size());
  FILE* f = std::fopen((pack.folder + "/Data.packed").c_str(), "wb");
  std::fwrite("BFPK", 1, 4, f);
  PutInt32(f, 0);
  PutInt32(f, static_cast<int32_t>(sizes.size()));
  int64_t offset = directory;
  for (size_t i = 0; i < sizes.size(); ++i) {
    PutInt32(f, static_cast<int32_t>(pack.names[i].size()));
    std::fwrite(pack.names[i].data(), 1, pack.names[i].size(), f);
    PutInt32(f, sizes[i]);
    PutInt32(f, static_cast<int32_t>(offset));
    offset += sizes[i];
  }
  std::vector<char> block(2 * 1024 * 1024 + 600000);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(rng());
  for (int32_t size : sizes) std::fwrite(block.data(), 1, static_cast<size_t>(size), f);
  std::fclose(f);
  pack.fileSize = offset;
  return pack;
}

double PlainSequentialRead(const std::string& path, std::vector<char>& buffer) {
  auto start = std::chrono::steady_clock::now();
  FILE* f = std::fopen(path.c_str(), "rb");
  int64_t read = 0;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, 65536, f)) > 0) read += static_cast<int64_t>(n);
  std::fclose(f);
  benchmark::DoNotOptimize(read);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ReadEveryEntry(const std::vector<std::string>& names, std::vector<char>& buffer) {
  auto start = std::chrono::steady_clock::now();
  for (const std::string& name : names) {
    cFilePack f;
    f.Open(name.c_str(), 1);
    int size = f.Size();
    f.Read(buffer.data(), size);
    f.Close();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PackReadVersusPlainRead(benchmark::State& state) {
  gvDebug = 0;
  const LargePack pack = MakeLargePack();
  const std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(pack.folder);
  OpenPackFile("Data", "", 16384);
  std::vector<char> buffer(4 * 1024 * 1024);
  double packSeconds = 0, plainSeconds = 0;
  PlainSequentialRead("Data.packed", buffer); // warm the page cache
  for (auto _ : state) {
    plainSeconds += PlainSequentialRead("Data.packed", buffer);
    double seconds = ReadEveryEntry(pack.names, buffer);
    packSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  ClosePacks();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(pack.folder);
  state.SetBytesProcessed(state.iterations() * pack.fileSize);
  state.counters["entries"] = static_cast<double>(pack.names.size());
  state.counters["pack_MB"] = static_cast<double>(pack.fileSize) / (1024.0 * 1024.0);
  state.counters["pack_vs_plain"] = plainSeconds / packSeconds;
}
BENCHMARK(BM_PackReadVersusPlainRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A directory of many small entries with no data behind it (every size 0).
std::string MakeLargeDirectory(int entries) {
  int64_t directory = 12;
  for (int i = 0; i < entries; ++i) directory += 12 + static_cast<int64_t>(std::to_string(i).size()) + 14;
  auto int32 = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  std::string bytes = "BFPK" + int32(0) + int32(entries);
  for (int i = 0; i < entries; ++i) {
    std::string name = "maps/entry" + std::to_string(i) + ".bin";
    bytes += int32(static_cast<int32_t>(name.size())) + name + int32(0) + int32(static_cast<int32_t>(directory));
  }
  return bytes;
}

void BM_PackDirectoryVersusPlainRead(benchmark::State& state) {
  gvDebug = 0;
  const int entries = 20000;
  char pattern[] = "/tmp/olvex-packdir-XXXXXX";
  const std::string folder = ::mkdtemp(pattern);
  const std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(folder);
  const std::string bytes = MakeLargeDirectory(entries);
  FILE* out = std::fopen("Dir.packed", "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  std::vector<char> buffer(65536);
  double directorySeconds = 0, plainSeconds = 0;
  PlainSequentialRead("Dir.packed", buffer); // warm the page cache
  for (auto _ : state) {
    plainSeconds += PlainSequentialRead("Dir.packed", buffer);
    auto start = std::chrono::steady_clock::now();
    OpenPackFile("Dir", "", 16384); // as the game opens its packs: read, check and index
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ClosePacks();
    directorySeconds += seconds;
    state.SetIterationTime(seconds);
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  state.counters["entries"] = entries;
  state.counters["directory_vs_plain"] = plainSeconds / directorySeconds;
}
BENCHMARK(BM_PackDirectoryVersusPlainRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
