/*
 * Checks that the save variables survive the way into a savegame file and back, and that bad
 * files, bad names and interrupted writes do no damage. Most tests set variables, write them with
 * WriteSaveGame and read them with ReadSaveGame; damaged input is assembled in memory and goes to
 * ReadSaveVarsFrom. The variables, the last savegame's name and the captured log lines outlive a
 * single call, so the fixture empties the first two around the tests and a test clears the log
 * before looking for a new message.
 */
#include "game/filesys/SaveGame.h"
#include "game/global/SaveVars.h"
#include "support/Bytes.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A text as the savegame stores it: its length as a 32-bit number, then the bytes without a
// terminator. The length comes from the string's size, so a NUL inside the text is kept.
std::string Str(const std::string& s) { return Int32(static_cast<int32_t>(s.size())) + s; }

// Builds a savegame without the writer, so the reader is tested against the layout itself. The
// count is taken from vars and thus agrees with the pairs; tests that need a wrong count join the
// pieces themselves.
std::string SaveGameImage(const std::string& description, const std::vector<std::pair<std::string, std::string>>& vars,
                          const std::string& header = "Tarnvelde savegame") {
  std::string out = Str(header) + Str(description) + Int32(static_cast<int32_t>(vars.size()));
  for (const auto& [name, value] : vars) out += Str(name) + Str(value);
  return out;
}

bool ReadImage(const std::string& bytes) {
  return ReadSaveVarsFrom(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Follows the list's own order, so comparing two results checks the order of the variables as well
// as their values, for example "A=1;B=two;".
std::string AllVars() {
  std::string all;
  for (const SaveVar* v = SaveVars().First(); v; v = v->next) all += std::string(v->name.Str()) + "=" + v->value.Str() + ";";
  return all;
}

// Gives each test a temporary folder, a log capture and an empty set of variables. The variables
// are global, so they are removed again afterwards or they would reach the next test.
class SaveGameFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // An empty prefix matches every name, which removes all variables. The last savegame's name is
    // kept apart from them and needs its own reset.
    SaveVarDelPrefix("");
    gvLastSaveGameName.value.Assign("");
  }
  void TearDown() override { SaveVarDelPrefix(""); }
  ScopedTempDir dir;
  LogCapture log;
};

TEST_F(SaveGameFiles, BytesFollowTheLayout) {
  SaveVarSet("Kills", "3");
  SaveVarSet("Name", "Zo\xEB");
  SaveVarSet("Empty", "");
  ASSERT_TRUE(WriteSaveGame("Save1.sav", "Slot one"));
  // Lengths are four bytes, lowest first: 0x12 is 18, the length of the header text. The explicit
  // size 4 is needed because the literals contain NULs, at which a plain conversion would stop.
  // The variables stand newest first, so Empty, set last, comes before Name and Kills.
  const std::string expected = std::string("\x12\0\0\0", 4) + "Tarnvelde savegame" + std::string("\x08\0\0\0", 4) +
                               "Slot one" + std::string("\x03\0\0\0", 4) + std::string("\x05\0\0\0", 4) + "Empty" +
                               std::string("\0\0\0\0", 4) + std::string("\x04\0\0\0", 4) + "Name" +
                               std::string("\x03\0\0\0", 4) + "Zo\xEB" + std::string("\x05\0\0\0", 4) + "Kills" +
                               std::string("\x01\0\0\0", 4) + "3";
  EXPECT_EQ(ReadWholeFile("Save1.sav"), expected);
  EXPECT_TRUE(log.Contains("Saving 3 values:\n"));
  EXPECT_TRUE(log.Contains("'Name' = 'Zo\xEB'\n"));
}

