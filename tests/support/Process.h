#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Runs a program and stops it: the test never waits longer than its limits.
struct ProcessResult {
  bool started = false;
  bool timedOut = false; // it had to be killed
  int exitStatus = -1;   // valid when it exited normally
  int termSignal = 0;    // set when it ended through a signal
  std::string output;    // standard output and error
};

// Names the program's own output (standard output and error) as the file to watch.
inline constexpr const char* kProgramOutput = "<program output>";

// Starts `exe` with `args` in `workDir`, reading nothing (/dev/null). When `readyFile` is given, waits until
// that file (in `workDir`, or kProgramOutput) holds `readyText` (at most `readySeconds`) and then sends SIGTERM;
// otherwise lets it end by itself. Anything still running after
// `limitSeconds` is killed.
ProcessResult RunProgram(const std::string& exe, const std::vector<std::string>& args, const std::string& workDir,
                         const std::string& readyFile = "", const std::string& readyText = "",
                         double readySeconds = 60, double limitSeconds = 120);

// Runs `exe` with `input` as its standard input (for example a terminal or a
// pipe). Once the output holds `readyText`, `typed` is written to `keyboard`
// (the other end of `input`); once the output holds `doneText` after that,
// or `waitSeconds` after typing, the program gets SIGTERM.
ProcessResult RunProgramTyping(const std::string& exe, const std::vector<std::string>& args,
                               const std::string& workDir, int input, int keyboard, const std::string& readyText,
                               const std::string& typed, const std::string& doneText, double waitSeconds = 60);

// Settings added to a started program's environment.
using ProgramEnvironment = std::vector<std::pair<std::string, std::string>>;

// Runs `exe` with `environment` added to its own. Once its output holds
// `readyText`, `act` runs (for example pressing keys in its window); once the
// output holds `doneText` after that (an empty one waits for the program to
// end by itself), or `waitSeconds` after acting, the program gets SIGTERM.
ProcessResult RunProgramActing(const std::string& exe, const std::vector<std::string>& args,
                               const std::string& workDir, const ProgramEnvironment& environment,
                               const std::string& readyText, const std::function<void()>& act,
                               const std::string& doneText, double waitSeconds = 60);

// As above, but `act` runs again on each look at the output (with the output
// since `readyText`) until it answers true: a test can press keys until the
// program shows it took them, however slowly its frames come.
ProcessResult RunProgramActingUntil(const std::string& exe, const std::vector<std::string>& args,
                                    const std::string& workDir, const ProgramEnvironment& environment,
                                    const std::string& readyText,
                                    const std::function<bool(const std::string& output)>& act,
                                    const std::string& doneText, double waitSeconds = 60);

// Makes a runnable game root in `root`: the sample data and a copy of the
// built program (a copy, since the program finds its root from its own path).
void MakeGameRoot(const std::string& root);
