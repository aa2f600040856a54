/*
 * Writes through the CEngineLog channels and checks with LogCapture which texts come out and in
 * which colour. Two pieces of global state decide this, the debug level and the screen mask, so
 * the fixture puts both back after a test.
 */
#include "support/LogCapture.h"

#include "game/engine3d/util/EngineLog.h"
#include "game/global/GVar.h"

#include <gtest/gtest.h>

namespace {

class EngineLogTest : public ::testing::Test {
protected:
  void SetUp() override { SetLevel(0); }
  void TearDown() override {
    SetLevel(0);
    // Setting the level back to 0 does not reopen channels closed by level 10, so the mask has to
    // be restored by itself.
    CEngineLog::screenMask = 0xFFFF;
  }
  static void SetLevel(int level) { gvEngineDebugLevel = level; }
};

TEST_F(EngineLogTest, DebugChannelsOpenWithTheLevel) {
  struct Case {
    int level;
    bool debug1, debug2, fileTrace;
  } cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, true, false}, {3, true, true, true}};
  for (const Case& c : cases) {
    SetLevel(c.level);
    LogCapture log;
    CEngineLog::Debug1("d1");
    CEngineLog::Debug2("d2");
    CEngineLog::FileTrace("ft");
    // The expected text ends in a newline that the caller did not pass: the channel adds it.
    EXPECT_EQ(log.Contains("d1\n"), c.debug1) << "level " << c.level;
    EXPECT_EQ(log.Contains("d2\n"), c.debug2) << "level " << c.level;
    EXPECT_EQ(log.Contains("ft\n"), c.fileTrace) << "level " << c.level;
  }
}

TEST_F(EngineLogTest, ChannelsReachTheGameLogWithTheirColours) {
  // Level 3 is the lowest that lets FileTrace through; below it fewer than six lines would arrive.
  SetLevel(3);
  LogCapture log(3);
  CEngineLog::System("sys %d", 1);
  CEngineLog::Info("info");
  CEngineLog::Warning("warn");
  CEngineLog::Error("err");
  CEngineLog::Debug1("dbg");
  CEngineLog::FileTrace("trace");
  const auto& lines = LogCapture::Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].text, "sys 1\n");
  EXPECT_EQ(lines[0].color, kLogPlain);
  EXPECT_EQ(lines[1].color, kLogDetail);
  EXPECT_EQ(lines[2].color, kLogNotice);
  EXPECT_EQ(lines[3].color, kLogError);
  EXPECT_EQ(lines[4].color, 0xC0FFFFu);
  EXPECT_EQ(lines[5].color, 0xFF8000u);
}

TEST_F(EngineLogTest, LevelTenNarrowsTheChannelsForGood) {
  SetLevel(10);
  LogCapture log;
  CEngineLog::Info("first");
  CEngineLog::System("system");
  CEngineLog::Error("error");
  SetLevel(0);
  CEngineLog::Info("after");
  CEngineLog::Warning("after warning");
  EXPECT_FALSE(log.Contains("first"));
  EXPECT_TRUE(log.Contains("system"));
  EXPECT_TRUE(log.Contains("error"));
  // "after warning" contains "after" as well, so this one check covers both the Info and the
  // Warning line.
  EXPECT_FALSE(log.Contains("after"));
  EXPECT_EQ(CEngineLog::screenMask, 0x91u);
}

TEST_F(EngineLogTest, NullFormatAndNullTextAreIgnored) {
  LogCapture log;
  CEngineLog::System(nullptr);
  CEngineLog::Write(ENGLOG_SYSTEM, nullptr);
  EXPECT_TRUE(LogCapture::Lines().empty());
}

} // namespace