TEST_F(SaveGameFiles, EveryKindOfVariableReadsBack) {
  // The longest name and the longest value sit exactly on their limits and must still be accepted.
  // Bytes above 0x7F, quotes and an empty value must pass unchanged.
  const std::vector<std::pair<std::string, std::string>> vars = {
      {"Counter", "-42"},
      {"Text", "Ship \"Kestrel\" \xE9\xF1\x80"},
      {"EmptyValue", ""},
      {std::string(kMaxSaveText, 'n'), "longest name"},
      {"LongestValue", std::string(kMaxSaveValue, 'v')},
      {"Mission.3.Done", "1"},
  };
  for (const auto& [name, value] : vars) SaveVarSet(name.c_str(), value.c_str());
  const std::string written = AllVars();
  ASSERT_TRUE(WriteSaveGame("Slot.sav", "Before the bridge"));

  SaveVarDelPrefix("");
  // A load replaces the whole set, so this variable has to be gone afterwards.
  SaveVarSet("Stale", "gone after the load");
  LogCapture::Lines().clear();
  ASSERT_TRUE(ReadSaveGame("slot.SAV")) << "names resolve ignoring case";
  EXPECT_EQ(AllVars(), written) << "the same values, in the same order";
  EXPECT_STREQ(gvLastSaveGameName.Str(), "Before the bridge");
  EXPECT_TRUE(log.Contains("Loading 6 values:\n"));

  // A new variable goes to the front of the list, so a reader that simply added the pairs in file
  // order would reverse them. Saving again and comparing the bytes would show that.
  ASSERT_TRUE(WriteSaveGame("Again.sav", "Before the bridge"));
  EXPECT_EQ(ReadWholeFile("Again.sav"), ReadWholeFile("Slot.sav")) << "a loaded game saves back byte for byte";
}

TEST_F(SaveGameFiles, WithoutDescriptionTheTimeIsWritten) {
  SaveVarSet("A", "1");
  ASSERT_TRUE(WriteSaveGame("Timed.sav", nullptr));
  ASSERT_TRUE(ReadSaveGame("Timed.sav"));
  // The form is that of C's asctime, with a one-digit day padded by a space. regex_match must
  // cover the whole string, so the newline that asctime appends would make it fail.
  EXPECT_TRUE(std::regex_match(gvLastSaveGameName.Str(), std::regex("\\w{3} \\w{3} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}")))
      << gvLastSaveGameName.Str();
}

TEST_F(SaveGameFiles, DamagedFilesAreRefusedAndChangeNothing) {
  // Serves as the undamaged image: its cuts must be refused at the end of the test, and the whole
  // of it accepted.
  const std::string good = SaveGameImage("Desc", {{"A", "1"}, {"B", "two"}});
  // The entries keep the rest of the image plausible, so the expected message shows which check
  // refused it. With the names B, A, B, A the first repeat in file order is B, yet the message
  // names A. The name of three bytes, C, NUL and x, counts as equal to C because names compare
  // only up to the NUL.
  struct Case {
    const char* what;
    std::string bytes;
    const char* logged;
  } cases[] = {
      {"empty", "", "Invalid Savegame file.\n"},
      {"another header", SaveGameImage("Desc", {}, "Tarnvelde savegamE"), "Invalid Savegame file.\n"},
      {"header with more after it", SaveGameImage("Desc", {}, "Tarnvelde savegame2"), "Invalid Savegame file.\n"},
      {"header too long", Str(std::string(600, 'x')) + good, "Invalid Savegame file.\n"},
      {"negative count", Str("Tarnvelde savegame") + Str("D") + Int32(-1), "negative"},
      {"count larger than the pairs", Str("Tarnvelde savegame") + Str("D") + Int32(3) + Str("A") + Str("1"), "ends early"},
      {"count far beyond the file", Str("Tarnvelde savegame") + Str("D") + Int32(0x7FFFFFFF), "ends early"},
      {"name too long", SaveGameImage("D", {{std::string(kMaxSaveText + 1, 'n'), "1"}}), "longer than"},
      {"value too long", SaveGameImage("D", {{"V", std::string(kMaxSaveValue + 1, 'v')}}), "longer than"},
      {"negative text length", Str("Tarnvelde savegame") + Int32(-5), "longer than"},
      {"text length past the end", Str("Tarnvelde savegame") + Int32(100) + "abc", "ends early"},
      {"name twice", SaveGameImage("D", {{"A", "1"}, {"B", "2"}, {"A", "3"}}), "'A' stands twice"},
      {"two names twice", SaveGameImage("D", {{"B", "1"}, {"A", "2"}, {"B", "3"}, {"A", "4"}}), "'A' stands twice"},
      {"names equal up to a NUL", SaveGameImage("D", {{std::string("C\0x", 3), "1"}, {"C", "2"}}), "'C' stands twice"},
  };
  // Plants one variable and a last savegame name before each read; both must still be there after
  // the refusal. A reader that stored pairs while still reading would fail here, for instance on a
  // repeated name found at the third pair. A null logged skips the message check.
  auto check = [&](const std::string& what, const std::string& bytes, const char* logged) {
    SaveVarDelPrefix("");
    SaveVarSet("Keep", "1");
    gvLastSaveGameName.value.Assign("before");
    LogCapture::Lines().clear();
    EXPECT_FALSE(ReadImage(bytes)) << what;
    EXPECT_EQ(AllVars(), "Keep=1;") << what;
    EXPECT_STREQ(gvLastSaveGameName.Str(), "before") << what;
    if (logged) {
      EXPECT_TRUE(log.Contains(logged)) << what << ": " << log.All();
    }
  };
  for (const Case& c : cases) check(c.what, c.bytes, c.logged);
  // Calling back() on an empty vector is undefined, so this has to end the test first.
  ASSERT_FALSE(LogCapture::Lines().empty());
  EXPECT_EQ(LogCapture::Lines().back().color, kLogError) << "damage is logged in red";
  // The image has 56 bytes, so this tries the lengths 0 to 55. Which message appears depends on
  // where the cut falls, so none is asked for.
  for (size_t n = 0; n < good.size(); ++n) check("cut at " + std::to_string(n), good.substr(0, n), nullptr);
  // Reading ends after the counted pairs; what follows them is no error.
  ASSERT_TRUE(ReadImage(good + "trailing bytes are not read"));
  EXPECT_EQ(AllVars(), "A=1;B=two;");
}

