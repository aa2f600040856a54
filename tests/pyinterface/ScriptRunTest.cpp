// The built program on the sample data: the level's interpreter, its init
// script, PythonExecute, level changes and script errors, end to end.
#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Builds a game folder in root and runs the program there with the given script. Since
// PythonExecute runs at each level start, a script that loads a level must be ready to run again.
// The caller owns root and must keep it alive until it has read the log.
ProcessResult RunGame(const ScopedTempDir& root, const std::string& pythonExecute) {
  MakeGameRoot(root.Path());
  return RunProgram(root.File("bin/Olvex"), {"-FullScreen:0", "-debug:3", "-PythonExecute:" + pythonExecute},
                    root.Path());
}

// The search resumes after each hit, so a line listed twice must occur twice. The assertion leaves
// only this helper; the calling test carries on.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& lines) {
  size_t at = 0;
  for (const std::string& line : lines) {
    size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << text;
    at = found + line.size();
  }
}

// Moves on by one character after each hit, so overlapping matches count: "aa" occurs twice in
// "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The messages up to 'subsystem initialized' come from the start, the rest from the orderly
// shutdown that Exit leads to.
TEST(ScriptRun, InitScriptThenPythonExecuteThenCleanExit) {
  ScopedTempDir root;
  ProcessResult run = RunGame(root, "import Olvex;Olvex.Exit()");
  // Checked first, as the exit status means little for a run that was cut off.
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  std::string log = ReadWholeFile(root.File("log.html"));
  ExpectInOrder(log, {"World initialized.", "Python Ver 3.", "Init: level script started for 'Levels/Menu'",
                      "Init: created Origin", "Init: 3 markers DM_Marker_01 DM_Marker_02 DM_Marker_03",
                      "Init: the tour flies over 3 camera dummies",
                      "Python script subsystem initialized.", "World system clean.",
                      "Init: level script closed", " Functions ", "Python script subsystem closed.", "World closed."});
}

// The script runs twice. At first the path is 'Levels/Menu', so it asks for the level; after the
// change the path is 'levels/menu', the comparison fails and it exits, which keeps the run from
// looping. 'asked' comes before 'Loading level' because LoadLevel only notes the request.
TEST(ScriptRun, LoadLevelChangesLevelAtTheNextFrame) {
  ScopedTempDir root;
  // The same map under another spelling: the level restarts without a reload.
  ProcessResult run = RunGame(root, "import Olvex;(Olvex.LoadLevel('levels/menu'),Olvex.Print('asked\\n')) "
                                    "if Olvex.GetLevelPath()=='Levels/Menu' else Olvex.Exit()");
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  std::string log = ReadWholeFile(root.File("log.html"));
  ExpectInOrder(log, {"Init: level script started for 'Levels/Menu'", "asked", "Loading level at 'levels/menu'...",
                      "World system clean.", "Init: level script closed", " Functions ",
                      "Python script subsystem closed.", "World closed.", "Action class list initialized.",
                      "World initialized.", "Python Ver 3.", "Init: level script started for 'levels/menu'",
                      "Python script subsystem initialized.", "Level loaded in "});
  EXPECT_EQ(Count(log, "Python Ver 3."), 2u) << "the interpreter starts anew for the level";
}

// The exit is scheduled before the failing call, since the exception ends the rest of the script.
// The other way round nothing would close the game.
TEST(ScriptRun, ScriptErrorsAreLoggedAndTheGameGoesOn) {
  ScopedTempDir root;
  ProcessResult run = RunGame(root, "import Olvex;Olvex.AddScheduledFunc(0,Olvex.Exit,());Olvex.NoSuchFunction()");
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(run.exitStatus, 0) << "the scheduled exit still ran\n" << run.output;
  std::string log = ReadWholeFile(root.File("log.html"));
  ExpectInOrder(log, {"Traceback", "AttributeError", "NoSuchFunction", "Python script subsystem initialized."});
}

} // namespace

namespace {

// A pack of the archive format: magic, version, count, then the directory
// (name length, name, size, offset) and the data.
std::string MakePack(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Writes the low byte first whatever the machine's byte order: 258 becomes 02 01 00 00.
  auto put32 = [](std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::string dir, data;
  size_t dirSize = 12;
  // An entry takes three 4-byte numbers plus its name. With names of 10 and 12 characters the
  // directory ends at 12 + 22 + 24 = 58.
  for (const auto& e : entries) dirSize += 12 + e.first.size();
  std::string out = "BFPK";
  put32(out, 0);
  put32(out, static_cast<uint32_t>(entries.size()));
  // Offsets count from the start of the pack, not of the data. In the test below the first file
  // starts at 58 and, being 4 bytes long, puts the second at 62.
  size_t offset = dirSize;
  for (const auto& e : entries) {
    put32(out, static_cast<uint32_t>(e.first.size()));
    out += e.first;
    put32(out, static_cast<uint32_t>(e.second.size()));
    put32(out, static_cast<uint32_t>(offset));
    offset += e.second.size();
    data += e.second;
  }
  return out + data;
}

// The script makes no Exit call, yet the run must end by itself with status 0. Files are extracted
// beside the pack, with the folders in their names created.
TEST(ScriptRun, ScriptsExtractTheDataPackAndCompileSources) {
  ScopedTempDir root;
  WriteWholeFile(root.File("out/Data.packed"), MakePack({{"maps/a.ini", "A=1\n"}, {"scripts/b.py", "x = 2\n"}}));
  ProcessResult run = RunGame(root, "import Olvex;Olvex.PythonCompileAll();Olvex.ExtractPack('out/')");
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_EQ(ReadWholeFile(root.File("out/maps/a.ini")), "A=1\n");
  EXPECT_EQ(ReadWholeFile(root.File("out/scripts/b.py")), "x = 2\n");
  EXPECT_NE(run.output.find("Compiled Scripts/Init.py"), std::string::npos) << run.output;
  // Only asks for some content, since the compiled bytes depend on the Python in use.
  EXPECT_NE(ReadWholeFile(root.File("Scripts/Init.pyc")), "");
}

} // namespace
