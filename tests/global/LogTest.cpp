/*
 * Checks the two outputs of the log: the HTML file and the ring of recent lines in memory. The
 * fixture opens a log file in a temporary folder, and reading it back closes it first, so a test
 * that writes again must reopen it. The global level gvDebug decides which colours are written,
 * and therefore each test sets it explicitly.
 */
#include "game/global/GVarsCore.h"
#include "game/global/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct LogFixture : ::testing::Test {
  ScopedTempDir dir;
  void SetUp() override {
    gvDebug = 1;
    OpenLogFile("log.html");
  }
  void TearDown() override {
    CloseLogFile();
    gvDebug = 1;
  }
  std::string Html() {
    CloseLogFile();
    return ReadWholeFile("log.html");
  }
  bool Wrote(const std::string& text) { return Html().find(text) != std::string::npos; }
};

// Errors, faults and plain text need level 1, warnings and notices 2, details 3; a colour without
// a name counts as level 2.
TEST_F(LogFixture, LevelsChooseWhatIsWritten) {
  struct Case {
    int level;
    unsigned color;
    bool written;
  } cases[] = {
      {0, kLogError, false},   {1, kLogPlain, true},    {1, kLogError, true},  {1, kLogFault, true},
      {1, kLogWarning, false}, {2, kLogWarning, true},  {2, kLogNotice, true}, {2, kLogDetail, false},
      {3, kLogDetail, true},   {1, 0x123456, false},    {2, 0x123456, true},
  };
  int i = 0;
  for (const Case& c : cases) {
    OpenLogFile("log.html");
    gvDebug = c.level;
    std::string marker = "marker" + std::to_string(i++);
    LogColor(c.color, "%s\n", marker.c_str());
    // Back to 1 before the file is closed, so the level under test covers the message alone.
    gvDebug = 1;
    EXPECT_EQ(Wrote(marker), c.written) << "level " << c.level << " colour " << std::hex << c.color;
  }
}

TEST_F(LogFixture, NamedOperationsTestOnlyTheirLevel) {
  gvDebug = 2;
  LogDetail("detail-hidden\n");
  LogWarning("warning-shown\n");
  std::string html = Html();
  EXPECT_EQ(html.find("detail-hidden"), std::string::npos);
  EXPECT_NE(html.find("warning-shown"), std::string::npos);
}

TEST_F(LogFixture, HtmlSpansSwapRedAndBlueAndEscape) {
  LogPrint("plain <a> & b\n");
  LogPrint("same colour\n");
  LogError("red line\n");
  std::string html = Html();
  EXPECT_NE(html.find("plain &lt;a&gt; &amp; b\nsame colour\n</font><font color=\"#FF0000\">red line\n"),
            std::string::npos);
  // The closing tags and the newline are 32 characters, so this match proves they end the file.
  EXPECT_EQ(html.rfind("</font></p></pre></body></html>\n"), html.size() - 32);
}

TEST(LogRingTest, LinesTakeTheColourOfTheMessageThatEndsThem) {
  gvDebug = 1;
  // Ends a line that an earlier test may have left open, so that start names a fresh slot.
  LogText(kLogPlain, "\n");
  int start = LogRing.index;
  LogText(kLogError, "a\nb");
  EXPECT_STREQ(LogRing.lines[start].text, "a");
  EXPECT_EQ(LogRing.lines[start].color, static_cast<int>(kLogError));
  EXPECT_STREQ(LogRing.lines[(start + 1) % kLogRingLines].text, "b");
  // "b" is still open, so "c" joins it and the finished line takes the plain colour.
  LogText(kLogPlain, "c\n");
  EXPECT_STREQ(LogRing.lines[(start + 1) % kLogRingLines].text, "bc");
  EXPECT_EQ(LogRing.lines[(start + 1) % kLogRingLines].color, static_cast<int>(kLogPlain));

  std::string longLine(200, 'x');
  int at = LogRing.index;
  LogText(kLogPlain, (longLine + "\n").c_str());
  EXPECT_EQ(std::string(LogRing.lines[at].text), std::string(127, 'x'));

  // The ring wraps after 23 lines.
  for (int i = 0; i < kLogRingLines; ++i) LogText(kLogPlain, "wrap\n");
  // The long line moved the index to at + 1, and one full round returns it there.
  EXPECT_EQ(LogRing.index, (at + 1) % kLogRingLines);
}

} // namespace