// Enough variables to grow the index, deleted, changed and created again
// between loads that reuse what the previous load left.
TEST_F(SaveGameFiles, ThousandsOfVariablesStayFoundThroughDeletionsChangesAndLoads) {
  constexpr int kVars = 3000;
  // Multiples of three get the prefix Drop., the others Keep., which makes 1000 and 2000 names.
  auto name = [](int i) { return (i % 3 ? "Keep." : "Drop.") + std::to_string(i); };
  std::map<std::string, std::string> loaded;
  for (int i = 0; i < kVars; ++i) {
    // Lengths vary so that values of different sizes lie side by side: i = 8 gives one letter and
    // the number, "i8".
    loaded[name(i)] = std::string(static_cast<size_t>(i % 7), 'a' + i % 26) + std::to_string(i);
    SaveVarSet(name(i).c_str(), loaded[name(i)].c_str());
  }
  ASSERT_TRUE(WriteSaveGame("Many.sav", "many"));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(ReadSaveGame("Many.sav"));
    // A plain map goes through the same changes and says what each lookup must return. It starts
    // from the file's values in each round, so a change left over from the round before would be
    // noticed.
    std::map<std::string, std::string> expected = loaded;
    EXPECT_EQ(SaveVars().Count(), kVars);
    SaveVarDelPrefix("Drop.");
    std::erase_if(expected, [](const auto& var) { return var.first.rfind("Drop.", 0) == 0; });
    // Visits 1, 6, 11 and so on, odd and even in turn, so short and long values alternate. The
    // check in expected keeps SaveVarSet from creating a Drop. name again, as it adds names that
    // are missing.
    for (int i = 1; i < kVars; i += 5) {
      // Shorter values take the old place, longer ones a new one.
      const std::string value = i % 2 ? std::string("s") : std::string(40 + round, 'L');
      if (expected.count(name(i))) SaveVarSet(name(i).c_str(), value.c_str());
      if (expected.count(name(i))) expected[name(i)] = value;
    }
    // Multiples of 30 are also multiples of three, so these names were all deleted above and
    // SaveVarCreate, which refuses an existing name, must succeed.
    for (int i = 0; i < kVars; i += 30) {
      EXPECT_TRUE(SaveVarCreate(name(i).c_str(), "again"));
      expected[name(i)] = "again";
    }
    for (int i = 0; i < kVars; ++i) {
      const auto found = expected.find(name(i));
      const char* value = SaveVarGet(name(i).c_str());
      if (found == expected.end())
        EXPECT_EQ(value, nullptr) << name(i);
      else
        EXPECT_STREQ(value, found->second.c_str()) << name(i);
    }
    // Each round ends with the 2000 Keep. names and the 100 created again, 2100 in all.
    EXPECT_EQ(SaveVars().Count(), static_cast<int>(expected.size()));
  }
}

