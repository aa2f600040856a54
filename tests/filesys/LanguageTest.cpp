/*
 * Checks how language tables are loaded, looked up and walked. Each test writes
 * Language/English.txt as lines of key, tab and value, loads it with LoadLanguage and then queries
 * it through GetLangStr or GetLangEntries. The table and the selected language are global, so the
 * fixture resets both after each test. Errors that end the program are checked in child processes,
 * which lets one test go through several broken files.
 */
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "game/global/Language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LanguageTest : public ::testing::Test {
protected:
  // A table left loaded would make the next unforced load return false, and a changed selection
  // would carry over into later tests.
  void TearDown() override {
    FreeLanguage();
    gvSelectedLanguage.value.Assign("English");
  }
  ScopedTempDir dir_;
};

TEST_F(LanguageTest, TableLoadsWithItsCountLine) {
  // Two tabs after Bye count as one separator. The logged line count is the number of line breaks
  // plus one, so three lines with a final newline give 4.
  WriteWholeFile("Language/English.txt", "Hello\tHi there\r\nBye\t\tSee you\nKey3\tThree\n");
  LogCapture log(3);
  EXPECT_TRUE(LoadLanguage(nullptr, true));
  EXPECT_STREQ(GetLangStr("Hello"), "Hi there");
  EXPECT_STREQ(GetLangStr("Bye"), "See you");
  EXPECT_EQ(GetLangStr("hello"), nullptr) << "keys compare byte for byte";
  EXPECT_STREQ(GetLanguageName(), "English");
  EXPECT_TRUE(log.Contains("Language: English  strings: 3  lines: 4\n"));
  EXPECT_FALSE(LoadLanguage("English", false)) << "loaded already";
  // The second argument forces a reload even though the table is present.
  EXPECT_TRUE(LoadLanguage("English", true));
}

TEST_F(LanguageTest, LineBreaksOfEveryKindSeparateLines) {
  // The pairs \n\r and \r\n must each count as one break; taken as two they would leave an empty
  // line, which is a fatal error.
  WriteWholeFile("Language/English.txt", "A\t1\rB\t2\n\rC\t3\r\nD\t4");
  LogCapture log(3);
  LoadLanguage(nullptr, true);
  for (const char* key : {"A", "B", "C", "D"}) EXPECT_NE(GetLangStr(key), nullptr) << key;
  EXPECT_TRUE(log.Contains("strings: 4  lines: 4\n"));
}

TEST_F(LanguageTest, DuplicatesKeepTheFirstAndAreLogged) {
  WriteWholeFile("Language/English.txt", "A\tfirst\nA\tsecond\n");
  LogCapture log(3);
  LoadLanguage(nullptr, true);
  EXPECT_STREQ(GetLangStr("A"), "first");
  EXPECT_TRUE(log.Contains("ERROR in language (English):\n\tCan't be included 'A':'second' \n"));
  // The string count includes the rejected duplicate: it counts entries read, not entries stored.
  EXPECT_TRUE(log.Contains("strings: 2  lines: 3"));
}

TEST_F(LanguageTest, ConversionMapAppliesToLaterValuesOnly) {
  // The map: source "\xE9" (e acute), a blank, target "x".
  WriteWholeFile("Language/English.txt", "Before\tcaf\xE9\nLanguage_Conversion_String\t\xE9 x\nAfter\tcaf\xE9\n"
                                         "Cl\xE9\tcaf\xE9 \xE9t\xE9\n");
  LoadLanguage(nullptr, true);
  EXPECT_STREQ(GetLangStr("Before"), "caf\xE9");
  EXPECT_STREQ(GetLangStr("After"), "cafx");
  EXPECT_STREQ(GetLangStr("Cl\xE9"), "cafx xtx") << "keys stay as they are";
}

TEST_F(LanguageTest, MissingLanguagesFallBack) {
  WriteWholeFile("Language/English.txt", "A\tenglish\n");
  // The fallback order is the requested name, then English, then Strings, and the program ends
  // when none exists. Removing the files one by one below reaches each stage.
  EXPECT_TRUE(LoadLanguage("Klingon", true));
  EXPECT_STREQ(GetLanguageName(), "English");
  EXPECT_STREQ(gvSelectedLanguage.Str(), "Klingon") << "the request is kept";
  std::remove("Language/English.txt");
  WriteWholeFile("Language/Strings.txt", "A\tstrings\n");
  EXPECT_TRUE(LoadLanguage("Klingon", true));
  EXPECT_STREQ(GetLangStr("A"), "strings");
  std::remove("Language/Strings.txt");
  EXPECT_EXIT(LoadLanguage("Klingon", true), ::testing::ExitedWithCode(255),
              "Language file not found: Klingon\n\nReinstalling Tarnvelde should solve this problem.");
}

