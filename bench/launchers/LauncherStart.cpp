// The installed launcher from its start to its end (it starts the game and
// does not wait), against a bare posix_spawn of the same game stub waited for
// in the same run. Goal: "launcher_vs_spawn" of 1.5 or less.
#include <algorithm>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A root holding a copy of the installed launcher and a stub game that
// records its arguments, as the launcher tests use.
struct StubRoot {
  StubRoot() {
    char pattern[] = "/tmp/olvex-launcherbench-XXXXXX";
    folder = ::mkdtemp(pattern);
    const fs::path self = fs::read_symlink("/proc/self/exe");
    launcher = folder + "/Tarnvelde";
    fs::copy_file(self.parent_path().parent_path() / "root" / "Tarnvelde", launcher);
    fs::create_directory(folder + "/bin");
    game = folder + "/bin/Olvex";
    FILE* f = std::fopen(game.c_str(), "w");
    std::fputs("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.args\"\n", f);
    std::fclose(f);
    ::chmod(game.c_str(), 0755);
  }
  ~StubRoot() { fs::remove_all(folder); }
  std::string folder, launcher, game;
};

// Seconds from the start of the program to its end.
double RunAndWait(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 0;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_InstalledLauncherVersusBareSpawn(benchmark::State& state) {
  StubRoot root;
  // The medians of the runs, taking turns: a process start waits for the
  // processor, and on a busy machine a few starts wait far longer.
  std::vector<double> launcher, spawn;
  for (auto _ : state) {
    launcher.push_back(RunAndWait({root.launcher}));
    spawn.push_back(RunAndWait({root.game}));
    state.SetIterationTime(launcher.back());
  }
  const auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  state.counters["launcher_vs_spawn"] = median(launcher) / median(spawn);
}
BENCHMARK(BM_InstalledLauncherVersusBareSpawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
