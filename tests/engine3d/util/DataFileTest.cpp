#include "ReportCapture.h"
#include "support/TempDir.h"

#include "game/engine3d/util/DataFile.h"
#include "game/filesys/Packs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// A data text built from lines, in a fresh folder without packs.
class DataFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    OpenPackFile("Data", "", 0);
    dat_ = dat_create();
  }
  void TearDown() override {
    dat_destroy(dat_);
    ClosePacks();
  }
  void Lines(std::initializer_list<const char*> lines) {
    // A line is inserted after the given number, so passing the current count appends and keeps
    // the order of the list.
    for (const char* line : lines) dat_insert_line(dat_, line, dat_num_lines(dat_));
  }
  std::string All() {
    std::string all;
    // Starts at 1 to leave out the sentinel.
    for (int i = 1; i <= dat_num_lines(dat_); ++i) all += std::string(dat_get_line(dat_, i)->texto) + "\n";
    return all;
  }
  ScopedTempDir dir_;
  ARCH_DATOS_T* dat_ = nullptr;
};

} // namespace

TEST_F(DataFileTest, SectionsAndKeysAreFoundWithoutRegardToCaseOrBlanks) {
  Lines({"top = 1", "[ Video ]", "Key=5 ; five", "Empty =", "Width = 640", "[Video2]", "Width = 800", "[audio]",
         "Volume = 0.75"});
  EXPECT_EQ(dat_find_section(dat_, "video", 1), 2);
  EXPECT_EQ(dat_find_section(dat_, "video2", 1), 6);
  // The whole name must match; being the start of "Video" is not enough.
  EXPECT_EQ(dat_find_section(dat_, "vid", 1), 0);

  int value = 0;
  EXPECT_EQ(dat_get_int(dat_, "VIDEO", "key", &value), 0);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(dat_get_int(dat_, "video", "width", &value), 0);
  EXPECT_EQ(value, 640); // not the one of Video2
  // A key without a value cannot be read as a number, and the caller's variable stays untouched.
  // The same key read as text succeeds and gives an empty string.
  value = -1;
  EXPECT_EQ(dat_get_int(dat_, "video", "Empty", &value), -1);
  EXPECT_EQ(value, -1);
  char text[16] = "x";
  EXPECT_EQ(dat_get_text(dat_, "video", "Empty", text, sizeof(text)), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(dat_get_int(dat_, "video", "Volume", &value), -1); // in another section
  EXPECT_EQ(dat_get_int(dat_, "nosuch", "Width", &value), -1);
  float volume = 0;
  EXPECT_EQ(dat_get_float(dat_, "Audio", "Volume", &volume), 0);
  EXPECT_FLOAT_EQ(volume, 0.75f);
  EXPECT_EQ(dat_line_kind(dat_, 0), DAT_SENTINEL);
  EXPECT_EQ(dat_line_kind(dat_, 2), DAT_SECTION);
  // A number past the end gets a kind of its own instead of an access outside the list.
  EXPECT_EQ(dat_line_kind(dat_, 99), DAT_UNCLASSIFIED);
}

TEST_F(DataFileTest, SettingValuesKeepsTheLayout) {
  Lines({"[video]", "Width = 640    ; pixels", "Height = 480", "; trailing comment", "", "[audio]"});
  EXPECT_EQ(dat_set_int(dat_, "video", "Width", 640), 0); // already so
  EXPECT_EQ(dat_set_int(dat_, "video", "Width", 800), 1); // fits: the comment keeps its column
  EXPECT_EQ(dat_set_text(dat_, "video", "Height", "1200000000"), 1); // no comment
  // The new key goes after Height, in front of the trailing comment and the blank line, so these
  // stay at the end of the section. True is written as SI.
  EXPECT_EQ(dat_set_yesno(dat_, "video", "Fullscreen", true), 1);     // after the last key
  EXPECT_EQ(dat_set_text(dat_, "Net", "Port", "1234"), 1);            // a new section at the end
  EXPECT_EQ(All(), "[video]\n"
                   "Width = 800    ; pixels\n"
                   "Height = 1200000000\n"
                   "Fullscreen = SI\n"
                   "; trailing comment\n"
                   "\n"
                   "[audio]\n"
                   "[Net]\n"
                   "Port = 1234\n");
  // Thirteen digits do not fit into the seven columns between the start of the value and the
  // comment, so the padding is used up and the comment moves right.
  EXPECT_EQ(dat_set_text(dat_, "video", "Width", "1234567890123"), 1); // longer: right before the comment
  EXPECT_STREQ(dat_get_line(dat_, 2)->texto, "Width = 1234567890123; pixels");
  int flag = 0;
  EXPECT_EQ(dat_get_yesno(dat_, "video", "fullscreen", &flag), 0);
  EXPECT_EQ(flag, 1);
}

TEST_F(DataFileTest, LinesAreNumberedThroughInsertAndDelete) {
  EXPECT_EQ(dat_insert_line(dat_, "b", 0), 2);
  EXPECT_EQ(dat_insert_line(dat_, "a", 0), 3);
  EXPECT_EQ(dat_insert_line(dat_, "d", 99), 4); // clamped: appended
  dat_insert_line(dat_, "c", 2);
  EXPECT_EQ(All(), "a\nb\nc\nd\n");
  dat_delete_line(dat_, 2);
  // The sentinel cannot be deleted, and numbers past the end are ignored.
  dat_delete_line(dat_, 0); // nothing
  dat_delete_line(dat_, 9); // nothing
  EXPECT_EQ(All(), "a\nc\nd\n");
  EXPECT_EQ(dat_get_line(dat_, 4), nullptr);
  EXPECT_EQ(dat_get_line(dat_, -1), nullptr);
  EXPECT_STREQ(dat_get_line(dat_, 1)->texto, "a");
  EXPECT_STREQ(dat_get_line(dat_, 3)->texto, "d");
  EXPECT_EQ(dat_section_last_key(dat_, 0), 3);
}

TEST_F(DataFileTest, LoadCutsLongLinesAndControlCharacters) {
  const std::string longLine(300, 'x');
  const std::string exact(256, 'y');
  // A control character ends the text of its line, which drops "junk" and also the carriage
  // return. A line of 300 characters becomes two, of 256 and 44. One of exactly 256 must not leave
  // an empty line behind, which gives six lines in total.
  WriteWholeFile("settings.ini", "[a]\r\nkey = 1\x01junk\n" + longLine + "\n" + exact + "\nlast");
  EXPECT_EQ(dat_load(dat_, "settings.ini", 0), 0);
  ASSERT_EQ(dat_num_lines(dat_), 6);
  EXPECT_STREQ(dat_get_line(dat_, 1)->texto, "[a]");
  EXPECT_STREQ(dat_get_line(dat_, 2)->texto, "key = 1");
  EXPECT_EQ(std::string(dat_get_line(dat_, 3)->texto), std::string(256, 'x'));
  EXPECT_EQ(std::string(dat_get_line(dat_, 4)->texto), std::string(44, 'x'));
  EXPECT_EQ(std::string(dat_get_line(dat_, 5)->texto), exact); // no empty line after it
  EXPECT_STREQ(dat_get_line(dat_, 6)->texto, "last");
  EXPECT_EQ(dat_load(dat_, "missing.ini", 0), -1);
  // A missing file is reported before anything changes, so the six lines are still there.
  EXPECT_EQ(dat_num_lines(dat_), 6);

  FILE* out = std::fopen("out.ini", "w");
  ASSERT_NE(out, nullptr);
  // Saving writes to a stream that the caller opens and closes. The last line gains a line feed
  // that it did not have in the source file.
  EXPECT_EQ(dat_save(dat_, out), 0);
  std::fclose(out);
  EXPECT_EQ(ReadWholeFile("out.ini"),
            "[a]\nkey = 1\n" + std::string(256, 'x') + "\n" + std::string(44, 'x') + "\n" + exact + "\nlast\n");
}

TEST_F(DataFileTest, MalformedHeadersNameNoSection) {
  Lines({"[", "[   ", "[open", "[ok]", "k = 1"});
  char name[8] = "x";
  EXPECT_EQ(dat_section_name(name, "[", sizeof(name)), nullptr);
  EXPECT_EQ(dat_section_name(name, "[open", sizeof(name)), nullptr);
  // Blanks before the bracket and before the name are skipped. The name is then cut to seven
  // characters, which here keeps a blank at its end.
  EXPECT_STREQ(dat_section_name(name, "  [ a long name ]", sizeof(name)), "a long ");
  EXPECT_EQ(dat_find_section(dat_, "open", 1), 0);
  // The broken headers before it still count as lines, so the valid one is found at 4.
  EXPECT_EQ(dat_find_section(dat_, "ok", 1), 4);
}

TEST_F(DataFileTest, RandomTextsParseWithoutReadingOutside) {
  ReportCapture capture;
  const std::string alphabet = "[]=; \tabcK0123456789.-\r\n";
  std::mt19937 random(99);
  for (int round = 0; round < 200; ++round) {
    std::string text(random() % 600, ' ');
    for (char& ch : text) ch = alphabet[random() % alphabet.size()];
    WriteWholeFile("fuzz.ini", text);
    ARCH_DATOS_T* dat = dat_create();
    // Loading succeeds for arbitrary content, including an empty file.
    ASSERT_EQ(dat_load(dat, "fuzz.ini", 0), 0);
    int value;
    char buffer[8];
    float f;
    dat_get_int(dat, "a", "K", &value);
    dat_get_string(dat, "b", "c", buffer, sizeof(buffer));
    dat_get_float(dat, "", "a", &f);
    dat_set_text(dat, "a", "K", "12");
    dat_set_int(dat, "K", "a", 3);
    // However broken the text is, a value just set must be found again by the same section and
    // key, so writing and searching have to agree on what counts as a header and a key.
    EXPECT_EQ(dat_get_int(dat, "K", "a", &value), 0);
    EXPECT_EQ(value, 3);
    for (int i = 1; i <= dat_num_lines(dat); ++i) dat_section_name(buffer, dat_get_line(dat, i)->texto, sizeof(buffer));
    dat_destroy(dat);
  }
}
