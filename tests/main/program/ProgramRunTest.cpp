/*
 * Starts the built program as a process in a fresh game root and judges it by exit status, console
 * output and log.html. The root has to be made before the run, as the program reads and writes its
 * files there. Some runs are watched for a text on the console, others end through a script's
 * Exit, and the later ones are also fed lines through a pseudo-terminal or a pipe. The fatal check
 * needs no game root and runs as a death test instead.
 */
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "support/Process.h"
#include "support/PseudoTerminal.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string Bin() { return "bin/Olvex"; }

// Asserts that each line appears after the one before it.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& lines) {
  // The position moves past the whole match, so two equal entries need two occurrences in the
  // text. A failed assertion leaves this helper only; the calling test goes on.
  size_t at = 0;
  for (const std::string& line : lines) {
    size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line;
    at = found + line.size();
  }
}

TEST(ProgramRun, StartsHeadlessAndEndsInOrderOnSigterm) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  // Readiness is seen on the console, written at once; the log file is flushed only at error lines.
  ProcessResult run = RunProgram(root.File(Bin()), {"-FullScreen:0", "-debug:3", "-iMap:Levels/Menu"}, root.Path(),
                                 kProgramOutput, "Olvex engine initialized!");
  ASSERT_TRUE(run.started);
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  std::string log = ReadWholeFile(root.File("log.html"));
  // Searching backwards from position 0 can match there and nowhere else, so a result of 0 means
  // that the log opens with this exact header.
  EXPECT_EQ(log.rfind("<html><head><title>Tarnvelde debug log</title></head><body bgcolor=\"#C0C0C0\"><pre><p><font "
                      "color=\"0\">\n-= TARNVELDE log file =-\n",
                      0),
            0u);
  ExpectInOrder(log, {"OLVEX Ver: 1.0 (VID4) [U]", "Command Line : -FullScreen:0 -debug:3 -iMap:Levels/Menu",
                      "Debug subsystem initialized.", "Input devices initialized.", "Sound system initialized",
                      "World initialized.", "Loading sound: Sounds/FX/Chime.wav", "Level loaded in ", " seconds",
                      "Olvex engine initialized!", "World closed.", "Sound system closed", "Input devices closed.",
                      "</font></p></pre></body></html>\n"});
  // The log already has its closing tags by the time this line is printed, so it shows on the
  // console alone.
  EXPECT_EQ(log.find("Debug subsystem closed."), std::string::npos);
  EXPECT_NE(run.output.find("Debug subsystem closed."), std::string::npos) << "the console still shows it";

  // The configuration written at shut-down is read at the next start.
  std::string cfg = ReadWholeFile(root.File("Olvex.cfg"));
  EXPECT_EQ(cfg.rfind("## Begin\n\n", 0), 0u);
  // The end mark is 7 characters long, its leading line break included.
  EXPECT_EQ(cfg.substr(cfg.size() - 7), "\n## End");
  EXPECT_NE(cfg.find("FullScreen"), std::string::npos);
  // The setting lands after the end mark and is still expected to be read. The second run gets no
  // arguments and the old log is removed first, so what the new log holds comes from this debug
  // level.
  WriteWholeFile(root.File("Olvex.cfg"), cfg + "\ndebug = 3\n");
  std::filesystem::remove(root.File("log.html"));
  ProcessResult second = RunProgram(root.File(Bin()), {}, root.Path(), kProgramOutput, "Olvex engine initialized!");
  EXPECT_EQ(second.exitStatus, 0) << second.output;
  EXPECT_NE(ReadWholeFile(root.File("log.html")).find("World initialized."), std::string::npos)
      << "debug 3 from the configuration file";
}

// Names and settings that used to end the program: each is refused with a
// logged line and the game goes on to the level the script asks for next.
TEST(ProgramRun, BadNamesAndSettingsAreRefusedAndTheGameGoesOn) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  // At 245 characters the name passes both limits checked below, 64 for the language and 128 for
  // the video.
  const std::string tooLong(245, 'x');
  // The Python line is expected to run once per level. In the first level the path is not
  // 'Levels/Other', so it makes the bad requests and then the good one; in 'Levels/Other' it
  // exits. The good request stands last, with pack 'x' still open, which brings the 'left open by
  // a script' line.
  ProcessResult run = RunProgram(
      root.File(Bin()),
      {"-debug:2", "-FullScreen:0", "-iMap:Levels/../Levels/Menu", "-SelectedLanguage:" + tooLong,
       "-PlayVideo:" + tooLong,
       "-PythonExecute:import Olvex;Olvex.Exit() if Olvex.GetLevelPath()=='Levels/Other' else (Olvex.LoadLevel(''),"
       "Olvex.LoadLevel('Levels/../x'),Olvex.OpenPack('x'),Olvex.LoadLevel('Levels/Other'))"},
      root.Path());
  ASSERT_TRUE(run.started);
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  std::string log = ReadWholeFile(root.File("log.html"));
  for (const char* line : {"ERROR : -iMap: level name 'Levels/../Levels/Menu' refused",
                           "'SelectedLanguage' is longer than 64 characters; the default 'English' is used",
                           "'PlayVideo' is longer than 128 characters", "ERROR : RequestLevel: level name '' refused",
                           "ERROR : RequestLevel: level name 'Levels/../x' refused",
                           "pack folder 'x/' left open by a script", "Loading level at 'Levels/Other'"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << run.output;
}

// A script's last words before it ends the program reach the console and
// the log, a line without its end too.
TEST(ProgramRun, AScriptsPrintJustBeforeExitReachesTheConsoleAndTheLog) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  ProcessResult run = RunProgram(
      root.File(Bin()),
      {"-FullScreen:0", "-debug:2", "-PythonExecute:import Olvex;print('last words');print('unended',end='');Olvex.Exit()"},
      root.Path());
  ASSERT_TRUE(run.started);
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  const std::string log = ReadWholeFile(root.File("log.html"));
  for (const char* text : {"last words\n", "unended"}) {
    EXPECT_NE(run.output.find(text), std::string::npos) << text;
    EXPECT_NE(log.find(text), std::string::npos) << text;
  }
}

