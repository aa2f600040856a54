/*
 * Checks the script calls for save variables, save games, languages and some engine tools by
 * evaluating Python expressions in a live interpreter. Tests hand tables of expression, expected
 * repr and optional log text to Expect, which runs them in order. Rows share one interpreter and
 * one set of variables, so an answer often depends on what earlier rows left behind, and moving a
 * row can change the answers after it. Variables and the chosen language outlive an interpreter,
 * so the fixture resets them around each test.
 */
#include "game/filesys/SaveGame.h"
#include "game/global/Language.h"
#include "game/global/SaveVars.h"
#include "pyinterface/ScriptFixture.h"

#include <filesystem>
#include <string>

namespace {

class OlvexSaveModule : public ScriptFixture {
protected:
  // Variables are cleared before the base class starts the interpreter, so anything set during
  // that start is still there for the test.
  void SetUp() override {
    SaveVarDelPrefix("");
    ScriptFixture::SetUp();
  }
  // Scripts stop first, so none can run while the variables and the language go away.
  void TearDown() override {
    ScriptFixture::TearDown();
    SaveVarDelPrefix("");
    FreeLanguage();
    gvSelectedLanguage.value.Assign("English");
  }

  struct Case {
    const char* expression;
    const char* answer;
    // Null skips the log check; otherwise the text need only occur somewhere in what this row
    // logged.
    const char* logged = nullptr;
  };
  void Expect(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      // Without this a message left by an earlier row could satisfy the check below.
      LogCapture::Lines().clear();
      EXPECT_EQ(Eval(c.expression), c.answer) << c.expression;
      if (c.logged) {
        EXPECT_TRUE(log.Contains(c.logged)) << c.expression << ": " << log.All();
      }
    }
  }
};

// A second CreateSaveVar answers 0 and keeps '3'. IncSaveVar starts a missing variable from zero
// and drops the fraction of its step: 5 with -2.7 becomes 5 - 2 = 3. Names are case-sensitive, and
// DelSaveVars takes a prefix, so 'Co' removes Coins but leaves Lives.
TEST_F(OlvexSaveModule, SaveVariables) {
  Expect({
      {"Olvex.GetSaveVar('Player.NumLives')", "'99'"},
      {"Olvex.CreateSaveVar('Lives', '3')", "1"},
      {"Olvex.CreateSaveVar('Lives', '9')", "0"},
      {"Olvex.GetSaveVar('Lives')", "'3'"},
      {"Olvex.IncSaveVar('Coins')", "1"},
      {"Olvex.GetSaveVar('Coins')", "'1'"},
      {"Olvex.IncSaveVar('Coins', 4)", "5"},
      {"Olvex.IncSaveVar('Coins', -2.7)", "3"},
      {"Olvex.SetSaveVar('Pilot', 'Zo\\xeb')", "1"},
      {"Olvex.GetSaveVar('Pilot')", "'Zo\xEB'"},
      {"Olvex.GetSaveVar('pilot')", "None"},
      {"Olvex.DelSaveVars('Co')", "None"},
      {"Olvex.GetSaveVar('Coins')", "None"},
      {"Olvex.GetSaveVar('Lives')", "'3'"},
      {"Olvex.IncSaveVar()", "<error>"},
      {"Olvex.CreateSaveVar('a')", "<error>"},
      {"Olvex.SetSaveVar('a', 1)", "<error>"},
  });
  EXPECT_STREQ(SaveVarGet("Pilot"), "Zo\xEB") << "kept in Windows-1252";
}

