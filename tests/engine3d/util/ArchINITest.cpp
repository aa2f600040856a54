/*
 * Exercises the INI class from text to binary and back: typed reads with defaults, setters,
 * loading and saving of text, and the block form stored inside cache files. Lines are numbered
 * from 1, and setters and loads change one list of lines that the reads then search. Tests work on
 * files in a temporary folder without packs. The final tests feed the readers overlong, unknown,
 * random and truncated data, and expect a cut, a default or an error state.
 */
#include "ReportCapture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/filesys/Packs.h"
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

extern GVarInt gvEngineDebugLevel;

namespace {

// An INI object over a written file, in a fresh folder without packs.
class ArchINITest : public ::testing::Test {
protected:
  void SetUp() override { OpenPackFile("Data", "", 0); }
  void TearDown() override { ClosePacks(); }
  // Goes through a real file so that the tests cover the loader as well. The caller owns the
  // object, and a later call overwrites the same test.ini without affecting objects already
  // loaded.
  std::unique_ptr<CArchINI> Loaded(const std::string& text) {
    WriteWholeFile("test.ini", text);
    auto ini = std::make_unique<CArchINI>();
    EXPECT_EQ(ini->Load("test.ini", nullptr, false), 0);
    return ini;
  }
  ScopedTempDir dir_;
};

} // namespace

TEST_F(ArchINITest, TypedReadsFallBackToTheirDefaults) {
  auto ini = Loaded("[look]\nColor = 255 128 0 64\nBad = 1 2 3\nPos = 1.5 -2 3\nFlat = 1 2\nOn = YES\nOff = off\n"
                    "Count = 12\nScale = 0.25\nName = Ship one ; comment\n");
  struct BoolCase {
    const char* key;
    bool def;
    bool expected;
  } bools[] = {{"On", false, true}, {"Off", true, false}, {"Missing", true, true}, {"Count", false, true}};
  // YES and off show that case does not matter, and a number such as 12 reads as true. A missing
  // key gives the default.
  for (const BoolCase& c : bools) EXPECT_EQ(ini->ReadBool("look", c.key, c.def), c.expected) << c.key;

  // The text lists red, green, blue and alpha, while the result has alpha on top: 64 is 0x40, 255
  // is 0xFF, 128 is 0x80 and 0 is 0x00, hence 0x40FF8000.
  EXPECT_EQ(ini->ReadColor("look", "Color", 0), 0x40FF8000u);
  EXPECT_EQ(ini->ReadColor("look", "Missing", 0x12345678u), 0x12345678u);
  EXPECT_EQ(ini->ReadInt("look", "Count", -1), 12);
  // Text that is no number counts like a missing key and gives the default.
  EXPECT_EQ(ini->ReadInt("look", "Name", -1), -1);
  EXPECT_FLOAT_EQ(ini->ReadFloat("Look", "scale", 1.0f), 0.25f);
  EXPECT_FLOAT_EQ(ini->ReadFloat("look", "Missing", 1.0f), 1.0f);

  char text[8];
  // A buffer of 8 holds seven characters and the terminator.
  EXPECT_STREQ(ini->ReadString("look", "Name", text, sizeof(text), "none"), "Ship on"); // cut to the size
  EXPECT_STREQ(ini->ReadString("look", "Missing", text, sizeof(text), "none"), "none");
  // With a null default, a missing key is reported by a null result.
  EXPECT_EQ(ini->ReadString("look", "Missing", text, sizeof(text), nullptr), nullptr);

  const Vector3 defVector{9, 9, 9};
  Vector3 v;
  ini->ReadVector(&v, "look", "Pos", &defVector);
  EXPECT_EQ(v.x, 1.5f);
  EXPECT_EQ(v.y, -2.0f);
  Vector2 pair;
  const Vector2 defPair{7, 7};
  ini->ReadVector2(&pair, "look", "Flat", &defPair);
  EXPECT_EQ(pair.y, 2.0f);

  ReportCapture reports; // the parser's own warnings
  LogCapture log;
  EXPECT_EQ(ini->ReadColor("look", "Bad", 0x11u), 0x11u);
  // Two numbers are too few for three components. The vector still held z = 3 from the earlier
  // read, so 9 proves that the default was written over it.
  ini->ReadVector(&v, "look", "Flat", &defVector);
  EXPECT_EQ(v.z, 9.0f);
  EXPECT_TRUE(log.Contains("Invalid parameter: [look] Bad = 1 2 3"));
  EXPECT_TRUE(log.Contains("Invalid parameter: [look] Flat = 1 2"));
}