TEST(FatalCheck, ReportGoesToTheLogAndEndsWith255) {
  ScopedTempDir dir;
  // The block runs in a child process, because a failed Check ends the program; the pattern is
  // matched against the child's stderr. The log is opened by a relative name and read back through
  // dir, so the temporary folder has to be the current one.
  EXPECT_EXIT(
      {
        OpenLogFile("log.html");
        Check(1 + 1 == 3);
      },
      ::testing::ExitedWithCode(255), "The program ends");
  std::string log = ReadWholeFile(dir.File("log.html"));
  // The log quotes the expression and the source file's name, so rewording the check or renaming
  // this file means changing these texts too.
  ExpectInOrder(log, {"FATAL ERROR: Check failed!", "Expression: 1 + 1 == 3", "Compiled file info:", "File: '",
                      "Source code info:", "ProgramRunTest.cpp", "Line: ", "</font></p></pre></body></html>\n"});
}

} // namespace

namespace {

TEST(ProgramRun, LinesTypedAtTheTerminalReachTheConsole) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  PseudoTerminal terminal;
  ASSERT_GE(terminal.slave, 0);
  // The last argument is the text awaited on the console. The typed '?ShowSplash' does not contain
  // it, so an echo of the input cannot pass for the listing.
  ProcessResult run = RunProgramTyping(root.File(Bin()), {"-FullScreen:0", "-debug:3"}, root.Path(), terminal.slave,
                                       terminal.master, "Olvex engine initialized!",
                                       ":debug\n:PlayVideo Tester\n?ShowSplash\n", "ShowSplashScreen");
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  ExpectInOrder(run.output, {"Olvex engine initialized!", "debug = 3 (default = ", "PlayVideo = Tester",
                             "ShowSplashScreen"});
}

// The sample game's console: "/" lines call its QuickConsole commands, and
// quit() leaves the game as an interpreter's console would.
TEST(ProgramRun, TheSampleConsoleHasItsCommandsAndQuits) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  PseudoTerminal terminal;
  ASSERT_GE(terminal.slave, 0);
  // quit() is typed last and the awaited text belongs to the shut-down, so the commands before it
  // have to be answered first.
  ProcessResult run = RunProgramTyping(root.File(Bin()), {"-FullScreen:0", "-debug:3"}, root.Path(), terminal.slave,
                                       terminal.master, "Olvex engine initialized!", "/help\n/gvars 'ShowSplash'\nquit()\n",
                                       "Input devices closed.");
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  ExpectInOrder(run.output, {"/help(): lists the console's commands.", "/quit(): leaves the game.", "ShowSplashScreen",
                             "Input devices closed."});
  EXPECT_EQ(run.output.find("NameError"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("No module named"), std::string::npos) << run.output;
}

// The line is written as soon as the game runs; the game ends by itself two
// seconds of game time later, and reads nothing before.
TEST(ProgramRun, NothingIsReadFromAPipe) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const std::string exitLater = "-PythonExecute:import Olvex;Olvex.AddScheduledFunc(Olvex.GetTime()+2,Olvex.Exit,())";
  ProcessResult run = RunProgramTyping(root.File(Bin()), {"-FullScreen:0", "-debug:3", exitLater}, root.Path(),
                                       pipeEnds[0], pipeEnds[1], "Olvex engine initialized!", ":debug\n", "");
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_NE(run.output.find("Olvex engine initialized!"), std::string::npos) << run.output;
  // The terminal test gets 'debug = 3 (default = ' in answer to the same ':debug' line, so its
  // absence here shows that the line was not taken from the pipe. The argument itself is spelled
  // '-debug:3' and cannot match.
  EXPECT_EQ(run.output.find("debug = 3"), std::string::npos) << run.output;
}

} // namespace
