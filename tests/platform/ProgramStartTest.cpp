/*
 * These tests check splitting a command line into words, finding a program from its Windows-style
 * name, and the marker that tells whether an instance runs. The last two work on real files in a
 * temporary directory, which also stands in for the runtime directory, so no real marker is seen
 * or made.
 */
#include "platform/InstanceLock.h"
#include "platform/ProgramStart.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(CommandLineSplit, QuotesAreKeptAsTheShellWouldWithoutExpanding) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"", true, {}},
      {"  a   b\tc ", true, {"a", "b", "c"}},
      {"'/opt/my game/uninst' -q", true, {"/opt/my game/uninst", "-q"}},
      {"\"a \\\"b\\\" \\$HOME\" c", true, {"a \"b\" $HOME", "c"}},
      {"x\\ y", true, {"x y"}},
      {"$(rm -rf /) `id` *", true, {"$(rm", "-rf", "/)", "`id`", "*"}},
      {"a''b \"\"", true, {"ab", ""}},
      {"'open", false, {}},
      {"\"open", false, {}},
      {"end\\", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    EXPECT_EQ(SplitCommandLine(c.text, words), c.ok) << c.text;
    // A refused text, such as one with an unclosed quote, promises nothing about the words.
    if (c.ok) {
      EXPECT_EQ(words, c.words) << c.text;
    }
  }
}

TEST(ProgramStart, WindowsNamesFindTheProgramIgnoringCase) {
  ScopedTempDir temp;
  mkdir(temp.File("bin").c_str(), 0755);
  WriteWholeFile(temp.File("bin/Olvex"), "");
  EXPECT_EQ(ResolveProgramName("Bin\\Olvex.exe"), "bin/Olvex");
  EXPECT_EQ(ResolveProgramName("BIN\\OLVEX.EXE"), "bin/Olvex");
  EXPECT_EQ(ResolveProgramName("Setup.exe"), "Setup");
  std::string error;
  EXPECT_FALSE(SpawnProgram("Setup", {}, &error));
  EXPECT_FALSE(error.empty());
}

TEST(InstanceLock, AMarkerIsSeenWhileHeldAndGoesWithItsHolder) {
  ScopedTempDir temp;
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  // Copied, because setenv may invalidate the pointer from getenv. Afterwards `old` only tells
  // whether the variable was set.
  const std::string saved = old ? old : "";
  setenv("XDG_RUNTIME_DIR", temp.Path().c_str(), 1);
  EXPECT_FALSE(IsInstanceRunning("olvex"));
  {
    InstanceLock first("olvex");
    EXPECT_TRUE(first.Held());
    EXPECT_TRUE(IsInstanceRunning("olvex"));
    EXPECT_FALSE(IsInstanceRunning("launcher"));
    // The second lock is in the same process, so holding must exclude by object and not merely by
    // process.
    InstanceLock second("olvex");
    EXPECT_FALSE(second.Held());
  }
  EXPECT_FALSE(IsInstanceRunning("olvex"));
  if (old) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
}