TEST_F(SaveGameFiles, NamesOutsideTheGameFolderAreRefused) {
  // The folder has to exist, so that the paths through it are refused for where they lead and not
  // because a part of them is missing.
  fs::create_directory("inner");
  SaveVarSet("A", "1");
  // Both kinds of slash, a drive letter with and without a slash, and the empty name are covered.
  // Reading, writing and listing must all refuse them.
  for (const char* name : {"../escape.sav", "inner/../../escape.sav", "/tmp/olvex-escape.sav", "\\escape.sav",
                           "C:\\escape.sav", "c:escape.sav", "inner\\..\\..\\escape.sav", ""}) {
    LogCapture::Lines().clear();
    EXPECT_FALSE(WriteSaveGame(name, "D")) << name;
    EXPECT_FALSE(ReadSaveGame(name)) << name;
    EXPECT_TRUE(log.Contains("is no savegame name inside the game's folder")) << name;
    EXPECT_TRUE(GetSaveGamesList(name).empty()) << name;
  }
  EXPECT_FALSE(WriteSaveGame(std::string(300, 'a').c_str(), "D")) << "a name longer than a path";
  EXPECT_FALSE(fs::exists("../escape.sav"));
  EXPECT_FALSE(fs::exists("/tmp/olvex-escape.sav"));
  EXPECT_TRUE(WriteSaveGame("inner/./Save1.sav", "D")) << "a folder inside is fine";
}

TEST_F(SaveGameFiles, FailedSavesReportAndKeepThePreviousFile) {
  SaveVarSet("Round", "1");
  ASSERT_TRUE(WriteSaveGame("Save1.sav", "first"));
  const std::string previous = ReadWholeFile("Save1.sav");

  // The variable itself may hold a value one character over the limit; only the save refuses it.
  SaveVarSet("Long", std::string(kMaxSaveValue + 1, 'x').c_str());
  LogCapture::Lines().clear();
  EXPECT_FALSE(WriteSaveGame("Save1.sav", "second")) << "a value the reader would refuse";
  EXPECT_TRUE(log.Contains("is longer than a savegame holds")) << log.All();
  // With the long value removed, the next two saves can fail only for their own reasons: a
  // description one character too long and a folder that does not exist.
  SaveVarDelPrefix("Long");
  EXPECT_FALSE(WriteSaveGame("Save1.sav", std::string(kMaxSaveText + 1, 'd').c_str()));
  EXPECT_FALSE(WriteSaveGame("NoFolder/Save1.sav", "second"));
  EXPECT_TRUE(log.Contains("could not be written"));
  EXPECT_EQ(ReadWholeFile("Save1.sav"), previous);

  LogCapture::Lines().clear();
  EXPECT_FALSE(ReadSaveGame("Missing.sav"));
  EXPECT_TRUE(log.Contains("Savegame file not found: 'Missing.sav'"));
  // A missing file leaves the current variables alone.
  EXPECT_EQ(AllVars(), "Round=1;");
}

TEST_F(SaveGameFiles, ListingPutsTheAutoSaveFirstThenTheNewest) {
  SaveVarSet("A", "1");
  const auto now = fs::file_time_type::clock::now();
  const std::string longDescription(80, 'L');
  // The ages are in seconds. Slot 0 is the oldest and must still come first; the others follow by
  // age as 5, 6 and 2, with 10, 30 and 50 seconds.
  struct Slot {
    const char* file;
    const char* description;
    int age;
  } slots[] = {{"Profile/Save0.sav", "Auto", 100},
               {"Profile/Save2.sav", "Older", 50},
               {"Profile/Save5.sav", "Newer", 10},
               {"Profile/Save6.sav", longDescription.c_str(), 30}};
  fs::create_directory("Profile");
  for (const Slot& s : slots) {
    ASSERT_TRUE(WriteSaveGame(s.file, s.description));
    // The files are written within moments of each other, so their times are set apart by hand to
    // give a certain order.
    fs::last_write_time(s.file, now - std::chrono::seconds(s.age));
  }
  // Neither of these two may appear in the list: the first has no valid header, the second is a
  // valid savegame with a slot number past the last.
  WriteWholeFile("Profile/Save3.sav", "not a savegame");
  WriteWholeFile("Profile/Save7.sav", SaveGameImage("Beyond the slots", {}));

  const std::vector<SaveGameEntry> list = GetSaveGamesList("Profile");
  ASSERT_EQ(list.size(), 4u);
  EXPECT_STREQ(list[0].description, "AutoSave-Auto");
  EXPECT_EQ(list[0].slot, 0);
  EXPECT_EQ(list[1].slot, 5);
  EXPECT_STREQ(list[1].description, "Newer");
  EXPECT_EQ(list[2].slot, 6);
  EXPECT_EQ(std::string(list[2].description), std::string(kMaxSaveListText, 'L')) << "cut to the listing's width";
  EXPECT_EQ(list[3].slot, 2);
  EXPECT_EQ(GetSaveGamesList("Profile/").size(), 4u);
  EXPECT_TRUE(GetSaveGamesList("Empty").empty());

  // One more than the listing's width, for the terminator.
  char description[kMaxSaveListText + 1];
  EXPECT_TRUE(ReadSaveGameHeader("Profile/Save5.sav", description));
  EXPECT_STREQ(description, "Newer");
  EXPECT_FALSE(ReadSaveGameHeader("Profile/Save3.sav", description));
  // The description claims 20 bytes but only 5 follow.
  WriteWholeFile("Profile/Cut.sav", Str("Tarnvelde savegame") + Int32(20) + "short");
  EXPECT_FALSE(ReadSaveGameHeader("Profile/Cut.sav", description)) << "a description cut by the file's end";
}

