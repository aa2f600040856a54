// The engine's text readers on large generated inputs: the command-script
// lexer with its number conversion, and the INI object loading and looking up
// keys of a large settings file.
#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/CmdLex.h"
#include "game/engine3d/util/Lex.h"
#include "game/filesys/Packs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string CommandText(int commands) {
  std::string text = "/* generated engine commands */\n";
  char line[256];
  for (int i = 0; i < commands; ++i) {
    std::snprintf(line, sizeof(line),
                  "Light%d ( \"Lights/Lamp_%d\", %d.5, -%d, 0x%X, 1e-%d ) ; // lamp %d\n", i, i, i, i % 100,
                  i & 0xFFFF, i % 9, i);
    text += line;
  }
  return text;
}

void DiscardLexOutput(const char*) {}

void BM_LexCommandFile(benchmark::State& state) {
  const std::string text = CommandText(static_cast<int>(state.range(0)));
  lex_set_output(DiscardLexOutput);
  int64_t tokens = 0;
  for (auto _ : state) {
    lex_open_text("engine.txt", text.data(), static_cast<int>(text.size()), 0);
    cl.tipo = CLEX_IDENT;
    for (cmd_lex_next(); cl.tipo != CLEX_ERR; cmd_lex_next()) ++tokens;
    lex_close_file(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["tokens"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LexCommandFile)->Arg(20000)->Unit(benchmark::kMillisecond);

// A settings file of many sections of many keys, written into a scratch
// folder that the engine's file layer reads as loose files.
class IniFixture {
public:
  IniFixture(int sections, int keys) {
    folder_ = std::filesystem::temp_directory_path() / ("olvex_bench_ini_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    FILE* file = std::fopen("big.ini", "w");
    for (int s = 0; s < sections; ++s) {
      std::fprintf(file, "; section %d\n[Section%d]\n", s, s);
      for (int k = 0; k < keys; ++k) std::fprintf(file, "Key%d = %d %d.25 %d ; note\n", k, s * k, k, s);
      std::fprintf(file, "\n");
    }
    std::fclose(file);
    bytes_ = static_cast<int64_t>(std::filesystem::file_size("big.ini"));
    OpenPackFile("Data", "", 0);
  }
  ~IniFixture() {
    ClosePacks();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  int64_t Bytes() const { return bytes_; }

private:
  std::filesystem::path folder_;
  std::filesystem::path previous_;
  int64_t bytes_ = 0;
};

constexpr int kIniSections = 500;

// The reference: the same file's bytes read with one fread.
double gPlainReadSeconds = 0;

// Seconds per iteration of a finished benchmark run, from its own clock.
struct Clock {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  double PerIteration(int64_t iterations) const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           static_cast<double>(iterations ? iterations : 1);
  }
};

void BM_PlainRead(benchmark::State& state) {
  IniFixture fixture(kIniSections, 40);
  std::string bytes(static_cast<size_t>(fixture.Bytes()), '\0');
  Clock clock;
  for (auto _ : state) {
    FILE* file = std::fopen("big.ini", "rb");
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
  }
  gPlainReadSeconds = clock.PerIteration(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fixture.Bytes());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// The engine file layer reading the file line by line, as the INI reader does.
void BM_EngineLineRead(benchmark::State& state) {
  IniFixture fixture(kIniSections, 40);
  char line[512];
  int64_t lines = 0;
  Clock clock;
  for (auto _ : state) {
    ARCH_FILE* file = arch_fopen("big.ini", "rb");
    while (arch_fgets(line, sizeof line, file)) ++lines;
    arch_fclose(file);
  }
  const double seconds = clock.PerIteration(state.iterations());
  benchmark::DoNotOptimize(lines);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fixture.Bytes());
  state.counters["speed_vs_plain_read"] = seconds > 0 ? gPlainReadSeconds / seconds : 0;
}
BENCHMARK(BM_EngineLineRead)->Unit(benchmark::kMillisecond);

void BM_IniLoadAndRead(benchmark::State& state) {
  const int sections = kIniSections;
  const int keys = 40;
  IniFixture fixture(sections, keys);
  int64_t sum = 0;
  char name[32];
  Clock clock;
  for (auto _ : state) {
    CArchINI ini;
    ini.Load("big.ini", nullptr, false);
    // Every key of the first, middle and last sections.
    for (int s : {0, sections / 2, sections - 1}) {
      std::snprintf(name, sizeof(name), "Section%d", s);
      for (int k = 0; k < keys; ++k) {
        char key[16];
        std::snprintf(key, sizeof(key), "Key%d", k);
        sum += ini.ReadInt(name, key, 0);
      }
    }
  }
  const double seconds = clock.PerIteration(state.iterations());
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fixture.Bytes());
  state.counters["speed_vs_plain_read"] = seconds > 0 ? gPlainReadSeconds / seconds : 0;
}
BENCHMARK(BM_IniLoadAndRead)->Unit(benchmark::kMillisecond);

} // namespace
