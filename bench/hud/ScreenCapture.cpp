// Writing captured frames, each as a ratio against a plain write of the same
// frame's bytes in the same run: a 640 x 480 PCX screenshot (run-length
// encoded line by line) and a frame of an uncompressed AVI recording.

#include "Timing.h"

#include "game/engine3d/screen/AviWriter.h"
#include "game/engine3d/screen/ScreenCapture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

// A frame like a game's: flat areas (sky, HUD panels) and textured ones.
std::vector<uint8_t> GameLikeFrame() {
  std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
  uint32_t noise = 12345;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &rgb[(size_t(y) * kWidth + x) * 3];
      noise = noise * 1103515245u + 12345u;
      const bool flat = y < kHeight / 3 || x < 80;
      for (int c = 0; c < 3; ++c) p[c] = flat ? uint8_t(40 + 60 * c) : uint8_t((noise >> (8 + 5 * c)) & 0xFF);
    }
  return rgb;
}

// The bytes written over the file's start (a screenshot file rewritten), or
// appended to it (the frames of a growing recording).
double PlainWrite(FILE* file, const std::vector<uint8_t>& bytes, bool append) {
  return SecondsPer(20, [&] {
    if (!append) std::rewind(file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
  });
}

void Report(benchmark::State& state, double each, double reference) {
  state.counters["plain_write_us"] = reference * 1e6;
  state.counters["x_plain_write"] = each / reference;
}

void BM_PcxScreenshot(benchmark::State& state) {
  const std::vector<uint8_t> frame = GameLikeFrame();
  FILE* file = std::tmpfile();
  if (!file) {
    state.SkipWithError("no temporary file");
    return;
  }
  double reference = PlainWrite(file, frame, false);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::rewind(file);
    if (pcx_write(file, frame.data(), kWidth, kHeight) != 0) std::abort();
    std::fflush(file);
  }
  const double each =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
  reference = (reference + PlainWrite(file, frame, false)) / 2;
  Report(state, each, reference);
  std::fclose(file);
}
BENCHMARK(BM_PcxScreenshot)->Unit(benchmark::kMillisecond);

void BM_AviFrame(benchmark::State& state) {
  const std::vector<uint8_t> frame = GameLikeFrame();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("olvex_bench_avi_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "movie.avi").string();
  FILE* file = std::tmpfile();
  AviWriter movie;
  if (!file || !movie.Open(path.c_str(), kWidth, kHeight, 30)) {
    state.SkipWithError("cannot write the movie");
    if (file) std::fclose(file);
    return;
  }
  double reference = PlainWrite(file, frame, true);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    if (!movie.WriteFrame(frame.data(), frame.size())) std::abort();
  const double each =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
  reference = (reference + PlainWrite(file, frame, true)) / 2;
  Report(state, each, reference);
  movie.Close();
  std::fclose(file);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AviFrame)->Unit(benchmark::kMicrosecond);

} // namespace
