#include "game/global/GVar.h"
#include "game/global/GVarsCore.h"

#include <gtest/gtest.h>

namespace {

GVarInt gvTestDefaultAlpha("DefaultTestAlpha", 0, 1, "first test variable");
GVarInt gvTestDefaultBeta("DefaultTestBeta", 0, 2, "second test variable");
GVarString gvTestModFile("ModFTestName", GVF_CMDLINE, "", "a unique prefix");
GVarInt gvTestLocked("TestLockedVar", GVF_READONLY, 0, "read-only");
GVarFloat gvTestFloat("TestFloatFromText", 0, 0.0f, "");

class GVarRegistry : public ::testing::Test {
protected:
  void SetUp() override { InitGVars(); }
  void TearDown() override { DoneGVars(); }
};

TEST_F(GVarRegistry, FindsIgnoringCase) {
  EXPECT_EQ(FindGVar("DEBUG"), &gvDebug);
  EXPECT_EQ(FindGVar("debug"), &gvDebug);
  EXPECT_EQ(FindGVar("NoSuchVariable"), nullptr);
  EXPECT_EQ(FindGVarInList("dEbUg"), &gvDebug);
}

TEST_F(GVarRegistry, CompletesOnlyUniquePrefixes) {
  struct Case {
    const char* prefix;
    const char* expected;
  } cases[] = {
      {"DefaultTest", nullptr},             // ambiguous
      {"defaulttestb", "DefaultTestBeta"},  // unique, any case
      {"ModFTest", "ModFTestName"},
      {"NoSuchPrefix", nullptr},
  };
  for (const Case& c : cases) {
    const char* got = CompleteGVarName(c.prefix);
    if (c.expected)
      EXPECT_STREQ(got, c.expected) << c.prefix;
    else
      EXPECT_EQ(got, nullptr) << c.prefix;
  }
}

TEST_F(GVarRegistry, ReadOnlyRefusesEveryFlagButItsOwn) {
  EXPECT_FALSE(gvTestLocked.SetFlag(GVF_SAVE, true));
  EXPECT_EQ(gvTestLocked.flags, GVF_READONLY);
  EXPECT_TRUE(gvTestLocked.SetFlag(GVF_READONLY, false));
  EXPECT_TRUE(gvTestLocked.SetFlag(GVF_SAVE, true));
  gvTestLocked.flags = GVF_READONLY;
}

TEST_F(GVarRegistry, SetsFromTextWithCRules) {
  EXPECT_TRUE(SetGVarFromText(&gvTestDefaultAlpha, "1.5"));
  EXPECT_EQ(gvTestDefaultAlpha.value, 1);
  EXPECT_TRUE(SetGVarFromText(&gvTestDefaultAlpha, "abc"));
  EXPECT_EQ(gvTestDefaultAlpha.value, 0);
  EXPECT_TRUE(SetGVarFromText(&gvTestFloat, " -2.25xyz"));
  EXPECT_FLOAT_EQ(gvTestFloat.value, -2.25f);
  gvTestDefaultAlpha = 1;
}

TEST(GVarRegistryDeath, DuplicateNamesAreFatal) {
  EXPECT_EXIT(
      {
        GVarInt twin("DEBUG", 0, 0, "a second debug");
        InitGVars();
      },
      ::testing::ExitedWithCode(255), "variable already defined");
}

} // namespace
