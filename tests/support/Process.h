#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Runs a program and stops it: the test never waits longer than the hang guard.
struct ProcessResult {
  bool started = false;
  bool timedOut = false; // it had to be killed
  int exitStatus = -1;   // valid when it exited normally
  int termSignal = 0;    // set when it ended through a signal
  std::string output;    // standard output and error
};

// Names the program's own output (standard output and error) as the file to watch.
inline constexpr const char* kProgramOutput = "<program output>";

// Settings added to a started program's environment.
using ProgramEnvironment = std::vector<std::pair<std::string, std::string>>;

// Every run below keeps a fixed game clock (OLVEX_FIXED_CLOCK, see
// platform/Clock.h): each frame moves the game's time on by 1 / kRunFrameRate
// s, however fast the machine draws it, so what a run does is stated in game
// time and frames and comes out the same on a busy machine. A program a test
// starts by other means gets the same clock from FixedClockSetting.
inline constexpr int kRunFrameRate = 30;
ProgramEnvironment::value_type FixedClockSetting(int framesPerSecond = kRunFrameRate);

// The one limit on a run's wall time, the same for every run: a guard
// against a hang, far above what any run needs on a loaded machine. A run
// still going then is killed (ProcessResult::timedOut). The tour, the
// longest run, took 1020 s in the sanitizer build on two cores shared with
// eight busy processes; twice as many would take it past 1200.
inline constexpr double kHangGuardSeconds = 2400;

// Starts `exe` with `args` in `workDir`, reading nothing (/dev/null). When `readyFile` is given, sends SIGTERM once
// that file (in `workDir`, or kProgramOutput) holds `readyText`; otherwise lets it end by itself.
ProcessResult RunProgram(const std::string& exe, const std::vector<std::string>& args, const std::string& workDir,
                         const std::string& readyFile = "", const std::string& readyText = "");

// Runs `exe` with `input` as its standard input (for example a terminal or a
// pipe). Once the output holds `readyText`, `typed` is written to `keyboard`
// (the other end of `input`); once the output holds `doneText` after that
// the program gets SIGTERM (an empty one waits for it to end by itself).
ProcessResult RunProgramTyping(const std::string& exe, const std::vector<std::string>& args,
                               const std::string& workDir, int input, int keyboard, const std::string& readyText,
                               const std::string& typed, const std::string& doneText);

// Runs `exe` with `environment` added to its own. Once its output holds
// `readyText`, `act` runs (for example pressing keys in its window); once the
// output holds `doneText` after that the program gets SIGTERM (an empty one
// waits for the program to end by itself).
ProcessResult RunProgramActing(const std::string& exe, const std::vector<std::string>& args,
                               const std::string& workDir, const ProgramEnvironment& environment,
                               const std::string& readyText, const std::function<void()>& act,
                               const std::string& doneText);

// As above, but `act` runs again on each look at the output (with the output
// since `readyText`) until it answers true: a test can press keys until the
// program shows it took them, however slowly its frames come.
ProcessResult RunProgramActingUntil(const std::string& exe, const std::vector<std::string>& args,
                                    const std::string& workDir, const ProgramEnvironment& environment,
                                    const std::string& readyText,
                                    const std::function<bool(const std::string& output)>& act,
                                    const std::string& doneText);

// Makes a runnable game root in `root`: the sample data and a copy of the
// built program (a copy, since the program finds its root from its own path).
void MakeGameRoot(const std::string& root);
