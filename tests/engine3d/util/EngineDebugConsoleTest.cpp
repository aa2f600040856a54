/*
 * Drives the debug console through its free functions and reads the dialog back as a list of
 * lines. The console keeps its state between calls, so the fixture resets it, sets the options and
 * only then initialises it before a test, and resets it again afterwards.
 */
#include "game/engine3d/util/EngineDebugConsole.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EngineDebugConsoleTest : public ::testing::Test {
protected:
  void SetUp() override {
    eng_debug_reset();
    eng_debug_set_options(true, false);
    eng_debug_init(nullptr);
  }
  void TearDown() override { eng_debug_reset(); }
  static std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < eng_debug_dialog_line_count(); ++i) lines.emplace_back(eng_debug_dialog_line(i));
    return lines;
  }
};

TEST_F(EngineDebugConsoleTest, PendingLineBehavesLikeATerminal) {
  // A carriage return goes back to column 0 without erasing, so in "abc\rX" the X replaces only
  // the a. Backspace moves without erasing too: "ab\b\bc" leaves "cb". A final newline opens an
  // empty pending line, which counts as a line.
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"abc\rX", {"Xbc"}},
      {"ab\b\bc", {"cb"}},
      {"one\ntwo", {"one", "two"}},
      {"done\n", {"done", ""}},
  };
  for (const Case& c : cases) {
    // Starts each row with an empty dialog; otherwise its text would continue the previous row's
    // pending line.
    SetUp();
    eng_debug_dialog_printf("%s", c.text);
    EXPECT_EQ(Lines(), c.lines) << c.text;
  }
}

TEST_F(EngineDebugConsoleTest, PrintsContinueThePendingLine) {
  eng_debug_dialog_printf("Loading");
  eng_debug_dialog_printf("...");
  eng_debug_dialog_printf(" ok\nnext");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Loading... ok", "next"}));
  eng_debug_dialog_printf("%s", "");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Loading... ok", "next"}));
}

TEST_F(EngineDebugConsoleTest, OverlongLinesAreCutWithAMarker) {
  eng_debug_dialog_printf("%s\n", std::string(1023, 'a').c_str());
  EXPECT_EQ(Lines()[0], std::string(1023, 'a'));
  SetUp();
  // Two prints make one line of 1100 characters.
  eng_debug_dialog_printf("%s", std::string(1000, 'b').c_str());
  // 1000 + 100 characters pass the limit of 1023, so 1022 are kept and the marker takes the last
  // place.
  eng_debug_dialog_printf("%s\n", std::string(100, 'b').c_str());
  EXPECT_EQ(Lines()[0], std::string(1022, 'b') + ">");
}

TEST_F(EngineDebugConsoleTest, CommandsReachTheHandlerAndClosingStopsOutput) {
  // Static, so that the lambda can write to it without a capture.
  static std::string received;
  eng_debug_set_command_handler([](const char* command) { received = command; });
  eng_debug_dialog_command("R_ShowInfo 2");
  EXPECT_EQ(received, "R_ShowInfo 2");
  eng_debug_dialog_close();
  eng_debug_dialog_printf("lost");
  EXPECT_EQ(eng_debug_dialog_line_count(), 0);
  // The dialog opens once per run.
  eng_debug_dialog_open(nullptr);
  EXPECT_FALSE(eng_debug_dialog_exists());
}

TEST_F(EngineDebugConsoleTest, BothOptionsOffMeansNothingIsCreated) {
  eng_debug_reset();
  eng_debug_init(nullptr);
  EXPECT_FALSE(eng_debug_enabled());
  EXPECT_EQ(eng_debug_printf("x"), 0);
  EXPECT_FALSE(eng_debug_dialog_exists());
  EXPECT_EQ(eng_debug_dialog_line_count(), 0);
}

} // namespace
