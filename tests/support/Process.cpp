#include "support/Process.h"

#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

namespace {

// Runs the program with `input` as its standard input; `watch` sees the
// output so far after each pause and answers true when the program should be
// asked to end (SIGTERM).
ProcessResult RunWatched(const std::string& exe, const std::vector<std::string>& args, const std::string& workDir,
                         int input, const std::function<bool(const std::string&, double)>& watch,
                         double limitSeconds, const ProgramEnvironment& environment = {}) {
  ProcessResult result;
  // The output goes to a file of this run's own: tests running side by side
  // may start their programs in one shared folder.
  const char* tmp = std::getenv("TMPDIR");
  std::string outPath = std::string(tmp && *tmp ? tmp : "/tmp") + "/olvex-run-XXXXXX";
  int fd = ::mkstemp(outPath.data());
  if (fd < 0) return result;
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fd);
    ::unlink(outPath.c_str());
    return result;
  }
  if (pid == 0) {
    if (::chdir(workDir.c_str()) != 0) ::_exit(127);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::dup2(input, 0);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::close(fd);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  result.started = true;
  auto start = std::chrono::steady_clock::now();
  bool termSent = false;
  int status = 0;
  for (;;) {
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (!termSent && watch(ReadWholeFile(outPath), Seconds(start))) {
      ::kill(pid, SIGTERM);
      termSent = true;
    }
    if (Seconds(start) > limitSeconds) {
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

} // namespace

ProcessResult RunProgram(const std::string& exe, const std::vector<std::string>& args, const std::string& workDir,
                         const std::string& readyFile, const std::string& readyText, double readySeconds,
                         double limitSeconds) {
  // The program never reads the terminal of whoever runs the tests.
  int input = ::open("/dev/null", O_RDONLY);
  ProcessResult result = RunWatched(
      exe, args, workDir, input,
      [&](const std::string& output, double seconds) {
        if (readyFile.empty()) return false;
        const std::string watched = readyFile == kProgramOutput ? output : ReadWholeFile(workDir + "/" + readyFile);
        return watched.find(readyText) != std::string::npos || seconds > readySeconds;
      },
      limitSeconds);
  ::close(input);
  return result;
}

ProcessResult RunProgramTyping(const std::string& exe, const std::vector<std::string>& args,
                               const std::string& workDir, int input, int keyboard, const std::string& readyText,
                               const std::string& typed, const std::string& doneText, double waitSeconds) {
  double typedAt = -1;
  return RunWatched(
      exe, args, workDir, input,
      [&](const std::string& output, double elapsed) {
        size_t ready = output.find(readyText);
        if (typedAt < 0) {
          if (ready == std::string::npos) return elapsed > 60;
          typedAt = elapsed;
          if (::write(keyboard, typed.data(), typed.size()) != ssize_t(typed.size())) return true;
        }
        return output.find(doneText, ready) != std::string::npos || elapsed - typedAt > waitSeconds;
      },
      120);
}

ProcessResult RunProgramActingUntil(const std::string& exe, const std::vector<std::string>& args,
                                    const std::string& workDir, const ProgramEnvironment& environment,
                                    const std::string& readyText,
                                    const std::function<bool(const std::string& output)>& act,
                                    const std::string& doneText, double waitSeconds) {
  int input = ::open("/dev/null", O_RDONLY);
  double actedAt = -1;
  bool acting = true;
  ProcessResult result = RunWatched(
      exe, args, workDir, input,
      [&](const std::string& output, double elapsed) {
        const size_t ready = output.find(readyText);
        if (ready == std::string::npos) return elapsed > 90;
        if (acting) {
          acting = !act(output.substr(ready));
          actedAt = elapsed;
        }
        const bool done = !doneText.empty() && output.find(doneText, ready) != std::string::npos;
        return done || elapsed - actedAt > waitSeconds;
      },
      150, environment);
  ::close(input);
  return result;
}

ProcessResult RunProgramActing(const std::string& exe, const std::vector<std::string>& args,
                               const std::string& workDir, const ProgramEnvironment& environment,
                               const std::string& readyText, const std::function<void()>& act,
                               const std::string& doneText, double waitSeconds) {
  return RunProgramActingUntil(
      exe, args, workDir, environment, readyText,
      [&](const std::string&) {
        act();
        return true;
      },
      doneText, waitSeconds);
}

void MakeGameRoot(const std::string& root) {
  const char* data = std::getenv("OLVEX_SAMPLE_DATA");
  const char* bin = std::getenv("OLVEX_BIN");
  fs::create_directories(root + "/bin");
  if (data) fs::copy(data, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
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
