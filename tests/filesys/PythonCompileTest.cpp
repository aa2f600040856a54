/*
 * Checks that PythonCompileAll hands its callback one Python line for each script and returns
 * their number. The scripts' time is set by hand because it is part of the line.
 */
#include "support/TempDir.h"

#include "game/filesys/Packs.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

namespace {

// Filled by a callback that captures nothing, hence a global; it must be cleared before the call.
std::vector<std::string> g_lines;

TEST(PythonCompileTest, EveryScriptBecomesOneSafeCompileLine) {
  ScopedTempDir dir;
  WriteWholeFile("Scripts/Init.py", "x = 1\n");
  // Covers an upper-case extension and a quote, which has to arrive as \' or it would end the
  // Python string early.
  WriteWholeFile("Scripts/it's.PY", "y = 2\n");
  WriteWholeFile("Scripts/notes.txt", "not a script\n");
  WriteWholeFile(".hidden/skip.py", "z = 3\n");
  utimbuf time{1234, 1234};
  utime("Scripts/Init.py", &time);
  utime("Scripts/it's.PY", &time);
  g_lines.clear();
  EXPECT_EQ(PythonCompileAll([](const char* line) {
              g_lines.emplace_back(line);
              return 0;
            }),
            2);
  EXPECT_EQ(g_lines, (std::vector<std::string>{"import PyCompile; PyCompile.compile('Scripts/Init.py',1234)",
                                               "import PyCompile; PyCompile.compile('Scripts/it\\'s.PY',1234)"}));
}

} // namespace