TEST_F(ArchINITest, SettersWriteOnlyWhatChanged) {
  CArchINI ini;
  EXPECT_EQ(ini.SetFloat("video", "Gamma", 0.5f, 3), 1);
  EXPECT_EQ(ini.SetFloat("video", "Gamma", 0.5f, 3), 0);
  EXPECT_STREQ(ini.GetLine(2), "Gamma = 0.500");
  EXPECT_FLOAT_EQ(ini.ReadFloat("video", "Gamma", 0), 0.5f);
  EXPECT_EQ(ini.SetBool("video", "Windowed", false), 1);
  EXPECT_EQ(ini.SetInt("video", "Width", 640), 1);
  // Changing an existing key rewrites its line in place, so the count stays at four: the header
  // and three keys.
  EXPECT_EQ(ini.SetInt("video", "Width", 800), 1);
  EXPECT_STREQ(ini.GetLine(3), "Windowed = NO");
  EXPECT_STREQ(ini.GetLine(4), "Width = 800");
  EXPECT_EQ(ini.GetNumLines(), 4);

  ini.AddLine("; note", 0);
  ini.AddLine("[end]", -1);
  EXPECT_STREQ(ini.GetLine(1), "; note");
  EXPECT_EQ(ini.FindSection("END", 1), 6);
  char name[16];
  EXPECT_TRUE(ini.GetSectionName(6, name, sizeof(name)));
  EXPECT_STREQ(name, "end");
  EXPECT_FALSE(ini.GetSectionName(1, name, sizeof(name)));
  EXPECT_EQ(ini.GetLine(7), nullptr);
  ini.Clear();
  EXPECT_EQ(ini.GetNumLines(), 0);
}

TEST_F(ArchINITest, TextFilesLoadAppendAndSave) {
  WriteWholeFile("a.ini", "[a]\nx = 1\n");
  std::filesystem::create_directories("levels/one");
  WriteWholeFile("levels/one/b.ini", "[b]\ny = 2\n");
  CArchINI ini;
  EXPECT_EQ(ini.Load("a.ini", nullptr, true), 0);
  // A second load adds to the lines already present, so two files of two lines give four. The
  // folder is given with its trailing slash.
  EXPECT_EQ(ini.Load("b.ini", "levels/one/", false), 0);
  EXPECT_EQ(ini.ReadInt("b", "y", 0), 2);
  EXPECT_EQ(ini.GetNumLines(), 4);
  {
    LogCapture log;
    // The message about a missing file needs debug level 1. The level is global, so the old value
    // is put back right after the load.
    const int saved = gvEngineDebugLevel;
    gvEngineDebugLevel = 1;
    EXPECT_EQ(ini.Load("nothere.ini", nullptr, true), -1);
    gvEngineDebugLevel = saved;
    EXPECT_TRUE(log.Contains("INI: nothere.ini <not found>"));
  }
  // A failed load leaves the existing lines as they were.
  EXPECT_EQ(ini.GetNumLines(), 4);
  EXPECT_EQ(ini.Save("out.ini", "levels/"), 0);
  EXPECT_EQ(ReadWholeFile("levels/out.ini"), "[a]\nx = 1\n[b]\ny = 2\n");
  // Saving does not create folders; it fails and leaves the disk unchanged.
  EXPECT_EQ(ini.Save("out.ini", "nofolder/"), -1);
  EXPECT_FALSE(std::filesystem::exists("nofolder"));

  // The factory returns an object that the caller must delete, so it goes straight into a smart
  // pointer.
  std::unique_ptr<CArchINI> fromFile(CArchINI::CArchINIFromFile("out.ini", "levels/"));
  EXPECT_EQ(fromFile->ReadInt("a", "x", 0), 1);
}

