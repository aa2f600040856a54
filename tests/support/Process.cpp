#include "support/Process.h"

#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

ProcessResult RunProgram(const std::string& exe, const std::vector<std::string>& args, const std::string& workDir,
                         const std::string& readyFile, const std::string& readyText, double readySeconds,
                         double limitSeconds) {
  ProcessResult result;
  std::string outPath = workDir + "/.process-output";
  ::unlink(outPath.c_str()); // a previous run's output must not count as ready
  pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    if (::chdir(workDir.c_str()) != 0) ::_exit(127);
    int fd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  result.started = true;
  auto start = std::chrono::steady_clock::now();
  bool termSent = readyFile.empty();
  int status = 0;
  for (;;) {
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (!termSent) {
      std::string text = ReadWholeFile(workDir + "/" + readyFile);
      if (text.find(readyText) != std::string::npos || Seconds(start) > readySeconds) {
        ::kill(pid, SIGTERM);
        termSent = true;
      }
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
  result.output = ReadWholeFile(outPath);
  return result;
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
