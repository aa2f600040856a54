#include "support/TempDir.h"

#include "game/filesys/FileMem.h"
#include "game/filesys/FileType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(FileMemTest, SizeFollowsModeAndWrites) {
  char buffer[16] = {};
  cFileMem f(buffer, sizeof buffer, false);
  f.Open(nullptr, 1);
  EXPECT_EQ(f.Size(), 16) << "a received buffer is readable to its capacity";
  f.Open(nullptr, 6);
  EXPECT_EQ(f.Size(), 0);
  f.Write("0123456789", 10);
  f.Seek(2);
  f.Write("abcd", 4);
  EXPECT_EQ(f.Size(), 10);
  EXPECT_EQ(f.GetPos(), 6);
  EXPECT_EQ(f.Seek(10), -1) << "seeking to the end is refused";
  EXPECT_EQ(f.GetPos(), 6);
  EXPECT_EQ(f.Seek(9), 9);
  EXPECT_EQ(std::string(buffer, 10), "01abcd6789");
}

TEST(FileMemTest, StringsRoundTripInBothEncodings) {
  char buffer[600];
  cFileMem f(buffer, sizeof buffer, false);
  f.Open(nullptr, 7);
  std::string longest(255, 'x');
  EXPECT_EQ(f.WriteShortString(longest.c_str()), 256);
  EXPECT_EQ(f.WriteString("Maps/a.ini"), 14);
  EXPECT_EQ(f.WriteString(""), 4);
  EXPECT_EQ(std::string(buffer + 256, 4), std::string("\x0A\0\0\0", 4)) << "little-endian length, no terminator";
  f.Seek(0);
  char text[300];
  EXPECT_EQ(f.ReadShortString(text, 256), 256);
  EXPECT_EQ(std::string(text), longest);
  EXPECT_EQ(f.ReadString(text, sizeof text), 14);
  EXPECT_STREQ(text, "Maps/a.ini");
  std::memset(text, 'z', sizeof text);
  EXPECT_EQ(f.ReadString(text, 1), 4);
  EXPECT_STREQ(text, "");
}

TEST(FileMemDeathTest, OverrunsAreFatal) {
  char buffer[8] = {};
  cFileMem f(buffer, sizeof buffer, false);
  f.Open(nullptr, 6);
  f.Write("abc", 3);
  f.Seek(0);
  char out[16];
  EXPECT_EXIT(f.Read(out, 4), ::testing::ExitedWithCode(255), "Expression: newpos<=size\n");
  EXPECT_EXIT(f.Write(out, 9), ::testing::ExitedWithCode(255), "Expression: newpos<=MaxSize\n");
  // A stored string longer than the reader's buffer is refused.
  f.Seek(0);
  f.WriteString("abcd");
  f.Seek(0);
  EXPECT_EXIT(f.ReadString(out, 4), ::testing::ExitedWithCode(255), "Expression: size>SSize\n");
}

TEST(FileTypeTest, DiskFilesResolveNamesAndRoundTrip) {
  ScopedTempDir dir;
  WriteWholeFile("Maps/Level1/Level.INI", "[Level]\n");
  cFileType f;
  EXPECT_FALSE(f.Close()) << "never opened";
  EXPECT_TRUE(f.Exist("maps\\level1\\level.ini"));
  EXPECT_FALSE(f.Exist("maps\\level1\\none.ini"));
  ASSERT_TRUE(f.Open("maps\\level1\\level.ini", 1));
  EXPECT_EQ(f.Size(), 8);
  char text[9] = {};
  EXPECT_EQ(f.Read(text, 8), 8);
  EXPECT_STREQ(text, "[Level]\n");
  EXPECT_TRUE(f.Close());
  ASSERT_TRUE(f.Open("out.bin", 6));
  f.WriteString("abc");
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(ReadWholeFile("out.bin"), std::string("\3\0\0\0abc", 7));
  EXPECT_EXIT(f.Open("missing.bin", 1), ::testing::ExitedWithCode(255), "File could not be opened: 'missing.bin'");
}

} // namespace