// Save1 is written first yet listed second, with the number from its file name beside its title.
// Stage goes 4, saved, 9, loaded, and must read 4 again.
TEST_F(OlvexSaveModule, SaveListLoadAndProfiles) {
  std::filesystem::create_directory("Profile");
  Run("Olvex.SetSaveVar('Stage', '4')");
  Expect({
      {"Olvex.SaveGameVars('Profile/Save1.sav')", "1"},
      {"Olvex.SaveGameVars('Profile/Save0.sav', 'Dock')", "1"},
      {"Olvex.GetSaveGamesList('Profile')", "[('AutoSave-Dock', 0), ('Tarnvelde SaveGame', 1)]"},
      {"Olvex.SetSaveVar('Stage', '9')", "1"},
      {"Olvex.LoadGameVars('Profile/Save1.sav')", "1"},
      {"Olvex.GetSaveVar('Stage')", "'4'"},
      {"Olvex.Get('LastSaveGameName')", "'Tarnvelde SaveGame'"},
      {"Olvex.LoadGameVars('Profile/Save3.sav')", "0", "Savegame file not found"},
      {"Olvex.SaveGameVars('../Save1.sav')", "0", "no savegame name inside the game's folder"},
      {"Olvex.LoadGameVars('/tmp/Save1.sav')", "0", "no savegame name inside the game's folder"},
      {"Olvex.GetSaveGamesList('Nothing')", "[]"},
      {"Olvex.GetSaveGamesList(3)", "<error>"},
      {"Olvex.SaveGameVars()", "<error>"},
      {"Olvex.CreateSaveProfile('Ace')", "1", "ERROR : Ace : Player Profile system not supported on PC\n"},
      {"Olvex.DeleteProfile('Ace')", "1", "ERROR : Ace : Player Profile system not supported on PC\n"},
      {"Olvex.SetSaveProfile('Profile', 'Ace')", "1", "ERROR : Profile , Ace : Player Profile system not supported"},
      {"Olvex.GetSavedProfilesList()", "[]", "ERROR : GetSavedProfilesList not supported on PC\n"},
      {"Olvex.GetFreeBlocks()", "50000", "ERROR : no Xbox console.\n"},
      {"Olvex.GetFreeBlocks()", "50000"},
      {"Olvex.DeselectProfile()", "None", "ERROR : no Xbox console, no Profile.\n"},
      {"Olvex.LaunchDashboard(2)", "0", "ERROR : no Xbox console, no Dashoboard.\n"},
      {"Olvex.SaveConfig()", "1"},
  });
  // A refused path must leave nothing behind, which the 0 answer alone would not show.
  EXPECT_FALSE(std::filesystem::exists("../Save1.sav"));
  EXPECT_TRUE(std::filesystem::exists("Olvex.cfg"));
}

// Loading the same language again answers 0 unless the second argument forces it. GetLangEntries
// strips the three-letter ending from names: from Opt01Nam it yields Opt01 and Opt02 and stops
// before Other; with 1 it yields just Opt01.
TEST_F(OlvexSaveModule, Language) {
  WriteWholeFile("Language/Test.txt", "Title\tMain menu\nOpt01Nam\tOne\nOpt01Txt\tx\nOpt01Img\tx\nOpt02Nam\tTwo\n"
                                      "Opt02Txt\tx\nOpt02Img\tx\nOther\tx\n");
  Expect({
      {"Olvex.GetLanguage()", "None"},
      {"Olvex.SetLanguage('Test')", "1"},
      {"Olvex.SetLanguage('Test')", "0"},
      {"Olvex.SetLanguage('Test', 1)", "1"},
      {"Olvex.GetLanguage()", "'Test'"},
      {"Olvex.GetLangStr('Title')", "'Main menu'"},
      {"Olvex.GetLangStr('Missing')", "''", "STRING NOT FOUND: 'Missing'\n"},
      {"Olvex.GetLangEntries('Opt01Nam')", "['Opt01', 'Opt02']"},
      {"Olvex.GetLangEntries('Opt02Nam', 3)", "['Opt02']"},
      {"Olvex.GetLangEntries('Opt01Nam', 1)", "['Opt01']"},
      {"Olvex.GetLangEntries('Nope')", "[]"},
      {"Olvex.GetLangEntries('x' * 300)", "[]", "is too long"},
      {"Olvex.SetLanguage('../Language/Test')", "0", "is no language name"},
      {"Olvex.GetLanguage()", "'Test'"},
  });
  // Expect compares text but not colour, so the lookup is repeated on an empty log and the colour
  // of its line picked out.
  LogCapture::Lines().clear();
  Run("Olvex.GetLangStr('Missing')");
  unsigned color = 0;
  for (const LogCapture::Line& line : LogCapture::Lines())
    if (line.text.find("STRING NOT FOUND") != std::string::npos) color = line.color;
  EXPECT_EQ(color, kLogWarning);
}

// File names match in any case, so 'data.TXT' finds Data.txt.
TEST_F(OlvexSaveModule, EngineToolsWithoutADevice) {
  WriteWholeFile("Data.txt", "x");
  Expect({
      {"'1.0 (VID4) [U]' in Olvex.Ver()", "True"},
      {"Olvex.FileExist('Data.txt')", "1"},
      {"Olvex.FileExist('data.TXT')", "1"},
      {"Olvex.FileExist('Missing.txt')", "0"},
      {"Olvex.FileExist('../Data.txt')", "0", "no name inside the game's folder"},
      {"Olvex.FileExist('/etc/hostname')", "0"},
      {"Olvex.GetVideoModes(-1)", "0"},
      {"Olvex.GetVideoModes(0)", "None", "GetVideoModes: no video device"},
      {"Olvex.GetVideoCurrentMode('not', 'parsed')", "0"},
      {"Olvex.SetVideoCurrentMode(3)", "None"},
      {"Olvex.InitLoading()", "None"},
      {"Olvex.EndLoading()", "None"},
      {"Olvex.InitLoading(1)", "<error>"},
  });
}

} // namespace
