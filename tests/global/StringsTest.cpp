/*
 * Covers the text helpers, the heap string and the counters of the tracked heap. The helpers cut
 * text to the buffer and always leave a terminator, except for the strict formatter, which ends
 * the process on overflow. The heap string keeps null apart from empty, and the heap tests compare
 * counters with a snapshot, since other code allocates too.
 */
#include "game/global/HeapString.h"
#include "game/global/Memory.h"
#include "game/global/StrUtil.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Strings, BoundedCopyAndFormatCut) {
  char small[8];
  StrCopy(small, "01234567890", sizeof small);
  EXPECT_STREQ(small, "0123456");
  char ten[10];
  // The result is the number of characters stored, 9 here, and not the full length of 20 that
  // snprintf would return.
  EXPECT_EQ(StrFormat(ten, sizeof ten, "%s", "abcdefghijklmnopqrst"), 9);
  EXPECT_STREQ(ten, "abcdefghi");
  EXPECT_EQ(StrFormat(nullptr, 10, "x"), 0);
  EXPECT_EQ(StrFormat(ten, 0, "x"), 0);
}

TEST(StringsDeath, StrictFormatOverflowIsFatal) {
  EXPECT_EXIT(
      {
        char buf[4];
        cbprintf(buf, sizeof buf, "%s", "too long");
      },
      ::testing::ExitedWithCode(255), "String size error");
}

TEST(Strings, TrimKeepsHighBytes) {
  // Where char is signed, 0xF1 is negative, so a plain "not above space" test would strip it.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"  ab c\t\n", "ab c"}, {"\xF1xyz ", "\xF1xyz"}, {" \t\n", ""}, {"", ""}};
  for (const Case& c : cases) {
    char buf[32];
    snprintf(buf, sizeof buf, "%s", c.in);
    StrTrim(buf);
    EXPECT_STREQ(buf, c.out);
  }
}

// The folder keeps its final separator or colon, and only a dot after it can start the extension.
// Folder, name and extension joined give the path again.
TEST(Strings, SplitPath) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* ext;
  } cases[] = {
      {"Maps/Town/level.ini", "Maps/Town/", "level", ".ini"},
      {"C:readme", "C:", "readme", ""},
      {"Maps\\A.B\\file", "Maps\\A.B\\", "file", ""},
      {"x.tar.gz", "", "x.tar", ".gz"},
  };
  for (const Case& c : cases) {
    char name[kMaxPath], folder[kMaxPath], ext[kMaxPath];
    SplitPath(c.path, name, folder, ext);
    EXPECT_STREQ(folder, c.folder) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
}

TEST(HeapStringTest, NullAndEmptyDiffer) {
  HeapString s;
  s.Assign("");
  EXPECT_FALSE(s.IsNull());
  EXPECT_EQ(s.CompareText(""), 0);
  s.Assign(nullptr);
  EXPECT_EQ(s.CompareText(""), 1);
  HeapString a, b, e("");
  EXPECT_TRUE(a.EqualsNoCase(b));
  EXPECT_FALSE(a.EqualsNoCase(e));
  // Null sorts after every text tried here, even the empty one, so empty against null is -1.
  EXPECT_EQ(e.Compare(a), -1);
  EXPECT_TRUE(HeapString("ABC").EqualsNoCaseText("abc"));
}

TEST(HeapStringTest, AppendAndFormat) {
  HeapString s;
  s.Append(nullptr);
  EXPECT_TRUE(s.IsNull());
  s.Append("abc");
  EXPECT_STREQ(s.Get(), "abc");
  s.Append("def");
  EXPECT_STREQ(s.Get(), "abcdef");
  s.Format("%s", std::string(2000, 'y').c_str());
  // Formatted text is cut to 1023 characters.
  EXPECT_EQ(std::string(s.Get()).size(), 1023u);
  s.Format(nullptr);
  EXPECT_TRUE(s.IsNull());
}

TEST(TrackedHeap, CountersReturnAfterFree) {
  MemStatistics before = g_MemStats;
  void* p = MemAlloc(1000);
  // The block may be counted with its overhead, hence at least 1000 and not exactly 1000.
  EXPECT_GE(g_MemStats.bytes - before.bytes, 1000);
  EXPECT_EQ(g_MemStats.blocks, before.blocks + 1);
  MemFree(p);
  EXPECT_EQ(g_MemStats.bytes, before.bytes);
  EXPECT_EQ(g_MemStats.blocks, before.blocks);
  // Allocations and frees are running totals, so unlike bytes and blocks they do not go back.
  EXPECT_EQ(g_MemStats.allocations, before.allocations + 1);
  EXPECT_EQ(g_MemStats.frees, before.frees + 1);
  EXPECT_GE(g_MemStats.peakBytes, before.bytes + 1000);

  MemStatistics extra;
  g_pExtraMemStats = &extra;
  MemFree(MemRealloc(nullptr, 64));
  // The second set of counters is a local variable, so the pointer must be reset before it goes
  // out of scope.
  g_pExtraMemStats = nullptr;
  EXPECT_EQ(extra.allocations, 1);
  EXPECT_EQ(extra.frees, 1);
  EXPECT_EQ(extra.bytes, 0);
  EXPECT_EQ(MemRealloc(MemAlloc(8), 0), nullptr);
}

} // namespace
