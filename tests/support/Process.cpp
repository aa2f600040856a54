#include "support/Process.h"

#include "support/TempDir.h"

#include "platform/Clock.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

namespace {

// Runs the program with `input` as its standard input and the fixed game
// clock; `watch` sees the output so far after each pause and answers true
// when the program should be asked to end (SIGTERM).
ProcessResult RunWatched(const std::string& exe, const std::vector<std::string>& args, const std::string& workDir,
                         int input, const std::function<bool(const std::string&)>& watch,
                         const ProgramEnvironment& environment = {}) {
  ProcessResult result;
  // The output goes to a file of this run's own: tests running side by side
  // may start their programs in one shared folder.
  const char* tmp = std::getenv("TMPDIR");
  std::string outPath = std::string(tmp && *tmp ? tmp : "/tmp") + "/olvex-run-XXXXXX";
  int fd = ::mkstemp(outPath.data());
  if (fd < 0) return result;
  ProgramEnvironment settings{FixedClockSetting()};
  settings.insert(settings.end(), environment.begin(), environment.end());
  // Everything the child needs is made before the fork: a test that runs
  // programs from several threads may fork while another thread holds the
  // allocator's lock, and the child must not allocate before it runs.
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) envText.emplace_back(*e);
  // A later setting of a name replaces an earlier one, as setenv would.
  for (const auto& setting : settings) {
    const std::string prefix = setting.first + "=";
    std::erase_if(envText, [&prefix](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    envText.push_back(prefix + setting.second);
  }
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fd);
    ::unlink(outPath.c_str());
    return result;
  }
  if (pid == 0) {
    if (::chdir(workDir.c_str()) != 0) ::_exit(127);
    ::dup2(input, 0);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::close(fd);
    ::execve(exe.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  result.started = true;
  auto start = std::chrono::steady_clock::now();
  bool termSent = false;
  int status = 0;
  for (;;) {
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (!termSent && watch(ReadWholeFile(outPath))) {
      ::kill(pid, SIGTERM);
      termSent = true;
    }
    if (Seconds(start) > kHangGuardSeconds) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.termSignal = WTERMSIG(status);
  ::close(fd);
  result.output = ReadWholeFile(outPath);
  ::unlink(outPath.c_str());
  return result;
}

// Whether `output` holds `doneText` from `from` on; an empty one is never
// there (the program is to end by itself).
bool Holds(const std::string& output, const std::string& doneText, size_t from) {
  return !doneText.empty() && output.find(doneText, from) != std::string::npos;
}

} // namespace

ProgramEnvironment::value_type FixedClockSetting(int framesPerSecond) {
  return {kFixedClockSetting, std::to_string(framesPerSecond)};
}

ProcessResult RunProgram(const std::string& exe, const std::vector<std::string>& args, const std::string& workDir,
                         const std::string& readyFile, const std::string& readyText) {
  // The program never reads the terminal of whoever runs the tests.
  int input = ::open("/dev/null", O_RDONLY);
  ProcessResult result = RunWatched(exe, args, workDir, input, [&](const std::string& output) {
    if (readyFile.empty()) return false;
    const std::string watched = readyFile == kProgramOutput ? output : ReadWholeFile(workDir + "/" + readyFile);
    return watched.find(readyText) != std::string::npos;
  });
  ::close(input);
  return result;
}

ProcessResult RunProgramTyping(const std::string& exe, const std::vector<std::string>& args,
                               const std::string& workDir, int input, int keyboard, const std::string& readyText,
                               const std::string& typed, const std::string& doneText) {
  bool typedYet = false;
  return RunWatched(exe, args, workDir, input, [&](const std::string& output) {
    const size_t ready = output.find(readyText);
    if (ready == std::string::npos) return false;
    if (!typedYet) {
      typedYet = true;
      if (::write(keyboard, typed.data(), typed.size()) != ssize_t(typed.size())) return true;
    }
    return Holds(output, doneText, ready);
  });
}

ProcessResult RunProgramActingUntil(const std::string& exe, const std::vector<std::string>& args,
                                    const std::string& workDir, const ProgramEnvironment& environment,
                                    const std::string& readyText,
                                    const std::function<bool(const std::string& output)>& act,
                                    const std::string& doneText) {
  int input = ::open("/dev/null", O_RDONLY);
  bool acting = true;
  ProcessResult result = RunWatched(
      exe, args, workDir, input,
      [&](const std::string& output) {
        const size_t ready = output.find(readyText);
        if (ready == std::string::npos) return false;
        if (acting) acting = !act(output.substr(ready));
        return Holds(output, doneText, ready);
      },
      environment);
  ::close(input);
  return result;
}

ProcessResult RunProgramActing(const std::string& exe, const std::vector<std::string>& args,
                               const std::string& workDir, const ProgramEnvironment& environment,
                               const std::string& readyText, const std::function<void()>& act,
                               const std::string& doneText) {
  return RunProgramActingUntil(
      exe, args, workDir, environment, readyText,
      [&](const std::string&) {
        act();
        return true;
      },
      doneText);
}

void MakeGameRoot(const std::string& root) {
  const char* data = std::getenv("OLVEX_SAMPLE_DATA");
  const char* bin = std::getenv("OLVEX_BIN");
  fs::create_directories(root + "/bin");
  if (data) CopyTreeAsInstalled(data, root);
  // Compiled scripts that the build adds to its root come along too.
  if (bin) {
    fs::path builtRoot = fs::path(bin).parent_path();
    for (const auto& entry : fs::recursive_directory_iterator(builtRoot)) {
      fs::path rel = fs::relative(entry.path(), builtRoot);
      if (*rel.begin() == "bin" || entry.is_directory() || entry.path().extension() != ".pyc") continue;
      fs::create_directories((fs::path(root) / rel).parent_path());
      fs::copy_file(entry.path(), fs::path(root) / rel, fs::copy_options::overwrite_existing);
    }
    fs::copy_file(fs::path(bin) / "Olvex", root + "/bin/Olvex", fs::copy_options::overwrite_existing);
  }
}