// A writer killed in the middle of a save leaves the previous savegame as it
// was. The kill comes from the writer's file size limit, which stops it at a
// known point of the write; with the signal ignored, the same limit is a full
// disk that the save reports.
TEST_F(SaveGameFiles, WriterStoppedMidWriteKeepsThePreviousSavegame) {
  // The save on disk holds this one variable. The 200 values added next come to 800,000 bytes, far
  // past the limit of 65,536, so the second save is sure to hit it partway.
  SaveVarSet("Round", "0");
  ASSERT_TRUE(WriteSaveGame("Save1.sav", "first"));
  const std::string previous = ReadWholeFile("Save1.sav");
  const std::string value(4000, 'v');
  for (int i = 0; i < 200; ++i) SaveVarSet(("Big." + std::to_string(i)).c_str(), value.c_str());
  constexpr rlim_t kLimit = 64 * 1024;

  // The killed run comes first and leaves its temporary file behind, so the run after it also
  // shows that a save can start with that file present.
  for (const bool killed : {true, false}) {
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    // The limits and the signal setting apply to the child alone. It leaves through _exit, so it
    // neither returns into the test runner nor runs the exit handlers and flushes the buffers it
    // copied from the parent.
    if (writer == 0) {
      gvDebug = 0;
      // SIGXFSZ dumps core by default; the zero limit keeps a core file from being written.
      const rlimit noCore{0, 0}, fileSize{kLimit, kLimit};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::setrlimit(RLIMIT_FSIZE, &fileSize);
      // With the signal ignored, a write past the limit returns an error instead of ending the
      // process.
      if (!killed) std::signal(SIGXFSZ, SIG_IGN);
      ::_exit(WriteSaveGame("Save1.sav", "second") ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    if (killed) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
      ASSERT_TRUE(fs::exists("Save1.sav.tmp"));
      EXPECT_EQ(fs::file_size("Save1.sav.tmp"), kLimit) << "killed in the middle of the new file";
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "the failed save is reported";
      EXPECT_FALSE(fs::exists("Save1.sav.tmp"));
    }
    EXPECT_EQ(ReadWholeFile("Save1.sav"), previous);
    // Reading the old file back proves that it is still a whole savegame. The load drops the big
    // values, so they are set again for the next round.
    SaveVarDelPrefix("");
    ASSERT_TRUE(ReadSaveGame("Save1.sav"));
    EXPECT_STREQ(gvLastSaveGameName.Str(), "first");
    for (int i = 0; i < 200; ++i) SaveVarSet(("Big." + std::to_string(i)).c_str(), value.c_str());
  }
  EXPECT_TRUE(WriteSaveGame("Save1.sav", "after")) << "a temporary file left behind does not stop a save";
  EXPECT_FALSE(fs::exists("Save1.sav.tmp"));
  ASSERT_TRUE(ReadSaveGame("Save1.sav"));
  // Round and the 200 big values.
  EXPECT_EQ(SaveVars().Count(), 201);
}

} // namespace
