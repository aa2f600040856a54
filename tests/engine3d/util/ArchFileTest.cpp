/*
 * Exercises the file layer under the engine's archives: block-framed binary reading and writing,
 * plain streams, whole-file loads, path checks and disk tracing. The tests run in a temporary
 * folder opened without a data pack, so names resolve to loose files. One test then closes that
 * state, builds a pack from what was written and reads the same cache back from it. Errors in the
 * block reader are sticky, and the tests rely on that to show that damaged input stops a read
 * early. The global debug level is shared with other tests, so those that raise it set it back to
 * 0.
 */
#include "filesys/PackFixture.h"
#include "support/Bytes.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/ArchIOTemp.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/filesys/Packs.h"
#include "game/global/GVar.h"
#include "game/global/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// A fresh working folder without a data pack: the file layer reads and writes
// loose files and records their names.
class ArchFileTest : public ::testing::Test {
protected:
  void SetUp() override { OpenPackFile("Data", "", 0); }
  void TearDown() override { ClosePacks(); }
  ScopedTempDir dir_;
};

TEST_F(ArchFileTest, BlocksAreFramedWithIdAndPatchedSize) {
  {
    CArchIO out("blocks.bin", "wb");
    ASSERT_FALSE(out.error);
    // Beginning a block writes its four-byte id and room for a size, which is known only when the
    // block ends. Blocks nest, so the inner one must be ended before the outer one.
    EXPECT_EQ(out.escr_ini_bloque("OUT"), 0);
    EXPECT_EQ(out.escr_ini_bloque("INI"), 0);
    EXPECT_EQ(out.escr_int(7), 0);
    // A string is stored as a length that includes the terminator, followed by its bytes. An empty
    // string is therefore length 1 and a zero byte, while a null string is length 0 and nothing
    // else, which keeps the two apart.
    EXPECT_EQ(out.escr_cadena(""), 0);
    EXPECT_EQ(out.escr_fin_bloque("INI"), 0);
    EXPECT_EQ(out.escr_cadena(nullptr), 0);
    EXPECT_EQ(out.escr_fin_bloque("OUT"), 0);
    EXPECT_EQ(out.cerrar(), 0);
    EXPECT_FALSE(out.error);
  }
  // The outer size counts the inner block's 8-byte begin: 8 + 9 + 4.
  std::string expected = Bytes({'O', 'U', 'T', 0, 21, 0, 0, 0,
                                'I', 'N', 'I', 0, 9, 0, 0, 0, // an integer and an empty string
                                7, 0, 0, 0, 1, 0, 0, 0, 0,
                                0, 0, 0, 0}); // the null string
  EXPECT_EQ(ReadWholeFile("blocks.bin"), expected);

  CArchIO in("blocks.bin", "rb");
  ASSERT_FALSE(in.error);
  EXPECT_EQ(in.leer_ini_bloque("OUT"), 0);
  EXPECT_EQ(in.leer_ini_bloque("INI"), 0);
  EXPECT_EQ(in.lee_int(), 7);
  char text[16];
  bool isNull = true;
  // The flag starts out opposite to the expected result here and before the next string, so a
  // reader that leaves it alone would be noticed.
  EXPECT_EQ(in.leer_cadena_nula(text, sizeof text, &isNull), 0);
  EXPECT_FALSE(isNull);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(in.leer_fin_bloque("INI"), 0);
  EXPECT_EQ(in.leer_cadena_nula(text, sizeof text, &isNull), 0);
  EXPECT_TRUE(isNull);
  EXPECT_EQ(in.leer_fin_bloque("OUT"), 0);
}

TEST_F(ArchFileTest, DamagedFilesSetTheErrorStateInsteadOfReadingPastTheEnd) {
  // In turn: two bytes where a four-byte length is needed, a length of 5 with two bytes left, a
  // length of 20 for a buffer of 8, and a length of -16 (0xFFFFFFF0).
  struct Case {
    const char* name;
    std::string contents;
  } cases[] = {
      {"short-int.bin", Bytes({1, 2})},
      {"truncated-string.bin", Bytes({5, 0, 0, 0, 'a', 'b'})},
      {"too-big-for-buffer.bin", Bytes({20, 0, 0, 0}) + std::string(20, 'x')},
      {"negative-length.bin", Bytes({0xF0, 0xFF, 0xFF, 0xFF, 'a'})},
  };
  for (const Case& c : cases) {
    WriteWholeFile(c.name, c.contents);
    CArchIO in(c.name, "rb");
    ASSERT_FALSE(in.error);
    char text[8];
    EXPECT_EQ(in.leer_cadena(text, sizeof text), -1) << c.name;
    EXPECT_TRUE(in.error) << c.name;
    // A failed read still leaves a terminated, empty string, so a caller that ignores the result
    // does not use stale characters.
    EXPECT_STREQ(text, "") << c.name;
    // Once failed, everything fails without touching the file.
    EXPECT_EQ(in.leer(text, 1), -1);
  }
}