TEST_F(ArchINITest, BlocksRoundTripEveryLine) {
  const std::string longest(255, 'k');
  auto ini = Loaded("; header comment\n\n[s]\nkey = value ; note\n" + longest + "\n");
  {
    CArchIO out("cache.bin", "wb");
    save_ini_block(&out, ini.get());
    save_ini_block(&out, nullptr);
    out.cerrar();
  }
  const std::string bytes = ReadWholeFile("cache.bin");
  // The block id follows a leading four-byte value. For an absent object that value is zero and
  // nothing comes after it, which is how the reader knows to return null.
  EXPECT_EQ(bytes.substr(4, 4), std::string("INI\0", 4));
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0')); // the absent object

  CArchIO in("cache.bin", "rb");
  CArchINI* loaded = nullptr;
  load_ini_block(&in, &loaded);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetNumLines(), 5);
  // Comments, the blank line and the 255-character line must survive unchanged, because line
  // numbers would shift if one were dropped.
  for (int i = 1; i <= 5; ++i) EXPECT_STREQ(loaded->GetLine(i), ini->GetLine(i)) << i;
  CArchINI* absent = nullptr;
  load_ini_block(&in, &absent);
  EXPECT_EQ(absent, nullptr);
  EXPECT_FALSE(in.error);
  delete loaded;
}

TEST_F(ArchINITest, BlocksRefuseWhatTheyCannotHold) {
  CArchINI ini;
  // A stored line holds at most 256 characters. Writing cuts longer ones with a warning instead of
  // failing, and the lines after it stay readable.
  ini.AddLine(std::string(300, 'x').c_str(), -1);
  ini.AddLine("[ok]", -1);
  {
    LogCapture log;
    CArchIO out("long.bin", "wb");
    ini.SaveBlock(&out);
    out.cerrar();
    EXPECT_TRUE(log.Contains("INI block: line 1 cut to 256 characters"));
  }
  {
    CArchIO in("long.bin", "rb");
    CArchINI back;
    EXPECT_TRUE(back.LoadBlock(&in));
    EXPECT_EQ(std::string(back.GetLine(1)), std::string(256, 'x'));
    EXPECT_STREQ(back.GetLine(2), "[ok]");
  }
  // A version this reader does not know.
  std::string bytes = ReadWholeFile("long.bin");
  // The block starts with its id and size, 4 bytes each, so byte 8 is the lowest byte of the
  // version number.
  bytes[8] = 2;
  WriteWholeFile("v2.bin", bytes);
  LogCapture log;
  CArchIO in("v2.bin", "rb");
  CArchINI back;
  EXPECT_FALSE(back.LoadBlock(&in));
  EXPECT_TRUE(in.error);
  // Refusing the version puts the file into its error state and leaves the object empty.
  EXPECT_EQ(back.GetNumLines(), 0);
  EXPECT_TRUE(log.Contains("INI block: unknown version 2"));
}

TEST_F(ArchINITest, RandomAndTruncatedFilesReadSafely) {
  ReportCapture reports;
  LogCapture log;
  const std::string alphabet = "[]=;, \t\n\rsectkeyCLR0123456789.-abYESNO";
  // The seed is fixed, so a failing round can be repeated. The alphabet favours brackets,
  // separators and the letters of the names looked up below.
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    std::string text(random() % 400, ' ');
    for (char& ch : text) ch = alphabet[random() % alphabet.size()];
    auto ini = Loaded(text);
    const Vector3 def{0, 0, 0};
    Vector3 v;
    char s[16];
    ini->ReadColor("sect", "CLR", 0);
    ini->ReadVector(&v, "sect", "key", &def);
    ini->ReadString("sect", "key", s, sizeof(s), "d");
    ini->ReadBool("s", "k", false);
    // Runs from one before the first line to one past the last, so both invalid ends are asked for
    // too.
    for (int i = 0; i <= ini->GetNumLines() + 1; ++i) ini->GetSectionName(i, s, sizeof(s));
    if (ini->GetNumLines() == 0) continue;
    {
      CArchIO out("fuzz.bin", "wb");
      ini->SaveBlock(&out);
    }
    // Every cut of the block either loads or stops with the file's error.
    const std::string bytes = ReadWholeFile("fuzz.bin");
    // Starts behind the 8-byte header and the 4-byte version. The step gives at most seven cuts
    // per block: for 100 bytes it is 15, which cuts at 12, 27, 42, 57, 72 and 87. A cut is shorter
    // than the block, so the load has to fail.
    for (size_t cut = 12; cut < bytes.size(); cut += 1 + bytes.size() / 7) {
      WriteWholeFile("cut.bin", bytes.substr(0, cut));
      CArchIO in("cut.bin", "rb");
      CArchINI back;
      EXPECT_FALSE(back.LoadBlock(&in));
    }
  }
}
