/*
 * Checks how archives are opened, searched and read, and how broken ones are turned down. Tests
 * write archives with MakePackBytes, open them with OpenPackFile and read entries through
 * cFilePack. Open packs, the shared stream position, the single open entry and the recording list
 * are global state, which is why the order of opens and closes matters here and why the fixture
 * closes the packs at the end. When the first pack is missing, names are recorded to a list and
 * read from disk instead. Fatal paths run in child processes and leave the parent's packs as they
 * were.
 */
#include "PackFixture.h"
#include "support/Bytes.h"
#include "support/LogCapture.h"

#include "game/filesys/FileMem.h"
#include "game/filesys/FilePack.h"
#include "game/filesys/PackBuild.h"
#include "game/filesys/PackDirectory.h"
#include "support/Numbered.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Reads a whole entry sized by Size(). The close releases the single entry slot; without it the
// next packed open would be fatal.
std::string ReadPacked(const char* name) {
  cFilePack f;
  f.Open(name, 1);
  std::string data(static_cast<size_t>(f.Size()), '\0');
  f.Read(data.data(), f.Size());
  f.Close();
  return data;
}

using ArchiveTest = PackTest;

TEST_F(ArchiveTest, LaterArchivesReplaceEntriesOfTheSameName) {
  WriteWholeFile("Data.packed", MakePackBytes({{"maps/level1/a.ini", "first"}, {"only/data.txt", "data"}}));
  WriteWholeFile("Pack1.packed", MakePackBytes({{"maps/level1/a.ini", "second"}}));
  WriteWholeFile("Pack2.packed", MakePackBytes({{"other.txt", "x"}}));
  ASSERT_TRUE(OpenPackFile("Data", "", 16384));
  ASSERT_TRUE(OpenPackFile("Pack1", "", 1024));
  ASSERT_TRUE(OpenPackFile("Pack2", "", 1024));
  int pack = -1;
  // The lookup ignores case and the kind of slash. The pack number is the opening order from 0, so
  // Pack1, opened second, reports 1.
  ASSERT_TRUE(FindPackedFile("Maps\\Level1\\A.INI", nullptr, nullptr, &pack));
  EXPECT_EQ(pack, 1);
  EXPECT_EQ(ReadPacked("Maps\\Level1\\A.INI"), "second");
  EXPECT_EQ(ReadPacked("only/data.txt"), "data");
  char packName[64];
  int offset = 0, size = 0;
  ASSERT_TRUE(GetPackedFileInfo("MAPS/LEVEL1/A.INI", packName, &offset, &size));
  EXPECT_STREQ(packName, "Pack1.packed");
  EXPECT_EQ(size, 6);
  // The offset counts from the start of the archive file, not from its data area.
  EXPECT_EQ(ReadWholeFile("Pack1.packed").substr(static_cast<size_t>(offset), 6), "second");
  // With packs already open, a missing one does not start the recording of names, so isPackFile
  // stays true.
  EXPECT_FALSE(OpenPackFile("Missing", "", 1024)) << "a later missing pack is only noted";
  EXPECT_TRUE(isPackFile());
}

TEST_F(ArchiveTest, EntriesNearTheStreamPositionAreReachedWithoutSeeking) {
  std::string gap20(20, 'g'), gap33(33, 'g');
  // The unread gap entries set the distances: b starts 20 bytes after the end of a, and c starts
  // 33 bytes after the end of b. The data follows the directory directly, so a lies where opening
  // leaves the stream.
  WriteWholeFile("Data.packed", MakePackBytes({{"a", "AAAA"}, {"gap20", gap20}, {"b", "B"}, {"gap33", gap33}, {"c", "C"}}));
  ASSERT_TRUE(OpenPackFile("Data", "", 0));
  LogCapture log(3);
  EXPECT_EQ(ReadPacked("a"), "AAAA");
  EXPECT_FALSE(log.Contains("PackFile seek")) << "the first entry follows the directory";
  EXPECT_EQ(ReadPacked("b"), "B");
  EXPECT_FALSE(log.Contains("PackFile seek")) << "20 bytes are read over";
  EXPECT_EQ(ReadPacked("c"), "C");
  EXPECT_TRUE(log.Contains("PackFile seek: c: 33\n"));
  // Going back gives a negative distance, which cannot be read over and needs a seek.
  EXPECT_EQ(ReadPacked("a"), "AAAA");
  EXPECT_TRUE(log.Contains("PackFile seek: a: -"));
}

