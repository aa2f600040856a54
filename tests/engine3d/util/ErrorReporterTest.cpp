/*
 * Checks the path of an error from its code to its text and on to the installed handler, together
 * with the assertion macro and the bounded string helpers. The handler is global, so the fixture
 * installs one that records text and severity, and puts the default back afterwards.
 */
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/ErrorReporter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string g_reported;
int g_severity = -1;

int CaptureHandler(const char* text, int severity) {
  g_reported = text;
  g_severity = severity;
  // An unusual value, so that seeing it returned by report_error proves the handler's result is
  // passed on.
  return 7;
}

class ErrorReporterTest : public ::testing::Test {
protected:
  void SetUp() override { set_error_handler(CaptureHandler); }
  void TearDown() override { set_error_handler(default_error_handler); }
};

TEST_F(ErrorReporterTest, TextStartsWithTheCodesName) {
  // Codes without a name, including negative ones, read as unknown, while kErrPlainText puts
  // nothing before the caller's text.
  struct Case {
    int code;
    const char* expected;
  } cases[] = {
      {2, "File not found (Maps/a.ini)"},   {52, "Invalid path (Maps/a.ini)"},
      {45, "Unknown error (Maps/a.ini)"},   {250, "Unknown error (Maps/a.ini)"},
      {-1, "Unknown error (Maps/a.ini)"},   {kErrPlainText, " (Maps/a.ini)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(report_error(c.code, 0, " (%s)", "Maps/a.ini"), 7);
    EXPECT_EQ(g_reported, c.expected) << c.code;
  }
}

TEST_F(ErrorReporterTest, LongReportsAreCutTo255Characters) {
  report_error_text(0, "%s", std::string(400, 'x').c_str());
  EXPECT_EQ(g_reported.size(), 255u);
}

TEST_F(ErrorReporterTest, RegistrationsTakeTheFreeCodesInOrder) {
  // Registered names stay for the rest of the process, so the first code is only known to be 54 or
  // more.
  int first = register_error_name("custom A");
  EXPECT_GE(first, 54);
  EXPECT_EQ(register_error_name("custom B"), first + 1);
  EXPECT_STREQ(error_name(first + 1), "custom B");
}

TEST_F(ErrorReporterTest, NullHandlerFallsBackToTheDefault) {
  set_error_handler(nullptr);
  EXPECT_EQ(report_error_text(0, "only a warning"), 0);
  EXPECT_EQ(get_error_handler(), default_error_handler);
}

TEST(ErrorReporterDeathTest, DefaultHandlerEndsTheProgramOnErrors) {
  // Severity 0 returns to the caller, 1 exits with code 255 and 2 ends the program abruptly.
  EXPECT_EXIT(report_error(22, 1, ": bad"), ::testing::ExitedWithCode(255), "Invalid argument: bad");
  EXPECT_DEATH(report_error(22, 2, ": abort"), "Invalid argument: abort");
}

TEST(ErrorReporterDeathTest, EngineCheckReportsExpressionFileAndLine) {
  int value = 0;
  // The dot in "l.nea" matches any one byte, which keeps the accented letter out of the pattern.
  EXPECT_EXIT(ENG_CHECK(value == 1), ::testing::ExitedWithCode(255), "assert2\\( value == 1 \\)\nfichero: .*ErrorReporterTest.cpp\nl.nea [0-9]+");
}

TEST(EngineStringsTest, BoundedFormatCutsAndTerminates) {
  char buffer[8];
  // Returns the characters stored, 7 plus the terminator in 8 bytes, where snprintf would return
  // the full length of 8.
  EXPECT_EQ(bprintf(buffer, sizeof buffer, "%s", "12345678"), 7);
  EXPECT_STREQ(buffer, "1234567");
  EXPECT_EQ(bprintf(buffer, sizeof buffer, "%d", 42), 2);
  EXPECT_EQ(bprintf(buffer, 0, "%d", 42), 0);
  EXPECT_EQ(bprintf(buffer, sizeof buffer, nullptr), 0);
  char small[4];
  EXPECT_STREQ(str_copy_bounded(small, "abcdef", sizeof small), "abc");
  EXPECT_STREQ(copy_path(small, "xy", sizeof small), "xy");
}

} // namespace
