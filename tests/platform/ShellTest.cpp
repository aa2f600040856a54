/*
 * Checks the layer that lets Windows habits work on a POSIX system: path lookup in any case,
 * replacing a file only on commit, registry values read from an ini file, and conversion between
 * Windows-1252 and UTF-8. The file tests write real files by relative name under a temporary
 * directory, then read them back to see what is on disk. One of them forks, so that a file size
 * limit hits only the child.
 */
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "support/TempDir.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(PathResolver, FindsDataNamesInAnyCaseAndSeparator) {
  ScopedTempDir dir;
  WriteWholeFile("maps/level1/a.ini", "x");
  WriteWholeFile("Scripts/Init.py", "y");
  struct Case {
    const char* name;
    bool found;
    const char* onDisk;
  } cases[] = {
      {"Maps\\Level1\\A.INI", true, "maps/level1/a.ini"},
      {"maps/level1/a.ini", true, "maps/level1/a.ini"},
      {"SCRIPTS/init.PY", true, "Scripts/Init.py"},
      {"Maps\\Level2\\A.INI", false, "maps/Level2/A.INI"},
      {"./Scripts/../MAPS/LEVEL1/A.ini", true, "./Scripts/../maps/level1/a.ini"},
  };
  // The resolved path is checked on a miss too. For Maps\Level2\A.INI the existing directory takes
  // its disk spelling, maps, while the rest keeps the spelling asked for with the separators
  // turned.
  for (const Case& c : cases) {
    std::string onDisk;
    EXPECT_EQ(ResolveCasePath(c.name, onDisk), c.found) << c.name;
    EXPECT_EQ(onDisk, c.onDisk) << c.name;
  }
  FILE* f = OpenFileResolved("MAPS\\LEVEL1\\A.INI", "r");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // Writing reuses the spelling of the existing file.
  f = OpenFileResolved("SCRIPTS\\INIT.PY", "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_FALSE(std::filesystem::exists("SCRIPTS"));
  // Mode "w" empties what it opens, so an empty Init.py proves that the existing file was opened
  // and not a new one beside it.
  EXPECT_EQ(ReadWholeFile("Scripts/Init.py"), "");
}

TEST(AtomicWrite, OldFileStaysUntilCommit) {
  ScopedTempDir dir;
  WriteWholeFile("file.txt", "old");
  {
    AtomicFileWriter writer("file.txt");
    std::fputs("new", writer.File());
    EXPECT_EQ(ReadWholeFile("file.txt"), "old");
  } // dropped without commit: as if the program died while writing
  EXPECT_EQ(ReadWholeFile("file.txt"), "old");
  // The writer's destructor has to remove its temporary file when nothing was committed.
  EXPECT_FALSE(std::filesystem::exists("file.txt.tmp"));
  AtomicFileWriter writer("file.txt");
  std::fputs("new", writer.File());
  EXPECT_TRUE(writer.Commit());
  EXPECT_EQ(ReadWholeFile("file.txt"), "new");
}

TEST(AtomicWrite, WriteCutShortIsNotCommitted) {
  ScopedTempDir dir;
  WriteWholeFile("file.txt", "old");
  // The limit set below lasts for the life of a process, so a child takes it and the test runner
  // can go on writing.
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    // A disk that fills up after 1000 bytes.
    const rlimit fileSize{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
    // By default SIGXFSZ kills the process. Ignored, it lets the write fail with an error, which
    // Commit must then notice.
    std::signal(SIGXFSZ, SIG_IGN);
    AtomicFileWriter file("file.txt");
    const std::string text(100000, 'x');
    std::fwrite(text.data(), 1, text.size(), file.File());
    ::_exit(file.Commit() ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
  EXPECT_EQ(ReadWholeFile("file.txt"), "old");
  // The child leaves through _exit, which runs no destructors, so the failed Commit itself must
  // have removed the temporary file.
  EXPECT_FALSE(std::filesystem::exists("file.txt.tmp"));
}

TEST(RegistryFile, ReadsValuesOfTheInstallationKey) {
  ScopedTempDir dir;
  // The section and the value name differ in case from those asked for, and blanks surround the
  // name and the value. The LANGUAGE under another key must not be taken.
  WriteWholeFile("registry.ini", "[Other]\nLANGUAGE=Wrong\n"
                                 "[software\\ebonquartz entertainment\\tarnvelde]\n"
                                 "  language = Spanish \nEMPTY=\n");
  setenv("OLVEX_REGISTRY", dir.File("registry.ini").c_str(), 1);
  std::string value;
  EXPECT_TRUE(ReadRegistryString("Software\\Ebonquartz Entertainment\\Tarnvelde", "LANGUAGE", value));
  EXPECT_EQ(value, "Spanish");
  // A value that is present but empty reads the same as a missing one.
  EXPECT_FALSE(ReadRegistryString("Software\\Ebonquartz Entertainment\\Tarnvelde", "EMPTY", value));
  EXPECT_FALSE(ReadRegistryString("Software\\Ebonquartz Entertainment\\Tarnvelde", "DIRECTORY", value));
  // An over-long value is one value: its tail, cut where a 1,024-byte
  // buffer ends, is no line of its own.
  WriteWholeFile("registry.ini", "[Software\\Ebonquartz Entertainment\\Tarnvelde]\nUNINSTALL=" +
                                     std::string(1013, 'u') + "DIRECTORY=/elsewhere\n");
  // "UNINSTALL=" and 1013 letters make 1023 characters, all that fgets puts into 1,024 bytes
  // beside the terminator. The next piece would begin exactly at "DIRECTORY=".
  EXPECT_FALSE(ReadRegistryString("Software\\Ebonquartz Entertainment\\Tarnvelde", "DIRECTORY", value));
  EXPECT_TRUE(ReadRegistryString("Software\\Ebonquartz Entertainment\\Tarnvelde", "UNINSTALL", value));
  EXPECT_EQ(value.size(), 1013u + std::string("DIRECTORY=/elsewhere").size());
  setenv("OLVEX_REGISTRY", dir.File("missing.ini").c_str(), 1);
  EXPECT_FALSE(ReadRegistryString("Software\\Ebonquartz Entertainment\\Tarnvelde", "LANGUAGE", value));
  unsetenv("OLVEX_REGISTRY");
}

TEST(Cp1252, ConvertsAtTheEdges) {
  EXPECT_EQ(Cp1252ToUtf8("l\xEDnea can\xB4t \x80"), "l\xC3\xADnea can\xC2\xB4t \xE2\x82\xAC");
  // The last character has no Windows-1252 byte, so its three UTF-8 bytes become a single question
  // mark.
  EXPECT_EQ(Utf8ToCp1252("l\xC3\xADnea \xE2\x82\xAC \xE4\xB8\x80"), "l\xEDnea \x80 ?");
  EXPECT_EQ(Utf8ToCp1252("\xC3"), "?") << "a cut sequence";
  std::string everyByte;
  // Starts at 1 because the text is passed as a C string, which a zero byte would end.
  for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(everyByte.c_str()).c_str()), everyByte) << "unassigned bytes included";
}

} // namespace