TEST_F(ArchiveTest, PackedEntriesSeekAndReadInsideThemselves) {
  WriteWholeFile("Data.packed", MakePackBytes({{"first", "0123"}, {"second", "abcdef"}}));
  ASSERT_TRUE(OpenPackFile("Data", "", 0));
  cFilePack f;
  ASSERT_TRUE(f.Open("second", 1));
  EXPECT_EQ(f.Seek(2), 2) << "positions are relative to the entry";
  EXPECT_EQ(f.GetPos(), 2);
  char text[5] = {};
  f.Read(text, 4);
  EXPECT_STREQ(text, "cdef");
  // The entry has 6 bytes, so position 7 is refused even though it is compared with the entry and
  // not with the archive. The read before it already reached the end, so one more byte is fatal.
  EXPECT_EQ(f.Seek(7), -1);
  EXPECT_EXIT(f.Read(text, 1), ::testing::ExitedWithCode(255),
              "Expression: AcPos>=0 && AcPos\\+size<=SizeFile\n");
  f.Close();
  ASSERT_TRUE(f.Open("first", 1)) << "a closed object opens again";
  f.Close();
}

TEST_F(ArchiveTest, LooseFilesAreReadWithAWarningAndOnlyOneEntryOpensAtATime) {
  WriteWholeFile("Data.packed", MakePackBytes({{"in.txt", "packed"}}));
  WriteWholeFile("Loose/File.TXT", "loose");
  ASSERT_TRUE(OpenPackFile("Data", "", 0));
  LogCapture log(3);
  EXPECT_EQ(ReadPacked("loose/file.txt"), "loose");
  EXPECT_TRUE(log.Contains("WARNING at cFilePack::Open : File not in pak!\n  Trying with 'loose/file.txt'."));
  cFilePack first, second;
  first.Open("in.txt", 1);
  // The lock is shared by all objects, so a second object fails while the first holds an entry.
  // The failure happens in the child, and first is still open here and must be closed.
  EXPECT_EXIT(second.Open("in.txt", 1), ::testing::ExitedWithCode(255), "Expression: PackLocked==0\n");
  first.Close();
  EXPECT_FALSE(second.Open("maps/../x", 1));
  EXPECT_TRUE(log.Contains("'maps/../x' refused")) << log.All();
  EXPECT_TRUE(second.Open("in.txt", 1)) << "a refused name leaves no entry open";
  second.Close();
}

TEST_F(ArchiveTest, WithoutTheDataPackEveryNameIsRecordedAndReadFromDisk) {
  WriteWholeFile("Pack1.packed", MakePackBytes({{"a.txt", "packed"}}));
  WriteWholeFile("A.txt", "disk");
  WriteWholeFile("maps/level1/a.ini", "ini");
  LogCapture log(3);
  // A pack name no other test records, since recording again appends.
  EXPECT_FALSE(OpenPackFile("FirstRecorded", "", 16384));
  EXPECT_FALSE(isPackFile());
  EXPECT_TRUE(log.Contains("Pack not found: creating  'filelist.2Bpack'"));
  // Pack1.packed also holds a.txt but was not opened, so the disk file answers, found as A.txt
  // despite the different case.
  EXPECT_EQ(ReadPacked("a.txt"), "disk");
  EXPECT_EQ(ReadPacked("Maps\\Level1\\A.INI"), "ini");
  char packName[64];
  EXPECT_FALSE(GetPackedFileInfo("a.txt", packName, nullptr, nullptr));
  // The list is complete on disk once the packs are closed. Names are recorded as they were asked
  // for, with their case and backslashes.
  ClosePacks();
  EXPECT_EQ(ReadWholeFile("filelist.2Bpack"), "a.txt\nMaps\\Level1\\A.INI\n");
  // Recording again in the same run appends.
  EXPECT_FALSE(OpenPackFile("FirstRecorded", "", 16384));
  EXPECT_TRUE(log.Contains("Pack not found: appending 'filelist.2Bpack'"));
  // Repeated names stay in the list; the builder merges them later.
  ReadPacked("a.txt");
  ClosePacks();
  EXPECT_EQ(ReadWholeFile("filelist.2Bpack"), "a.txt\nMaps\\Level1\\A.INI\na.txt\n");
}


TEST_F(ArchiveTest, DamagedArchivesEndWithTheirFormatError) {
  // The sound archive has 29 bytes: a 12-byte header, 13 for the directory entry and 4 of data.
  // Cutting the last byte makes the data end past the file. The name of 260 is followed by 268
  // bytes, enough for the name, size and offset, so its length alone is at fault.
  const std::string good = MakePackBytes({{"a", "AAAA"}});
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty", "", "Wrong format"},
      {"magic", "XFPK" + good.substr(4), "Wrong format"},
      {"version 1", "BFPK" + Int32(1) + good.substr(8), "Wrong version"},
      {"header cut", good.substr(0, 10), "Wrong format"},
      {"count too large", "BFPK" + Int32(0) + Int32(1000) + good.substr(12), "Wrong format"},
      {"negative count", "BFPK" + Int32(0) + Int32(-1), "Wrong format"},
      {"name runs past the end", "BFPK" + Int32(0) + Int32(1) + Int32(500) + "abcdefghijkl", "Wrong format"},
      {"name of 260", "BFPK" + Int32(0) + Int32(1) + Int32(260) + std::string(268, 'n'), "Wrong format"},
      {"data beyond the end", good.substr(0, good.size() - 1), "Wrong format"},
      {"offset inside the directory", "BFPK" + Int32(0) + Int32(1) + Int32(1) + "a" + Int32(1) + Int32(0) + "x",
       "Wrong format"},
  };
  for (const Case& c : cases) {
    WriteWholeFile("Bad.packed", c.bytes);
    EXPECT_EXIT(OpenPackFile("Bad", "", 0), ::testing::ExitedWithCode(255),
                std::string(c.message) + " in file \"Bad.packed\"")
        << c.what;
  }
}

