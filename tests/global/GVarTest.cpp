/*
 * Checks the registry of configuration variables: finding them by name, completing a prefix,
 * guarding flags and turning text into values. Most tests run between InitGVars and DoneGVars,
 * which the fixture calls around them. The variables defined here stay alive for the whole
 * program, so a test that changes one sets it back at its end. Ranges are taken from the
 * description texts, which makes those texts part of the test data.
 */
#include "game/global/GVar.h"
#include "game/global/GVarsCore.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Shares the prefix DefaultTest with the next variable, so that prefix is ambiguous while one more
// letter decides.
GVarInt gvTestDefaultAlpha("DefaultTestAlpha", 0, 1, "first test variable");
GVarInt gvTestDefaultBeta("DefaultTestBeta", 0, 2, "second test variable");
GVarString gvTestModFile("ModFTestName", GVF_CMDLINE, "", "a unique prefix");
GVarInt gvTestLocked("TestLockedVar", GVF_READONLY, 0, "read-only");
GVarFloat gvTestFloat("TestFloatFromText", 0, 0.0f, "");
// The descriptions from here on state a range in different ways: a list of values, a maximum
// alone, and ends joined by two or three dots. Rewording one changes what the tests below expect.
// The last one must not be taken for a range, since its list goes on with 10=info.
GVarInt gvTestSwitch("TestRangedSwitch", 0, 1, "a switch (0/1/2)");
GVarInt gvTestChannels("TestRangedChannels", 0, 24, "channels (max. 32)");
GVarFloat gvTestAmount("TestRangedAmount", 0, 0.5f, "[0..1] amount");
GVarFloat gvTestFactor("TestRangedFactor", 0, 0.65f, "follow factor (0...1)");
GVarInt gvTestNoRange("TestUnrangedInt", 0, 7, "cache use (0/1, 10=info) (def. 1.0)");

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
  // The read-only flag can be cleared, and only then is another flag accepted.
  EXPECT_TRUE(gvTestLocked.SetFlag(GVF_READONLY, false));
  EXPECT_TRUE(gvTestLocked.SetFlag(GVF_SAVE, true));
  // Written directly, because SetFlag would leave GVF_SAVE in place.
  gvTestLocked.flags = GVF_READONLY;
}

TEST_F(GVarRegistry, SetsFromTextWithCRules) {
  // Text is read up to the first character that does not fit: 1.5 gives the whole number 1, and
  // abc gives 0. The call still returns true.
  EXPECT_TRUE(SetGVarFromText(&gvTestDefaultAlpha, "1.5"));
  EXPECT_EQ(gvTestDefaultAlpha.value, 1);
  EXPECT_TRUE(SetGVarFromText(&gvTestDefaultAlpha, "abc"));
  EXPECT_EQ(gvTestDefaultAlpha.value, 0);
  EXPECT_TRUE(SetGVarFromText(&gvTestFloat, " -2.25xyz"));
  EXPECT_FLOAT_EQ(gvTestFloat.value, -2.25f);
  gvTestDefaultAlpha = 1;
}

// Numbers from the configuration file and the command line: one that does
// not fit the type keeps the default, one outside the stated range is
// clamped, each with a warning at the default debug level.
TEST_F(GVarRegistry, NumbersThatOverflowOrLeaveTheirRangeAreWarnedAbout) {
  // Too large for the type and outside the range are different cases: 9999999999999 falls back to
  // the default 24, while 40 is held at the maximum 32. Channels states no minimum, so -5 passes
  // without a warning. The values expected of the float variable are 1 and 0.5, which a float
  // holds exactly, so they can be compared as doubles.
  struct Case {
    GVar* var;
    const char* text;
    double expected;
    const char* warning; // empty: none
  } cases[] = {
      {&gvTestChannels, "9999999999999", 24, "WARNING : 'TestRangedChannels' = '9999999999999' does not fit a whole "
                                             "number; the default 24 is used\n"},
      {&gvTestChannels, "-99999999999999999999", 24, "does not fit a whole number"},
      {&gvTestChannels, "40", 32, "WARNING : 'TestRangedChannels' = '40' is above its maximum 32; 32 is used\n"},
      {&gvTestChannels, "-5", -5, ""},
      {&gvTestSwitch, "3", 2, "WARNING : 'TestRangedSwitch' = '3' is outside its range 0..2; 2 is used\n"},
      {&gvTestSwitch, "-1", 0, "is outside its range 0..2; 0 is used"},
      {&gvTestSwitch, "2", 2, ""},
      {&gvTestAmount, "1.5", 1, "WARNING : 'TestRangedAmount' = '1.5' is outside its range 0..1; 1 is used\n"},
      {&gvTestAmount, "1e999", 0.5, "WARNING : 'TestRangedAmount' = '1e999' does not fit a number; the default 0.5 is used"},
      {&gvTestNoRange, "12", 12, ""},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so that an unexpected warning shows as a log that is not empty.
    LogCapture log(1);
    ASSERT_TRUE(SetGVarFromText(c.var, c.text));
    // The kind decides which cast is valid, as the value is a member of the derived types.
    const double value = c.var->kind == GVK_INT ? static_cast<GVarInt*>(c.var)->value
                                                : static_cast<GVarFloat*>(c.var)->value;
    EXPECT_DOUBLE_EQ(value, c.expected) << c.var->name << " = " << c.text;
    if (*c.warning)
      EXPECT_TRUE(log.Contains(c.warning)) << c.warning << " in: " << log.All();
    else
      EXPECT_EQ(log.All(), "") << c.var->name << " = " << c.text;
  }
  // These are the defaults from the definitions above.
  gvTestChannels = 24;
  gvTestSwitch = 1;
  gvTestAmount = 0.5f;
  gvTestNoRange = 7;
}

TEST_F(GVarRegistry, RangesAreReadFromTheDescription) {
  double low = 0, high = 0;
  // The list 0/1 followed by other text is not a range.
  EXPECT_FALSE(StatedGVarRange(&gvTestNoRange, &low, &high));
  EXPECT_FALSE(StatedGVarRange(&gvTestModFile, &low, &high)) << "strings have none";
  ASSERT_TRUE(StatedGVarRange(&gvTestAmount, &low, &high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 1);
  ASSERT_TRUE(StatedGVarRange(&gvTestFactor, &low, &high));
  EXPECT_EQ(high, 1) << "three dots separate the ends too";
}

// Stands outside the fixture, so InitGVars runs for the first time in the child process. DEBUG
// clashes with the existing debug variable because names are compared ignoring case.
TEST(GVarRegistryDeath, DuplicateNamesAreFatal) {
  EXPECT_EXIT(
      {
        GVarInt twin("DEBUG", 0, 0, "a second debug");
        InitGVars();
      },
      ::testing::ExitedWithCode(255), "variable already defined");
}

} // namespace
