/*
 * Checks that CFileBlock writes each block as a four-byte name, a four-byte payload size and the
 * payload, and reads nested blocks back in the order written. A wrong block name or an overlong
 * read ends the process, and the open flags decide whether disk or pack supplies the data.
 */
#include "PackFixture.h"

#include "game/filesys/FileBlock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using FileBlockTest = PackTest;

std::string Le(int v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

TEST_F(FileBlockTest, BlocksNestAndReadBack) {
  CFileBlock out;
  ASSERT_TRUE(out.Open("atlas.mst", 6, FILEBLOCK_DISK_ONLY));
  out.BeginWriteBlock("MST");
  out.WriteInt(100);
  out.BeginWriteBlock("AB");
  out.EndWriteBlock("AB");
  out.Write("12345678", 8);
  out.EndWriteBlock("MST");
  out.BeginWriteBlock("END");
  out.EndWriteBlock("END");
  EXPECT_TRUE(out.Close());
  // MST holds 4 bytes of int, 8 for the empty AB block's name and size, and 8 of text: 20, its own
  // header not counted.
  EXPECT_EQ(ReadWholeFile("atlas.mst"), std::string("MST\0", 4) + Le(20) + Le(100) + std::string("AB\0\0", 4) + Le(0) +
                                            "12345678" + std::string("END\0", 4) + Le(0));

  OpenPackFile("Data", "", 0); // no data pack: reads come from disk
  CFileBlock in;
  ASSERT_TRUE(in.Open("ATLAS.MST", 1, FILEBLOCK_PACKS | FILEBLOCK_TEST_EXIST));
  in.BeginReadBlock("MST");
  EXPECT_EQ(in.ReadInt(), 100);
  in.BeginReadBlock("AB");
  in.EndReadBlock("AB");
  char bytes[8];
  in.Read(bytes, 8);
  EXPECT_EQ(std::string(bytes, 8), "12345678");
  in.EndReadBlock("MST");
  EXPECT_EXIT(in.BeginReadBlock("XYZ"), ::testing::ExitedWithCode(255),
              "Expression: \\(dword\\)ReadInt\\(\\) == block->id\n");
  char tooMany[9];
  // The exit above took place in a child process, so this reader still stands before END, with 8
  // bytes left: 9 is one too many.
  EXPECT_EXIT(in.Read(tooMany, 9), ::testing::ExitedWithCode(255), "File access error: CFileBlock: .ATLAS.MST.");
  EXPECT_TRUE(in.Close());
  CFileBlock missing;
  EXPECT_FALSE(missing.Open("none.mst", 1, FILEBLOCK_PACKS | FILEBLOCK_TEST_EXIST));
}

TEST_F(FileBlockTest, DiskOnlyReadsIgnoreThePacks) {
  WriteWholeFile("Data.packed", MakePackBytes({{"t.bin", "PACKPACK"}}));
  WriteWholeFile("t.bin", "DISKDISK");
  ASSERT_TRUE(OpenPackFile("Data", "", 0));
  char bytes[8];
  for (int flags : {FILEBLOCK_DISK_ONLY, FILEBLOCK_PACKS}) {
    CFileBlock in;
    ASSERT_TRUE(in.Open("t.bin", 1, flags));
    in.Read(bytes, 8);
    EXPECT_EQ(std::string(bytes, 8), flags == FILEBLOCK_DISK_ONLY ? "DISKDISK" : "PACKPACK");
    in.Close();
  }
}

} // namespace
