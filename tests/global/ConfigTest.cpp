/*
 * Checks how the configuration file is split, applied and written. The tests work on variables of
 * their own, each with the flags or limit that one rule needs, and put Olvex.cfg into a temporary
 * folder. Loading changes global variables and even their flags, so a Restore object puts them
 * back when a test ends.
 */
#include "game/global/Config.h"
#include "game/global/GVar.h"
#include "game/global/GVarsCore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

GVarInt gvCfgInt("CfgTestInt", GVF_SAVE, 7, "an int\n");
GVarFloat gvCfgFloat("CfgTestFloat", GVF_SAVE, 0.25f, "a float");
GVarString gvCfgString("CfgTestString", GVF_SAVE, "Levels/Menu", "a string");
GVarInt gvCfgUnsaved("CfgTestUnsaved", 0, 0, "not saved");
GVarInt gvCfgReadOnly("CfgTestReadOnly", GVF_READONLY, 0, "read-only");
// The last argument is the longest value allowed, in characters. The default English has 7 and
// fits.
GVarString gvCfgPathPart("CfgTestPathPart", GVF_SAVE, "English", "part of paths", 8);

// Works from its destructor, so the values also come back when an ASSERT leaves the test early.
// The flags of gvCfgUnsaved are included because loading a file that names it adds GVF_SAVE.
struct Restore {
  ~Restore() {
    gvDebug = 1;
    gvCfgInt = 7;
    gvCfgFloat = 0.25f;
    gvCfgString.value.Assign("Levels/Menu");
    gvCfgUnsaved = 0;
    gvCfgUnsaved.flags = 0;
    gvCfgPathPart.value.Assign("English");
  }
};

TEST(ConfigFile, SplitsNameValueAndComment) {
  struct Case {
    const char* line;
    bool ok;
    const char* name;
    const char* value;
  } cases[] = {
      {"debug = 3 # comment", true, "debug", "3"},
      {"   DEBUG\t=\t 3   \n", true, "DEBUG", "3"},
      {"## Begin", false, "", ""},
      {"novalue", false, "", ""},
      {"name = a#b", true, "name", "a"},
      {"path = Levels/A B = C", true, "path", "Levels/A B = C"},
  };
  for (const Case& c : cases) {
    // The split works inside the buffer it is given, hence a writable copy. Afterwards the name
    // stands at the start of line, even if the line began with spaces, and value points to the
    // text after the first equals sign; a second one stays part of the value. A # ends the value
    // even without a space before it.
    char line[256];
    snprintf(line, sizeof line, "%s", c.line);
    char* value = nullptr;
    ASSERT_EQ(SplitConfigLine(line, &value), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_STREQ(line, c.name);
    EXPECT_STREQ(value, c.value);
  }
}

TEST(ConfigFile, ReadAppliesValuesWithTheirRules) {
  ScopedTempDir dir;
  Restore restore;
  WriteWholeFile("Olvex.cfg", "## Begin\n\n"
                              " Debug =   3   # x\n"
                              "CfgTestInt = 1.5\n"
                              "CfgTestUnsaved = 4\n"
                              "CfgTestReadOnly = 9\n"
                              "NoSuchVar = 1\n"
                              "\n## End");
  LoadConfig();
  EXPECT_EQ(gvDebug.value, 3);
  // The text 1.5 is cut to a whole number, not rounded.
  EXPECT_EQ(gvCfgInt.value, 1);
  EXPECT_EQ(gvCfgUnsaved.value, 4);
  EXPECT_TRUE(gvCfgUnsaved.flags & GVF_SAVE) << "a named variable becomes saved";
  // The file's 9 is refused and the variable does not become a saved one.
  EXPECT_EQ(gvCfgReadOnly.value, 0);
  EXPECT_FALSE(gvCfgReadOnly.flags & GVF_SAVE);
}

TEST(ConfigFile, AValueTooLongForItsPathsGivesTheDefault) {
  ScopedTempDir dir;
  Restore restore;
  LogCapture log;
  // A value that is too long is not cut to 8 characters; the default replaces it.
  WriteWholeFile("Olvex.cfg", "CfgTestPathPart = " + std::string(240, 'x') + "\n");
  LoadConfig();
  EXPECT_STREQ(gvCfgPathPart.Str(), "English");
  EXPECT_TRUE(log.Contains("WARNING : 'CfgTestPathPart' is longer than 8 characters; the default 'English' is used"));
  WriteWholeFile("Olvex.cfg", "CfgTestPathPart = Klingons\n");
  LoadConfig();
  EXPECT_STREQ(gvCfgPathPart.Str(), "Klingons") << "8 characters are allowed";
}

TEST(ConfigFile, WritesTheLayoutAndReadsItBack) {
  ScopedTempDir dir;
  Restore restore;
  gvCfgInt = 42;
  gvCfgFloat = 1.5f;
  gvCfgString.value.Assign("Levels/A B");
  SaveConfig();
  std::string text = ReadWholeFile("Olvex.cfg");
  EXPECT_EQ(text.rfind("## Begin\n\n", 0), 0u);
  char line[128];
  // The name is padded to 30 columns and the value to 32. The description ends in a newline of its
  // own, so together with the format's newline an empty line follows it.
  snprintf(line, sizeof line, "%-30s = %-32i    ### %s\n", "CfgTestInt", 42, "an int\n");
  EXPECT_NE(text.find(line), std::string::npos);
  EXPECT_NE(text.find("CfgTestFloat                   = 1.500000"), std::string::npos);
  // The last 7 characters: the file ends right after End, without a newline.
  EXPECT_EQ(text.substr(text.size() - 7), "\n## End");

  // Other values are set first, so only the load can bring the saved ones back.
  gvCfgInt = 0;
  gvCfgFloat = 0;
  gvCfgString.value.Assign("");
  LoadConfig();
  EXPECT_EQ(gvCfgInt.value, 42);
  EXPECT_FLOAT_EQ(gvCfgFloat.value, 1.5f);
  EXPECT_STREQ(gvCfgString.Str(), "Levels/A B");
}

// Needs no Restore, as no variable is changed or loaded here.
TEST(ConfigFile, FailedWriteKeepsTheOldFile) {
  ScopedTempDir dir;
  WriteWholeFile("Olvex.cfg", "CfgTestInt = 5\n");
  // The temporary file cannot be created where a folder of its name stands.
  std::filesystem::create_directory("Olvex.cfg.tmp");
  SaveConfig();
  EXPECT_EQ(ReadWholeFile("Olvex.cfg"), "CfgTestInt = 5\n");
}

} // namespace
