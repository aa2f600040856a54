/*
 * Exercises the memory-backed and disk-backed file objects and the parameter reader that sits on
 * top of them. The memory tests hand a local buffer and a numeric mode to cFileMem, then compare
 * size, position and raw bytes. The parameter test wraps such a file in CallParams and checks both
 * the values and the log. The disk test goes through cFileType in a temporary folder. Fatal checks
 * run in a child process, so the parent's file state is unchanged after them.
 */
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "game/filesys/CallParams.h"
#include "game/filesys/FileMem.h"
#include "game/filesys/FileType.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(FileMemTest, SizeFollowsModeAndWrites) {
  char buffer[16] = {};
  cFileMem f(buffer, sizeof buffer, false);
  f.Open(nullptr, 1);
  EXPECT_EQ(f.Size(), 16) << "a received buffer is readable to its capacity";
  // Reopening in mode 6 resets the size to 0 while the capacity stays 16; from here the size
  // follows the furthest byte written.
  f.Open(nullptr, 6);
  EXPECT_EQ(f.Size(), 0);
  f.Write("0123456789", 10);
  f.Seek(2);
  // Overwrites bytes 2 to 5, which moves the position to 6 but leaves the size at 10.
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
  // One length byte plus 255 characters, the most a byte can count, gives 256; the next string
  // therefore starts at buffer + 256.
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
  // Filling with 'z' shows that the terminator comes from the read: an empty string fits a
  // capacity of 1, and the result 4 is its length prefix.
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
  // The capacity must exceed the length to leave room for the terminator, so 4 characters do not
  // fit a buffer of 4.
  EXPECT_EXIT(f.ReadString(out, 4), ::testing::ExitedWithCode(255), "Expression: size>SSize\n");
}

// A native's parameter stream as a script or a peer may send it: the reader
// stops at the first value the stream does not hold and says so once.
TEST(CallParamsTest, AStreamThatEndsEarlyOrHoldsATooLongTextIsRefusedOnce) {
  struct Case {
    const char* what;
    std::string bytes;
    bool whole;
    const char* logged;
  };
  auto text = [](const std::string& t) {
    const int32_t n = static_cast<int32_t>(t.size());
    return std::string(reinterpret_cast<const char*>(&n), 4) + t;
  };
  // The explicit count of 4 keeps the zero bytes, at which a plain literal would end.
  const std::string seven("\7\0\0\0", 4);
  // The octal \50 claims 40 bytes where 8 are left, and four times \377 is -1. The limit of 7
  // comes from the 8-byte name array below, less its terminator.
  const Case cases[] = {
      {"name and number", text("Ship") + seven, true, nullptr},
      {"no name", "", false, "T: the parameters hold no text of at most 7 bytes where one is due"},
      {"a name too long", text("ShipShip") + seven, false, "T: the parameters hold no text of at most 7 bytes"},
      {"a length past the end", std::string("\50\0\0\0Ship", 8) + seven, false, "no text of at most 7"},
      {"a negative length", std::string("\377\377\377\377", 4) + seven, false, "no text of at most 7"},
      {"no number", text("Ship"), false, "T: the parameters end before a number"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    std::string bytes = c.bytes;
    cFileMem file(bytes.data(), static_cast<int>(bytes.size()), false);
    file.Open(nullptr, FILE_MODE_READ);
    CallParams in(&file, "T");
    char name[8];
    in.Name(name);
    // Read even after a refused name: the result must be 0 although some cases still have bytes
    // left, and no second log line may appear.
    const int number = in.Int();
    EXPECT_EQ(in.Complete(), c.whole) << c.what;
    EXPECT_EQ(in.Complete(), c.whole) << c.what;
    if (c.whole) {
      EXPECT_STREQ(name, "Ship");
    }
    EXPECT_EQ(number, c.whole ? 7 : 0) << c.what;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.what << ": " << log.All();
      EXPECT_EQ(LogCapture::Lines().size(), 1u) << c.what << ": refused once";
    }
  }
}

TEST(FileTypeTest, DiskFilesResolveNamesAndRoundTrip) {
  ScopedTempDir dir;
  WriteWholeFile("Maps/Level1/Level.INI", "[Level]\n");
  cFileType f;
  EXPECT_FALSE(f.Close()) << "never opened";
  // The lookup ignores case and accepts backslashes, since the file was written as
  // Maps/Level1/Level.INI.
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
  // A file that cannot be opened (missing, a folder, outside the game's
  // folder) is a logged refusal; the object stays closed and usable.
  LogCapture log;
  std::filesystem::create_directory("Folder");
  for (const char* name : {"missing.bin", "Folder", "../outside.bin"}) {
    EXPECT_FALSE(f.Open(name, 1)) << name;
    EXPECT_EQ(f.GetFileName(), nullptr) << name;
  }
  EXPECT_TRUE(log.Contains("File could not be opened: 'missing.bin'"));
  ASSERT_TRUE(f.Open("out.bin", 1));
  EXPECT_TRUE(f.Close());
}

} // namespace
