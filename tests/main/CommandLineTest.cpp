/*
 * Checks the way from a command line to options, global variables and build level, and the way
 * back from shell arguments to one line. OptionApp notes each option that ParseCommandLine reports
 * before CApp handles it, so both the splitting and its effects can be tested. HasOption is tested
 * apart, on a Win32App that is built but not told to parse.
 */
#include "game/global/GVarsCore.h"
#include "game/main/App.h"
#include "game/main/AppGVars.h"
#include "game/main/Win32App.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

class OptionApp : public CApp {
public:
  explicit OptionApp(const char* line) : CApp(line) {}
  double GetClock() override { return 0; }
  void ShowConsole(bool) override {}
  void ConsolePrint(const char*, unsigned) override {}
  bool OnOption(const char* name, const char* value) override {
    // Noted before the base decides, so options it does not know are listed too.
    seen.emplace_back(name, value);
    return CApp::OnOption(name, value);
  }
  Options seen;
};

// Outside quotes a dash starts a new option and drops the unfinished one, so "-iMap:Levels/A-B"
// yields only B. A second colon restarts the value, so x gets "2". Words without a dash are
// skipped. Neighbouring quoted pieces join into one value, and each kind of quote can hold the
// other.
TEST(CommandLine, QuotesDashesAndColons) {
  struct Case {
    const char* line;
    Options options;
  } cases[] = {
      {"-debug:3 -iMap:\"Levels/A B\"", {{"debug", "3"}, {"iMap", "Levels/A B"}}},
      {"-iMap:Levels/A-B", {{"B", ""}}},
      {"-iMap:'a-b:c' -console", {{"iMap", "a-b:c"}, {"console", ""}}},
      {"-x:1:2", {{"x", "2"}}},
      {"stray -build", {{"build", ""}}},
      {"-build:2  -PlayerName:\"say \"'\"'\"hi\"", {{"build", "2"}, {"PlayerName", "say \"hi"}}},
  };
  for (const Case& c : cases) {
    OptionApp app(c.line);
    app.ParseCommandLine();
    EXPECT_EQ(app.seen, c.options) << c.line;
  }
}

TEST(CommandLine, OptionsSetGVarsAndModes) {
  {
    // Names match in any case, an unknown option does no harm, and "-Build" without a value means
    // level 1.
    OptionApp app("-DEBUG:3 -iMap:\"Levels/A B\" -nosuch:1 -Build");
    app.ParseCommandLine();
    EXPECT_EQ(gvDebug.value, 3);
    EXPECT_STREQ(gvIMap.Str(), "Levels/A B");
    EXPECT_EQ(app.GetBuildLevel(), 1);
    // The variables outlive the app, so they are put back; the next block relies on gvDebug being
    // 1.
    gvDebug = 1;
    gvIMap.value.Assign(gvIMap.def.Str());
  }
  {
    OptionApp app("-build:2 -debug");
    app.ParseCommandLine();
    EXPECT_EQ(app.GetBuildLevel(), 2);
    EXPECT_EQ(gvDebug.value, 1) << "a command-line GVar without a value keeps its value";
  }
  {
    // A GVar without the command-line flag is not an option.
    OptionApp app("-DisableSkipSlot:1");
    app.ParseCommandLine();
    EXPECT_EQ(gvDisableSkipSlot.value, 0);
  }
}

// The name must follow a dash, though not a space before it, and must match whole, in any case, up
// to a colon, a space or the end. An earlier "console" inside a value must not stop the search.
TEST(CommandLine, EveryOccurrenceOfAnOptionCounts) {
  struct Case {
    const char* line;
    bool console;
  } cases[] = {
      {"-Console", true},   {"x-console", true}, {"-consoles", false},
      {"-iMap:consoleroom -console", true},      {"-console:1", true}, {"console", false},
  };
  // The shell moves to the parent of the program's folder; put it back.
  std::filesystem::path cwd = std::filesystem::current_path();
  for (const Case& c : cases) {
    Win32App app(c.line);
    EXPECT_EQ(app.HasOption("console"), c.console) << c.line;
  }
  // Reached even when a case fails, because EXPECT_EQ does not leave the test.
  std::filesystem::current_path(cwd);
}

TEST(CommandLine, ShellWordsAreJoinedBackWithQuotes) {
  const char* argv[] = {"Olvex", "-debug:3", "-iMap:Levels/A B", "-PythonExecute:import Olvex;Olvex.Exit()",
                        "-PlayerName:say \"hi\""};
  // The count of 5 includes the program name, which is left out of the result. Only values with
  // spaces are quoted, after the colon, and one that holds double quotes gets single ones.
  EXPECT_EQ(JoinCommandLine(5, const_cast<char**>(argv)),
            "-debug:3 -iMap:\"Levels/A B\" -PythonExecute:\"import Olvex;Olvex.Exit()\" -PlayerName:'say \"hi\"'");
}

} // namespace
