/*
 * Checks what happens between asking for a level and loading it: the name is accepted or refused,
 * a loading tip is picked from the language table, and drawing is held back. The fixture writes a
 * small table and resets the tip counter and text before each test, since these are globals that
 * carry over. The loading animation needs no table and is checked apart from the fixture.
 */
#include "game/engine3d/texture/Material.h"
#include "game/global/Language.h"
#include "game/main/App.h"
#include "game/main/AppGVars.h"
#include "game/menu/LoadingScreens.h"
#include "game/world/World.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class TipApp : public CApp {
public:
  TipApp() : CApp("") {}
  double GetClock() override { return 0; }
  void ShowConsole(bool) override {}
  void ConsolePrint(const char*, unsigned) override {}
};

// A language table with three tips for any level and one for indoor levels.
class LevelRequest : public ::testing::Test {
protected:
  void SetUp() override {
    WriteWholeFile(dir.File("Language/TipTest.txt"), "LoadingTips_Any_N\t3\n"
                                                     "LoadingTips_Any_0\tfirst\n"
                                                     "LoadingTips_Any_1\tsecond\n"
                                                     "LoadingTips_Any_2\tPress [Menu.Accept] to go on\n"
                                                     "LoadingTips_Ind_N\t0\n");
    ASSERT_TRUE(LoadLanguage("TipTest", true));
    // With the counter at 0 the first pick is tip 0, which the expected texts below depend on.
    gvILoadMsgString = 0;
    gvLoadMsgString.value.Assign("");
  }
  void TearDown() override { FreeLanguage(); }
  ScopedTempDir dir;
  TipApp app;
};

// The counter keeps growing and is reduced by the group's size only to choose a tip: the fourth
// pick has counter 3, 3 modulo 3 is 0, so "first" returns while the counter ends at 4.
TEST_F(LevelRequest, TipsOfAGroupFollowOneSharedCounter) {
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(app.PickLoadingTip("Levels/Menu"));
    shown.push_back(gvLoadMsgString.Str());
  }
  EXPECT_EQ(shown[0], "first");
  EXPECT_EQ(shown[1], "second");
  // The bracket and its content give way to the control's text; the text
  // around it stays.
  EXPECT_EQ(shown[2].rfind("Press ", 0), 0u);
  // The control's text depends on the binding, so only the fixed ends are compared; " to go on" is
  // 9 characters long.
  EXPECT_EQ(shown[2].substr(shown[2].size() - 9), " to go on");
  EXPECT_EQ(shown[2].find('['), std::string::npos);
  EXPECT_EQ(shown[3], "first");
  EXPECT_EQ(gvILoadMsgString.value, 4);
}

TEST_F(LevelRequest, BindingsAreFoundByTheFirstBracketPointAndBracketOfTheText) {
  WriteWholeFile(dir.File("Language/TipTest.txt"), "LoadingTips_Any_N\t2\n"
                                                   "LoadingTips_Any_0\tPress [Menu.Accept], then [Menu.Accept]!\n"
                                                   "LoadingTips_Any_1\t[x] [Menu.Accept]\n");
  ASSERT_TRUE(LoadLanguage("TipTest", true));
  ASSERT_TRUE(app.PickLoadingTip("Levels/Menu"));
  std::string both = gvLoadMsgString.Str();
  EXPECT_EQ(both.find('['), std::string::npos) << both;
  // "Press " takes 6 characters, so the control's text runs from index 6 up to ", then ". Both
  // brackets must have become that same text.
  std::string control = both.substr(6, both.find(", then ") - 6);
  EXPECT_EQ(both, "Press " + control + ", then " + control + "!");
  // The first '.' stands outside the first bracket: nothing names a binding.
  ASSERT_TRUE(app.PickLoadingTip("Levels/Menu"));
  // Here the first closing bracket is at index 2 and the first point at index 9, so the text stays
  // as written, even though a valid binding follows.
  EXPECT_STREQ(gvLoadMsgString.Str(), "[x] [Menu.Accept]");
}

// A failed pick leaves the text alone, and a name with nothing after the folder does not advance
// the counter either.
TEST_F(LevelRequest, ShortNamesAndEmptyGroupsKeepThePreviousTip) {
  gvLoadMsgString.value.Assign("kept");
  EXPECT_FALSE(app.PickLoadingTip("Levels/"));
  EXPECT_EQ(gvILoadMsgString.value, 0);
  // Split screen uses the outdoor group, which this table lacks.
  gvSplitScreen = 1;
  EXPECT_FALSE(app.PickLoadingTip("Levels/Menu"));
  gvSplitScreen = 0;
  EXPECT_STREQ(gvLoadMsgString.Str(), "kept");
}

// The request only notes the name, picks the tip and clears the drawing switch. The switch is set
// to 1 first so that its change to 0 can be seen.
TEST_F(LevelRequest, RequestStopsDrawingUntilTheNextFrameLoadsTheLevel) {
  gvDrawNextFrame = 1;
  app.RequestLevel("Levels/Menu");
  EXPECT_TRUE(app.IsLevelChangePending());
  EXPECT_STREQ(app.GetRequestedLevel(), "Levels/Menu");
  EXPECT_EQ(gvDrawNextFrame.value, 0);
  EXPECT_STREQ(gvLoadMsgString.Str(), "first");
}

// Empty names, leading separators, a drive prefix and a ".." step with either slash are refused
// without side effects. Two dots inside a longer name, as in Menu..2, are no step upwards and
// pass.
TEST_F(LevelRequest, NamesOutsideTheGameRootAreRefusedAndTheLevelGoesOn) {
  LogCapture log;
  const char* refused[] = {"", "/Levels/Menu", "\\Levels", "C:Levels/Menu", "..", "Levels/../Levels/Menu",
                           "Levels\\..\\Menu", "Levels/.."};
  gvDrawNextFrame = 1;
  for (const char* name : refused) EXPECT_FALSE(app.RequestLevel(name)) << name;
  EXPECT_STREQ(app.GetRequestedLevel(), "");
  EXPECT_EQ(gvDrawNextFrame.value, 1) << "drawing goes on";
  EXPECT_TRUE(log.Contains("ERROR : RequestLevel: level name 'Levels/../Levels/Menu' refused"));
  EXPECT_EQ(gvILoadMsgString.value, 0) << "no tip for a refused name";
  EXPECT_TRUE(app.RequestLevel("Levels/Menu..2"));
  EXPECT_STREQ(app.GetRequestedLevel(), "Levels/Menu..2");
}

TEST(LoadingAnimation, RunsOnlyInTheConsoleCase) {
  gvIsXbox = 0;
  StartLoadingAnimation();
  EXPECT_FALSE(IsLoadingAnimationOn());
  StopLoadingAnimation();
  gvIsXbox = 1;
  StartLoadingAnimation();
  EXPECT_TRUE(IsLoadingAnimationOn());
  StopLoadingAnimation();
  EXPECT_FALSE(IsLoadingAnimationOn());
  gvIsXbox = 0;
  ListaMat.DeleteAll(); // the icon's material, kept for the next screen

  struct Case {
    double seconds;
    const char* shown;
  } cases[] = {{0.0, "Wait"}, {0.34, "Wait."}, {0.67, "Wait.."}, {1.0, "Wait..."}, {1.4, "Wait..."}, {1.7, "Wait"}};
  // The dots appear one by one about every third of a second; the full text is still there at 1.4
  // s, and by 1.7 s the cycle has begun again without dots.
  for (const Case& c : cases) EXPECT_EQ(AnimatedLoadingText("Wait...", c.seconds), c.shown) << c.seconds;
}

} // namespace