TEST_F(ArchFileTest, MissingFileGivesTheErrorStateWithFileNotFound) {
  CArchIO in("Maps/none.bin", "rb");
  EXPECT_TRUE(in.error);
  // 2 is ENOENT, the standard error number for a file that does not exist.
  EXPECT_EQ(in.errorCode, 2);
  EXPECT_EQ(arch_fopen("Maps/none.bin", "rb"), nullptr);
}

TEST_F(ArchFileTest, LinesAreReadWithTheirLineFeed) {
  WriteWholeFile("lines.txt", "ab\ncd");
  // The name differs from the written one in case only, and loose files are still found.
  ARCH_FILE* f = arch_fopen("LINES.TXT", "rb");
  ASSERT_NE(f, nullptr);
  char line[10];
  // A size of 1 leaves room for the terminator alone: the call succeeds with an empty string and
  // consumes nothing, as the next call still returns the whole first line.
  ASSERT_NE(arch_fgets(line, 1, f), nullptr);
  EXPECT_STREQ(line, "");
  ASSERT_NE(arch_fgets(line, 10, f), nullptr);
  EXPECT_STREQ(line, "ab\n");
  ASSERT_NE(arch_fgets(line, 10, f), nullptr);
  // The last line has no line feed in the file and gets none added. Only the call after it reports
  // the end.
  EXPECT_STREQ(line, "cd");
  EXPECT_EQ(arch_fgets(line, 10, f), nullptr);
  EXPECT_EQ(arch_fclose(f), 0);
}

TEST_F(ArchFileTest, WholeFilesLoadIntoTrackedMemory) {
  WriteWholeFile("Maps/Level1/a.ini", "[x]\nk=1\n");
  void* buffer = nullptr;
  int size = 0;
  // Backslashes and different case lead to the same file. The size is 8, the bytes of the file,
  // and the text below is built from that size instead of relying on a terminator.
  ASSERT_NE(arch_load_file("maps\\level1\\A.INI", &buffer, &size), nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(buffer), size), "[x]\nk=1\n");
  // Takes the address of the pointer so that it can be set to null, which leaves no dangling
  // pointer behind.
  arch_free_file(&buffer);
  EXPECT_EQ(buffer, nullptr);
  // A missing file ends the process here, unlike arch_fopen, which returns null. The exit check
  // runs the call in a child process so that the test itself survives.
  EXPECT_EXIT(arch_load_file("Maps/none.ini", nullptr, nullptr), ::testing::ExitedWithCode(255),
              "File not found: Maps/none.ini");
}

TEST_F(ArchFileTest, DiskAccessIsTracedOnTheFileTraceChannel) {
  gvEngineDebugLevel = 3;
  {
    LogCapture log(3);
    WriteWholeFile("here.txt", "x");
    // The disk variant hands out a plain C stream, which is why std::fclose closes it.
    std::fclose(arch_fopen_disk("here.txt", "rb"));
    EXPECT_EQ(arch_access("gone.txt", 0), -1);
    EXPECT_EQ(arch_mkdir("Sub"), 0);
    EXPECT_TRUE(log.Contains("FILE OPEN: here.txt [rb] <ok>\n"));
    EXPECT_TRUE(log.Contains("FILE ACCESS: gone.txt <not found> <file>\n"));
    EXPECT_TRUE(log.Contains("FILE MKDIR: Sub <ok>\n"));
  }
  gvEngineDebugLevel = 0;
}

