/*
 * Feeds command lines to the game's parser and checks which name and value pairs come out, and
 * which switches they set. A recording application keeps the pairs for comparison.
 * JoinCommandLine, which turns shell words back into one line, is checked alone and then together
 * with the parser. The switches are globals shared by the cases, so a changed one is put back
 * before the next case relies on it.
 */
#include "game/global/GVarsCore.h"
#include "game/main/App.h"
#include "game/main/AppGVars.h"
#include "game/main/Win32App.h"
#include "support/LogCapture.h"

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
  // Records the pair before the base class judges it, so seen also holds names that no switch
  // answers to.
  bool OnOption(const char* name, const char* value) override {
    seen.emplace_back(name, value);
    return CApp::OnOption(name, value);
  }
  Options seen;
};

// An unquoted dash or colon starts afresh: Levels/A-B leaves only option B, and -x:1:2 leaves x
// with 2. Quotes of either kind protect both characters, and adjacent quoted pieces join into one
// value, as in the last case.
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

// Names match in any case, an unknown one is passed over, and -Build without a value means level
// 1.
TEST(CommandLine, OptionsSetGVarsAndModes) {
  {
    OptionApp app("-DEBUG:3 -iMap:\"Levels/A B\" -nosuch:1 -Build");
    app.ParseCommandLine();
    EXPECT_EQ(gvDebug.value, 3);
    EXPECT_STREQ(gvIMap.Str(), "Levels/A B");
    EXPECT_EQ(app.GetBuildLevel(), 1);
    // The next block expects 1 here, because its -debug carries no value and must leave the switch
    // alone.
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
    // A first level outside the game root is refused; the default stays.
    LogCapture log;
    OptionApp app("-iMap:Levels/../Levels/Menu");
    app.ParseCommandLine();
    EXPECT_STREQ(gvIMap.Str(), gvIMap.def.Str());
    EXPECT_TRUE(log.Contains("ERROR : -iMap: level name 'Levels/../Levels/Menu' refused"));
  }
  {
    // A GVar without the command-line flag is not an option.
    OptionApp app("-DisableSkipSlot:1");
    app.ParseCommandLine();
    EXPECT_EQ(gvDisableSkipSlot.value, 0);
  }
}

// The name must follow a dash and match whole. In -iMap:consoleroom -console the first match is
// part of a value, so the search has to go on to the second.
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
  std::filesystem::current_path(cwd);
}

TEST(CommandLine, DedicatedServerLoadsNoTextures) {
  std::filesystem::path cwd = std::filesystem::current_path();
  {
    Win32App app("-dedicated");
    app.ParseCommandLine();
    EXPECT_TRUE(app.IsDedicated());
  }
  std::filesystem::current_path(cwd);
  auto* loadTextures = static_cast<GVarInt*>(FindGVar("LoadTextures"));
  ASSERT_NE(loadTextures, nullptr);
  EXPECT_EQ(loadTextures->kind, GVK_INT);
  EXPECT_EQ(loadTextures->value, 0);
  // The switch outlives the application, so its default is restored for later tests.
  loadTextures->value = loadTextures->def;
}

// The program's name is dropped, and only values that need it are quoted: double quotes around a
// blank, single quotes where the value holds a double quote.
TEST(CommandLine, ShellWordsAreJoinedBackWithQuotes) {
  const char* argv[] = {"Olvex", "-debug:3", "-iMap:Levels/A B", "-PythonExecute:import Olvex;Olvex.Exit()",
                        "-PlayerName:say \"hi\""};
  EXPECT_EQ(JoinCommandLine(5, const_cast<char**>(argv)),
            "-debug:3 -iMap:\"Levels/A B\" -PythonExecute:\"import Olvex;Olvex.Exit()\" -PlayerName:'say \"hi\"'");
}

// Unlike the raw line above, -x:1:2 given as a shell word keeps 1:2. Values with both kinds of
// quote must survive too, and the stray word after each option must add nothing to the list.
TEST(CommandLine, EveryShellWordReachesTheParserAsTyped) {
  struct Case {
    const char* word;
    std::pair<std::string, std::string> option;
  } cases[] = {
      {"-Run:print(\"a\", 'b c')", {"Run", "print(\"a\", 'b c')"}},
      {"-Who:\"it's\" 'me'", {"Who", "\"it's\" 'me'"}},
      {"-Path:Levels/A-B", {"Path", "Levels/A-B"}},
      {"-x:1:2", {"x", "1:2"}},
      {"-my-name:a b", {"my-name", "a b"}},
      {"-build", {"build", ""}},
  };
  std::vector<char*> argv = {const_cast<char*>("Olvex")};
  Options typed;
  for (const Case& c : cases) {
    argv.push_back(const_cast<char*>(c.word));
    argv.push_back(const_cast<char*>("stray-word:1")); // not an option, as typed
    typed.push_back(c.option);
  }
  std::string line = JoinCommandLine(int(argv.size()), argv.data());
  OptionApp app(line.c_str());
  app.ParseCommandLine();
  EXPECT_EQ(app.seen, typed) << line;
}

} // namespace