TEST_F(ArchiveTest, ADirectoryIsRefusedAtItsFirstBadEntry) {
  // A plausible count over zeros: the first entry already puts its data
  // inside the directory, and nothing after it is read.
  std::string zeros = "BFPK" + Int32(0) + Int32(1000000) + std::string(12000000, '\0');
  cFileMem file(zeros.data(), static_cast<int>(zeros.size()), false);
  file.Open(nullptr, 1);
  std::vector<PackDirectoryEntry> entries;
  EXPECT_EQ(ReadPackDirectory(file, file.Size(), entries), PackDirectoryStatus::WrongFormat);
  // The header takes 12 bytes, and an entry with an empty name takes 12 more for its length, size
  // and offset. That is also why 12000000 zeros make a count of 1000000 plausible.
  EXPECT_EQ(file.GetPos(), 24);
  EXPECT_TRUE(entries.empty());

  // The archive is named in the log as soon as its header is accepted.
  WriteWholeFile("Bad.packed", "BFPK" + Int32(0) + Int32(1) + Int32(1) + "a" + Int32(1) + Int32(0) + "x");
  // Death tests match what the child writes to stderr, so the hook sends the log there; the
  // pattern then requires the pack's name before the error.
  EXPECT_EXIT(
      {
        SetDebugOutputHook([](const char* text, unsigned) { std::fputs(text, stderr); });
        OpenPackFile("Bad", "", 0);
      },
      ::testing::ExitedWithCode(255), "Pack: Bad\\.packed\n.*Wrong format in file \"Bad\\.packed\"");
}

TEST_F(ArchiveTest, MisuseEndsWithTheCheckedExpression) {
  // The lambdas capture nothing, so they convert to plain function pointers. In the first case the
  // missing NotHere starts a recording, and the second open finds the list in use.
  struct Case {
    const char* what;
    void (*misuse)();
    const char* expression;
  } cases[] = {
      {"a pack opened while a list is recorded",
       [] {
         OpenPackFile("NotHere", "", 0);
         OpenPackFile("NotHereEither", "", 0);
       },
       "LstFile==NULL"},
      {"a mod pack without the extension", [] { OpenModPack("mods/a.zip"); }, "Ext && !stricmp\\(Ext\\+1,PAK_EXT\\)"},
      {"a build without its list", [] { WritePackFile("nolist", "Out", 1, nullptr); }, "LstFile"},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(c.misuse(), ::testing::ExitedWithCode(255), std::string("Expression: ") + c.expression + "\n")
        << c.what;
}

TEST_F(ArchiveTest, TheHundredAndTwentyNinthPackIsRefused) {
  const std::string pack = MakePackBytes({});
  // Names run from P0 to P128 in number, one more than the limit of 128. The packs are empty, so
  // the count is what fails; opening them in the child leaves the parent's table untouched.
  for (int i = 0; i < 129; ++i) WriteWholeFile(Numbered("P", i) + ".packed", pack);
  EXPECT_EXIT(
      {
        for (int i = 0; i < 129; ++i) OpenPackFile(Numbered("P", i).c_str(), "", 0);
      },
      ::testing::ExitedWithCode(255), "Too many packs opened.");
}

TEST_F(ArchiveTest, ModFoldersAreWalkedForPacks) {
  WriteWholeFile("Data.packed", MakePackBytes({{"a.txt", "data"}}));
  WriteWholeFile("mods/b/Two.PACKED", MakePackBytes({{"a.txt", "mod two"}}));
  WriteWholeFile("mods/a/One.packed", MakePackBytes({{"a.txt", "mod one"}}));
  WriteWholeFile("mods/a/notes.txt", "not a pack");
  WriteWholeFile("mods/.hidden/Three.packed", MakePackBytes({{"a.txt", "hidden"}}));
  LogCapture log(3);
  ASSERT_TRUE(OpenPackFile("Data", "", 0));
  OpenModPacks("mods");
  // Data plus two mods: the extension matches in any case, while the text file and the folder
  // starting with a dot are skipped. Folder a is walked before b, so the entry from b wins.
  EXPECT_EQ(GetOpenPackCount(), 3);
  EXPECT_EQ(ReadPacked("a.txt"), "mod two");
  EXPECT_LT(log.All().find("Pack: mods/a/One.packed"), log.All().find("Pack: mods/b/Two.PACKED"));
}

} // namespace