TEST_F(LanguageTest, ALanguageNameTooLongForItsPathsIsRefused) {
  WriteWholeFile("Language/English.txt", "A\tenglish\n");
  LogCapture log(3);
  // 240 characters exceed the limit of 64, so the selection stays English and the load succeeds
  // with that table.
  EXPECT_TRUE(LoadLanguage(std::string(240, 'x').c_str(), true));
  EXPECT_STREQ(gvSelectedLanguage.Str(), "English");
  EXPECT_TRUE(log.Contains("'SelectedLanguage' is longer than 64 characters"));
}

TEST_F(LanguageTest, MalformedLinesEndTheProgramWithTheirNumber) {
  struct Case {
    const char* text;
    // In order: a blank line, a missing tab, an empty key, an empty value and a file of blank
    // lines. Numbers start at 1, and \n\n is two breaks, unlike the mixed pairs.
    int line;
  } cases[] = {{"A\t1\n\nB\t2\n", 2}, {"A\t1\nno tab\n", 2}, {"A\t1\n\tvalue\n", 2}, {"A\t1\nB\t\n", 2}, {"\n\n", 1}};
  for (const Case& c : cases) {
    WriteWholeFile("Language/English.txt", c.text);
    EXPECT_EXIT(LoadLanguage(nullptr, true), ::testing::ExitedWithCode(255),
                "Error in language file. Line " + std::to_string(c.line) + " is empty or invalid.")
        << c.text;
  }
}

TEST_F(LanguageTest, EntriesAreCollectedByStemAlongTheFile) {
  WriteWholeFile("Language/English.txt", "Title\tx\nOpt01Nam\ta\nOpt01Txt\tb\nOpt01Img\tc\nOpt02Nam\td\nOpt02Txt\te\n"
                                         "Opt02Img\tf\nOther\tg\n");
  LoadLanguage(nullptr, true);
  struct Case {
    const char* key;
    int step;
    std::vector<std::string> stems;
  } cases[] = {
      {"Opt01Nam", 3, {"Opt01", "Opt02"}},
      {"Opt02Nam", 3, {"Opt02"}},
      {"Opt01Nam", 1, {"Opt01"}},
      {"Missing1", 3, {}},
  };
  for (const Case& c : cases) {
    LangStems stems;
    GetLangEntries(c.key, c.step, stems);
    std::vector<std::string> got(stems.stem, stems.stem + stems.count);
    EXPECT_EQ(got, c.stems) << c.key << " step " << c.step;
  }
}

TEST_F(LanguageTest, ARepeatedKeyNeitherTurnsTheWalkBackNorCounts) {
  // The rejected second Opt01Nam must not take a place in the order. If it did, step 3 from the
  // first entry would land on Opt01Img instead of Opt02Nam.
  WriteWholeFile("Language/English.txt", "Opt01Nam\ta\nOpt01Txt\tb\nOpt01Nam\tagain\nOpt01Img\tc\nOpt02Nam\td\n"
                                         "Opt02Txt\te\nOpt02Img\tf\nOther\tg\n");
  LoadLanguage(nullptr, true);
  struct Case {
    int step;
    std::vector<std::string> stems;
  } cases[] = {{3, {"Opt01", "Opt02"}}, {1, {"Opt01"}}};
  for (const Case& c : cases) {
    LangStems stems;
    GetLangEntries("Opt01Nam", c.step, stems);
    EXPECT_EQ(std::vector<std::string>(stems.stem, stems.stem + stems.count), c.stems) << "step " << c.step;
  }
}

TEST_F(LanguageTest, StemsOfLongKeysFurtherDownAreCut) {
  const std::string longKey = "Opt" + std::string(400, 'x');
  WriteWholeFile("Language/English.txt", "Opt1Nam\ta\nOpt1Txt\tb\n" + longKey + "\tc\n");
  LoadLanguage(nullptr, true);
  LangStems stems;
  // Step 2 lands on the long key. It has 403 characters, so its stem would have 400 and is cut to
  // 255; the call returns the number of stems.
  ASSERT_EQ(GetLangEntries("Opt1Nam", 2, stems), 2);
  EXPECT_EQ(std::string(stems.stem[1]), longKey.substr(0, 255));
}

} // namespace
