/*
 * Calls the script functions of OScorer as Python text and compares each printed answer with the
 * expected one. The fixture brings up the scorers and writes two small scripts before the
 * interpreter starts, then takes them down after it has ended. Rows of the case table share one
 * scorer state, so they have to run in the order given. The other tests follow callbacks from a
 * script call through the engine and back into script functions.
 */
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/Scorers.h"
#include "game/world/SpeechText.h"
#include "pyinterface/ScriptFixture.h"

#include <string>

namespace {

// A level's interpreter with the four scorers.
class OScorerModule : public ScriptFixture {
protected:
  void SetUp() override {
    // The scorers exist for the whole life of the interpreter: they are made before it starts and
    // dropped only after it has stopped in TearDown.
    InitScorers();
    WriteScript("MenuScript.py", "def Back(player, name):\n    pass\n");
    WriteScript("SpeechScript.py", "seen = []\ndef Ended(*args):\n    seen.append(args)\n");
    ScriptFixture::SetUp();
    Run("import OScorer");
  }
  void TearDown() override {
    ScriptFixture::TearDown();
    DoneScorers();
  }
};

TEST_F(OScorerModule, ItemsAreAddedSetAndReadByName) {
  // Answers are compared as Python prints them, so text carries its quotes, and "<error>" stands
  // for a call that raised. The number from Set tells the kind of attribute written: 1 for text, 2
  // for a float, 3 for a whole number, 0 when nothing was set.
  struct Case {
    const char* call;
    const char* answer;
  } cases[] = {
      {"OScorer.Add(0, 'Title', 'label')", "1"},
      {"OScorer.Add(0, 'TITLE', 'Sprite')", "0"},
      {"OScorer.Add(0, 'Other', 'NoSuchKind')", "0"},
      {"OScorer.Add(5, 'Title', 'Label')", "None"},
      {"OScorer.Add(0, 'Pic', 'Sprite', 1)", "1"},
      {"OScorer.Set(0, 'Pic', 'X', 12.7)", "2"},
      {"OScorer.Get(0, 'Pic', 'X')", "12.699999809265137"},
      {"OScorer.Set(0, 'Pic', 'Visible', 0.9)", "3"},
      {"OScorer.Get(0, 'Pic', 'Visible')", "0"},
      {"OScorer.Set(0, 'Pic', 'Name', 'New')", "0"},
      {"OScorer.Get(0, 'Pic', 'Name')", "'Pic'"},
      {"OScorer.Get(0, 'Pic', 'DelMe')", "None"},
      {"OScorer.Set(0, 'Pic', 'Hint', 'Look')", "1"},
      {"OScorer.Get(0, 'Pic', 'hint')", "'Look'"},
      {"OScorer.Set(0, 'Nobody', 'X', 1)", "None"},
      {"OScorer.Get(4, 'Pic', 'X')", "None"},
      {"OScorer.SetOnCancel(9, 'MenuScript.Back')", "1"},
      {"OScorer.SetOnCancel(0, 'MenuScript.Back')", "1"},
      {"OScorer.GetOnCancel(0)", "'Back'"},
      {"OScorer.GetActual(0)", "None"},
      {"OScorer.SetDefault(0, 'Pic')", "1"},
      {"OScorer.GetActual(0)", "'Pic'"},
      {"OScorer.GetDefault(0)", "'Pic'"},
      {"OScorer.Set(0, 'Pic', 'FixPosition', 257)", "3"},
      {"OScorer.Get(0, 'Pic', 'FixPosition')", "1"},
      {"OScorer.Fade(0, (0, 0, 0, 0), (0, 0, 0, 255), 1.5)", "None"},
      {"OScorer.Fade(0, [0, 0, 0, 0], [0, 0, 0, 255], 1.5)", "None"},
      {"OScorer.Fade(0, (0, 0, 0), (0, 0, 0, 255), 1.5)", "<error>"},
      {"OScorer.SetCinema(0, 1, -1)", "None"},
      {"OScorer.SetMPFunc(7, 'Init.Table')", "None"},
      {"OScorer.AddModel(0, 'Head', 'Head', '', 9, 10.0)", "None"},
      {"OScorer.GetMenuAccept(0)", "0"},
      {"OScorer.GetMenuAccept(4)", "None"},
      {"OScorer.Clear(0)", "1"},
      {"OScorer.GetActual(0)", "None"},
      {"OScorer.Add(0, 'Title', 'Label')", "1"},
  };
  // Later rows build on earlier ones: 'TITLE' is refused because 'Title' exists and names compare
  // without case. 12.7 comes back as 12.699999809265137 after a 32-bit float, and 0.9 is cut to 0
  // for 'Visible'. After Clear the name 'Title' is free again.
  for (const Case& c : cases) EXPECT_EQ(Eval(c.call), c.answer) << c.call;
  EXPECT_TRUE(log.Contains("Item 'TITLE' duplicated at scorer\n"));
  EXPECT_EQ(GetScorer(0)->fade.Current(), 0u) << "the fade starts from transparent black";
  EXPECT_FLOAT_EQ(GetScorer(0)->cinema.Height(), 0) << "a negative time moves no band";
}

// A focus callback that focuses its own item again would run itself from
// inside: that run is refused with a logged error and the menu goes on.
TEST_F(OScorerModule, FocusCallbacksThatRunThemselvesAgainAreRefused) {
  WriteScript("FocusScript.py", "import OScorer\n"
                                "runs = []\n"
                                "def Focus(player, item, other):\n"
                                "  runs.append(item)\n"
                                "  OScorer.SetDefault(0, item)\n");
  // The script was written while the interpreter was already running, so the import system's
  // cached folder listing may not hold it yet.
  Run("import importlib; importlib.invalidate_caches()");
  Run("import FocusScript");
  // Both items use one function for gaining and losing focus, so a focus change made inside that
  // function leads straight back to it.
  for (const char* item : {"A", "B"}) {
    Run(std::string("OScorer.Add(0, '") + item + "', 'Label')");
    Run(std::string("OScorer.Set(0, '") + item + "', 'OnGainFocus', 'FocusScript.Focus')");
    Run(std::string("OScorer.Set(0, '") + item + "', 'OnLooseFocus', 'FocusScript.Focus')");
  }
  Run("OScorer.SetDefault(0, 'A')");
  Run("OScorer.SetDefault(0, 'B')");
  EXPECT_EQ(Eval("OScorer.GetActual(0)"), "'B'");
  EXPECT_TRUE(log.Contains("callback FocusScript.Focus runs already; the call from inside it is refused")) << log.All();
  // The limit of 10 only shows that the recursion ends; the exact number of runs is left open.
  EXPECT_EQ(Eval("len(FocusScript.runs) < 10"), "True") << Eval("FocusScript.runs");
}

TEST_F(OScorerModule, SpeechRowsSetTheTextAndItsEndCallback) {
  // Importing the module here gives the test access to the same seen list that the callback fills.
  Run("import SpeechScript");
  Run("OScorer.SetSpeechText('Over the hall', 2.5, 1, 2, 3)");
  EXPECT_TRUE(IsSpeechTextShown());
  EXPECT_FLOAT_EQ(gvFullTalkTime.value, 2.5f);
  // The three colour numbers are packed with the first in the highest byte: 1, 2, 3 gives
  // 0x010203.
  EXPECT_EQ(GetSpeechLines().colour, 0x010203u);
  // Strings, floats and ints are passed in order; anything else is skipped.
  Run("OScorer.SetSpeechCallback('SpeechScript.Ended', ('a', 1.5, None, 2, [7], True))");
  RunSpeechCallback();
  RunSpeechCallback();
  // None, the list and also True are dropped, although a Python bool is a kind of int, which
  // leaves 'a', 1.5 and 2.
  EXPECT_EQ(Eval("SpeechScript.seen"), "[('a', 1.5, 2)]") << "run once, then unbound";
  Run("OScorer.CancelSpeech()");
  EXPECT_FALSE(IsSpeechTextShown());
  EXPECT_EQ(Eval("OScorer.SetSpeechText('x', 'soon', 1, 2, 3)"), "<error>");
  // This variable is global and outlives the fixture, so the 2.5 set above must not reach a later
  // test.
  gvFullTalkTime = 0.0f;
}

} // namespace
