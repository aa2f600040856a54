/*
 * Starts programs directly from an argument list, and prepares such lists and paths from text.
 * SplitCommandLine and ResolveProgramName only work on strings and the disk, while SpawnProgram
 * and OpenWithDesktop build their argument arrays with Argv and pass on this process's
 * environment.
 */
#include "platform/ProgramStart.h"

#include "platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// The array borrows the strings' memory, so `program` and `args` must outlive it; the two extra
// places hold the program name and the closing null.
std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

} // namespace

bool SpawnProgram(const std::string& program, const std::vector<std::string>& args, std::string* error) {
  std::vector<char*> argv = Argv(program, args);
  pid_t pid;
  const int result = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (result == 0) return true;
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (error) *error = std::strerror(result);
  return false;
}

std::string ResolveProgramName(const char* name) {
  std::string path = ToForwardSlashes(name ? name : "");
  const size_t n = path.size();
  // "Bin/Olvex.exe" has 13 characters and is cut to the 9 of "Bin/Olvex".
  if (n >= 4 && strcasecmp(path.c_str() + n - 4, ".exe") == 0) path.resize(n - 4);
  std::string onDisk;
  ResolveCasePath(path.c_str(), onDisk);
  return onDisk.empty() ? path : onDisk;
}

bool SplitCommandLine(const char* text, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  // Kept apart from `word` being empty, so that a quoted empty string still counts: a '' b gives
  // three words.
  bool inWord = false;
  for (const char* p = text ? text : ""; *p; ++p) {
    const char c = *p;
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\'') {
      const char* end = std::strchr(p + 1, '\'');
      if (!end) return false;
      word.append(p + 1, end);
      // The loop's own step then passes the closing quote, and text right after it joins the same
      // word: a'b c'd becomes "ab cd".
      p = end;
    } else if (c == '"') {
      for (++p;; ++p) {
        if (!*p) return false;
        if (*p == '"') break;
        // The test of p[1] is needed because strchr also finds the terminating null.
        if (*p == '\\' && p[1] && std::strchr("\"\\$`", p[1])) ++p;
        word += *p;
      }
    } else if (c == '\\') {
      if (!p[1]) return false;
      word += *++p;
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(word);
  return true;
}

bool OpenWithDesktop(const std::string& target) {
  // A target that begins with a dash would read as an option.
  const std::string safe = !target.empty() && target[0] == '-' ? "./" + target : target;
  const std::string opener = "xdg-open";
  const std::vector<std::string> args{safe};
  std::vector<char*> argv = Argv(opener, args);
  pid_t pid;
  // Unlike SpawnProgram, this searches PATH for the program.
  if (posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // A signal can interrupt the wait, which is then taken up again.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
