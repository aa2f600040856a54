/*
 * Starts an Xvfb server for a test and sends it keys by running xdotool as a separate program. The
 * constructor spawns the server and waits for the display number that later commands need; the
 * destructor ends it. Key presses go through Xdotool, which runs one command and waits for its
 * exit, so they take effect in order. The constructor does not report a failed start, so check
 * Running() before use.
 */
#include "support/XServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

} // namespace

ScopedXServer::ScopedXServer() {
  // Xvfb picks a free display itself and writes its number to the pipe.
  int fds[2];
  if (::pipe(fds) != 0) return;
  const std::string fd = std::to_string(fds[1]);
  // No auto-repeat: a key held across slow frames is one press.
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "800x600x24", "-nolisten", "tcp",
                                   "-ardelay", "100000"};
  // The pointers lead into the strings of `args`, so that vector must stay unchanged until the
  // spawn; posix_spawnp needs the closing null.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (failed != 0) {
    ::close(fds[0]);
    return;
  }
  pid_ = pid;
  std::string number;
  // Each byte may take up to 20 s. This side's write end is closed by now, so if Xvfb exits early,
  // read returns 0 and the loop stops. The bytes 9, 9 and a newline give ":99".
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  while (::poll(&p, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (!number.empty()) display_ = ":" + number;
}

ScopedXServer::~ScopedXServer() {
  // pid_ is still -1 when nothing was started, and a kill of -1 would signal every process the
  // user may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

std::vector<std::pair<std::string, std::string>> ScopedXServer::WindowEnvironment() const {
  return {{"DISPLAY", display_}, {"SDL_VIDEODRIVER", "x11"}, {"OLVEX_HEADLESS", "0"}};
}

bool ScopedXServer::Xdotool(const std::vector<std::string>& args) const {
  std::vector<std::string> all = {"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Spawned with an environment made beforehand: a test may press keys from
  // one thread while others allocate, and a forked child must not.
  std::vector<std::string> envText;
  // An inherited DISPLAY is dropped, so that the one added below is the sole entry and xdotool
  // does not reach the user's own screen.
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) envText.emplace_back(*e);
  envText.push_back("DISPLAY=" + display_);
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An xdotool ended by a signal counts as failed too, not just a non-zero exit code.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ScopedXServer::Focus(const std::string& windowClass) const {
  return Xdotool({"search", "--sync", "--limit", "1", "--class", windowClass, "windowfocus", "--sync"});
}

bool ScopedXServer::PressKeys(const std::string& windowClass, const std::vector<std::string>& keys,
                              double holdSeconds, double gapSeconds) const {
  // Focus is taken once for the whole list, so a window that grabs it midway gets the remaining
  // keys.
  if (!Focus(windowClass)) return false;
  for (const std::string& key : keys) {
    if (!Xdotool({"keydown", key})) return false;
    Sleep(holdSeconds);
    if (!Xdotool({"keyup", key})) return false;
    Sleep(gapSeconds);
  }
  return true;
}

bool ScopedXServer::KeysDown(const std::string& windowClass, const std::vector<std::string>& keys) const {
  if (!Focus(windowClass)) return false;
  std::vector<std::string> down = {"keydown"};
  down.insert(down.end(), keys.begin(), keys.end());
  return Xdotool(down);
}

bool ScopedXServer::KeysUp(const std::vector<std::string>& keys) const {
  std::vector<std::string> up = {"keyup"};
  up.insert(up.end(), keys.begin(), keys.end());
  return Xdotool(up);
}