// A cache written while the names are recorded, as a later run reads it from
// the data pack: listed under its final name, and read with a peek at the
// next block's id, which must not seek (packed entries cannot).
TEST_F(ArchFileTest, CachesRecordedWhileLooseAreReadFromThePack) {
  std::filesystem::create_directory("Models");
  {
    // Data goes to a temporary file first, and Commit puts it under the final name.
    CArchIOTemp out("Models/Cache.SM3");
    CArchIO& f = out.File();
    f.escr_ini_bloque("SM3");
    f.escr_int(5);
    f.escr_ini_bloque("MAT");
    f.escr_int(6);
    f.escr_fin_bloque("MAT");
    f.escr_fin_bloque("SM3");
    ASSERT_TRUE(out.Commit());
  }
  ClosePacks();
  EXPECT_EQ(ReadWholeFile("filelist.2Bpack"), "Models/Cache.SM3\n");
  // The cache is the second entry, so its data does not start where the pack's data starts, and
  // positions must be counted from the entry. Its name is in lower case while the reader asks with
  // capitals.
  WriteWholeFile("Data.packed",
                 MakePackBytes({{"models/other.bin", "xyz"}, {"models/cache.sm3", ReadWholeFile("Models/Cache.SM3")}}));
  // With the loose copy gone, the reads below can only be served by the pack.
  std::filesystem::remove_all("Models");
  ASSERT_TRUE(OpenPackFile("Data", "", 0));
  {
    CArchIO in("Models/Cache.SM3", "rb");
    ASSERT_FALSE(in.error);
    EXPECT_EQ(in.leer_ini_bloque("SM3"), 0);
    EXPECT_EQ(in.lee_int(), 5);
    int id = 0;
    // Peeking twice shows that the position stays put. The SM3 header takes 8 bytes and its
    // integer 4, which makes position 12; the MAT header and its integer are the 12 bytes left.
    for (int peek = 0; peek < 2; ++peek) {
      ASSERT_EQ(in.mirar_int(&id), 0);
      EXPECT_EQ(static_cast<unsigned>(id), idblq_a_dword("MAT"));
      EXPECT_EQ(in.posicion(), 12);
      EXPECT_EQ(in.restante(), 12);
    }
    EXPECT_EQ(in.leer_ini_bloque("MAT"), 0);
    EXPECT_EQ(in.lee_int(), 6);
    EXPECT_EQ(in.restante(), 0);
    EXPECT_EQ(in.mirar_int(&id), -1) << "nothing left to peek at";
  }
  // In pack mode nothing is written: the writer starts in its error state.
  {
    CArchIOTemp out("Models/New.SM3");
    EXPECT_TRUE(out.File().error);
    EXPECT_FALSE(out.Commit());
  }
  EXPECT_FALSE(std::filesystem::exists("Models"));
}

TEST_F(ArchFileTest, NamesOutsideTheRootAndFoldersAreNoFiles) {
  std::filesystem::create_directories("Models/Ship");
  WriteWholeFile("Models/Ship/Ship.m3d", "x");
  gvEngineDebugLevel = 3;
  LogCapture log(3);
  // Refused are drive letters, a leading slash or backslash, and a component that is exactly two
  // dots, with either separator and at any depth.
  const char* refused[] = {"C:data.txt", "c:\\x", "/etc/passwd", "\\x", "..", "../x", "a/../b", "a\\..\\b", "a/.."};
  for (const char* path : refused) {
    char out[260];
    EXPECT_EQ(arch_make_path(out, path), nullptr) << path;
    EXPECT_EQ(arch_access(path, 0), -1) << path;
    EXPECT_EQ(arch_fopen(path, "rb"), nullptr) << path;
    EXPECT_EQ(arch_fopen_disk(path, "rb"), nullptr) << path;
    EXPECT_TRUE(log.Contains(std::string("El path debe ser relativo: ") + path)) << path;
  }
  char out[260];
  // Dots inside a longer component are ordinary characters, so "..x", "a..b" and ".hidden" pass,
  // and the path comes back unchanged.
  EXPECT_STREQ(arch_make_path(out, "Maps\\..x\\a..b/.hidden"), "Maps\\..x\\a..b/.hidden");
  // A folder is there, but not as a file to read.
  EXPECT_EQ(arch_access("Models/Ship", 0), 0);
  EXPECT_EQ(arch_fopen("models/ship", "rb"), nullptr);
  EXPECT_EQ(arch_fopen_disk("Models/Ship", "rb"), nullptr);
  ARCH_FILE* file = arch_fopen("Models/Ship/Ship.m3d", "rb");
  ASSERT_NE(file, nullptr) << "a refusal leaves no stream open";
  arch_fclose(file);
  gvEngineDebugLevel = 0;
}

TEST(ArchBlockIdTest, NamesPackIntoFourBytes) {
  // The first character lands in the lowest byte: 'I' is 0x49 and 'N' is 0x4E, so the value stored
  // in little-endian order spells the name. Short names are filled with zeros, and characters
  // after the fourth are dropped.
  EXPECT_EQ(idblq_a_dword("INI"), 0x00494E49u);
  EXPECT_EQ(idblq_a_dword("AB"), 0x00004241u);
  EXPECT_EQ(idblq_a_dword("ABCDEF"), 0x44434241u);
}

} // namespace
