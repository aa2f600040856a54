#include "game/main/ConsoleOutputFile.h"
#include "game/main/ConsoleWindow.h"
#include "platform/Terminal.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_lines;
std::vector<int> g_commands;

int TakeLine(const char* text) {
  g_lines.push_back(text);
  return 0;
}

// The console's command line with injected keys; lines and window commands
// are recorded.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_lines.clear();
    g_commands.clear();
    SetConsoleLineHandler(TakeLine);
    SetConsoleCommandTarget([](int command) { g_commands.push_back(command); });
    OpenConsoleWindow();
  }
  void TearDown() override {
    if (IsConsoleLineTall()) ToggleConsoleLineHeight();
    CloseConsoleWindow();
    SetConsoleLineHandler(nullptr);
    SetConsoleCommandTarget(nullptr);
  }
  static void Type(const std::string& keys) { ConsoleWindowInput(keys.data(), int(keys.size()), true); }
  static std::string Line() { return ConsoleWindowLine(); }
};

constexpr const char* kUp = "\x1b[A";
constexpr const char* kDown = "\x1b[B";

TEST_F(ConsoleTest, HistoryRecallsTheLinesNewestFirst) {
  Type("one\rtwo\rthree\r");
  EXPECT_EQ(g_lines, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(Line(), "");
  const char* expected[] = {"three", "two", "one", ""};  // the fourth entry was never filled
  for (const char* text : expected) {
    Type(kUp);
    EXPECT_EQ(Line(), text);
  }
  Type(kDown);
  EXPECT_EQ(Line(), "one");
  // A recalled line can be edited and sent again.
  Type("\x7f" "e!\r");
  EXPECT_EQ(g_lines.back(), "one!");
  Type(kUp);
  EXPECT_EQ(Line(), "one!");
}

TEST_F(ConsoleTest, HistoryKeepsTheLast64Lines) {
  for (int i = 0; i < 70; ++i) Type(std::to_string(i) + "\r");
  std::string oldest;
  for (int i = 0; i < 70; ++i) {
    Type(kUp);
    if (!Line().empty()) oldest = Line();
  }
  EXPECT_EQ(oldest, "6");
}

TEST_F(ConsoleTest, EditingKeysMoveAndDelete) {
  Type("acd\x1b[D\x1b[D" "b\x1b[F!\x1b[H>\x1b[3~");
  EXPECT_EQ(Line(), ">bcd!");
  Type("\x1b" "x");  // Alt and a letter types nothing
  EXPECT_EQ(Line(), ">bcd!");
}

TEST_F(ConsoleTest, TabListsTheMatchingGVarsAndCompletesAUniqueName) {
  Type(":deb\t");
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0], "?deb");  // the listing line
  EXPECT_EQ(Line(), ":debug");
  // More than one match: listed, the line stays.
  Type("\x7f\x7f\x7f\x7f\x7f" "Show\t");
  EXPECT_EQ(g_lines.back(), "?Show");
  EXPECT_EQ(Line(), ":Show");
  // Only ":" lines complete.
  Type("\x1b[H\x1b[3~\t");
  EXPECT_EQ(g_lines.size(), 2u);
}

TEST_F(ConsoleTest, TallLineTakesSeveralRowsAndSubmitsWithLineFeed) {
  Type("\x1b\r");  // Alt+Enter
  ASSERT_TRUE(IsConsoleLineTall());
  Type("for i in (1, 2):\r  print(i)");
  EXPECT_TRUE(g_lines.empty());
  Type("\x1b[A" "#");  // Up moves to the row above, at the same column
  EXPECT_EQ(Line(), "for i in (#1, 2):\n  print(i)");
  Type("\x1b[1;5B");  // Ctrl+Down browses the history instead
  Type("\x1b[1;5A\x1b[1;5A");
  EXPECT_EQ(Line(), "");
  Type("a\rb\n");
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0], "a\nb");
  Type("\x1b\r");
  EXPECT_FALSE(IsConsoleLineTall());
}

TEST_F(ConsoleTest, MenuKeysGoToTheMainWindowAndClosingEndsTheGame) {
  Type("\x1b[1;5S\x1b[18;5~\x1b[19;5~\x1b[18;3~");
  EXPECT_EQ(g_commands, (std::vector<int>{40022, 40020, 40103, 40104}));
  Type("x\x1b[D\x04");  // Ctrl+D on a line deletes
  EXPECT_EQ(Line(), "");
  EXPECT_TRUE(g_lines.empty());
  Type("\x04");  // on an empty line it closes the console
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0], "import Olvex;Olvex.Exit()");
}

TEST_F(ConsoleTest, WholeLinesFromATerminalThatEditsThemItself) {
  std::string typed = ":debug 2\n?Sh";
  ConsoleWindowInput(typed.data(), int(typed.size()), false);
  EXPECT_EQ(g_lines, (std::vector<std::string>{":debug 2"}));
  typed = "ow\r\n\xc3\xa9\n";  // the rest of a line, and é in UTF-8
  ConsoleWindowInput(typed.data(), int(typed.size()), false);
  EXPECT_EQ(g_lines, (std::vector<std::string>{":debug 2", "?Show", "\xe9"}));
  Type(kUp);
  EXPECT_EQ(Line(), "\xe9");
}

TEST(ConsoleDialogBox, AnswersItsDefaultAtOnceHeadless) {
  EXPECT_STREQ(ConsoleDialog("Type something"), "");
  OpenConsoleWindow();
  EXPECT_STREQ(ConsoleDialog("Type something"), "");
  CloseConsoleWindow();
}

} // namespace

namespace {

TEST(ConsoleOutput, SavedAsRtfWithItsColours) {
  ScopedTempDir dir;
  ClearTerminalRecord();
  TerminalWrite("plain line\n", 0);
  TerminalWrite("{braces} and \\ and caf\xe9\n", 0x0000FF);
  TerminalWrite("more plain\n", 0);
  ASSERT_TRUE(SaveConsoleOutput("out.rtf"));
  std::string rtf = ReadWholeFile("out.rtf");
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi", 0), 0u);
  EXPECT_NE(rtf.find("{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\cf1 plain line\\par\n\\cf2 \\{braces\\} and \\\\ and caf\\'e9\\par\n\\cf1 more plain\\par"),
            std::string::npos)
      << rtf;
  EXPECT_EQ(rtf.back(), '\n');
  // A file that cannot be made is left alone.
  EXPECT_FALSE(SaveConsoleOutput("no/such/folder/out.rtf"));
  // Only the last 64K characters are kept.
  std::string long_line(1000, 'x');
  long_line += '\n';
  for (int i = 0; i < 100; ++i) TerminalWrite(long_line.c_str(), 0);
  size_t kept = 0;
  for (const TerminalRun& run : TerminalRecord()) kept += run.text.size();
  EXPECT_EQ(kept, 64u * 1024u);
  ClearTerminalRecord();
}

} // namespace
