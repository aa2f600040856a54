// The line reader and the M3D tokens of both forms.
#include "game/engine3d/model/M3DTokens.h"
#include "game/engine3d/util/LeeDatos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tokens over `bytes` in one form; the error text of a failed read.
struct Tokens {
  Tokens(const std::string& bytes, bool binary, bool labels) : tok(in) {
    // The size is passed along because binary input may contain zero bytes, which would end a C
    // string early.
    in.PushBytes("test.m3d", bytes.data(), static_cast<int>(bytes.size()), binary);
    tok.binary = binary;
    tok.labels = labels;
  }
  // Runs one read and returns the error's text, or an empty string when the read succeeds. Other
  // exceptions are not caught here and fail the test.
  template <class Read>
  std::string ErrorOf(Read read) {
    try {
      read(tok);
    } catch (const LeeDatosError& e) {
      return e.text;
    }
    return "";
  }
  // Must stay declared before tok: members are built in this order, and tok is constructed from
  // `in`.
  LeeDatos in;
  M3DTokens tok;
};

// The values sit at the edges of the encoding: 63 and -64 fit in one byte, 64 already takes two,
// and the largest int takes five.
TEST(M3DTokens, CompactIntegersDecode) {
  const struct {
    std::string bytes;
    int value;
  } cases[] = {{"\x05", 5},  {"\x40", -1},  {"\xA4\x01", 100}, {"\xE3\x01", -100}, {"\x3F", 63},
               {"\x7F", -64}, {"\x80\x01", 64}, {"\xBF\xFF\xFF\xFF\x0F", 2147483647}};
  for (const auto& c : cases) {
    Tokens t(c.bytes, true, false);
    EXPECT_EQ(t.tok.Int(nullptr), c.value) << c.value;
  }
}

TEST(M3DTokens, DamagedBinaryTokensAreErrors) {
  // The fifth byte decides between two errors. 0F is accepted in the test above, 1F makes the
  // number too large, and 3F sets bits past the 32nd. The infinite float gives its length of 4,
  // since the literal starts with a zero byte and would otherwise make an empty string.
  const struct {
    const char* name;
    std::string bytes;
    bool isFloat;
    std::string error;
  } cases[] = {
      {"six bytes", "\xBF\x80\x80\x80\x80\x01", false, "m\xE1s de 5 bytes"},
      {"over 32 bits", "\xBF\xFF\xFF\xFF\x1F", false, "n\xFAmero entero no v\xE1lido"},
      {"bits past 32", "\xBF\xFF\xFF\xFF\x3F", false, "m\xE1s de 32 bits"},
      {"cut integer", "\xA4", false, "EOF no esperado"},
      {"cut float", "\x01\x02", true, "EOF no esperado"},
      {"infinite float", std::string("\x00\x00\x80\x7F", 4), true, "real no v\xE1lido"},
  };
  for (const auto& c : cases) {
    Tokens t(c.bytes, true, false);
    const std::string error = t.ErrorOf([&](M3DTokens& k) { c.isFloat ? k.Float(nullptr) : k.Int(nullptr); });
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

TEST(M3DTokens, TextLinesSkipCommentsAndKeepTheValue) {
  Tokens t("# a comment line\n\n   \t# indented comment\nVersion: 14   # the version\n  Nombre:\t\"a b\" tail\n", false, true);
  EXPECT_EQ(t.tok.Int("Version:"), 14);
  char name[16];
  // With the last argument true, the value is what stands between the quotes, so the blank inside
  // is kept and "tail" is ignored.
  EXPECT_STREQ(t.tok.String("Nombre:", name, sizeof name, true), "a b");
  // Skipped comments and empty lines still count, so error positions match what an editor shows.
  EXPECT_EQ(t.in.Where(), 5);
}

TEST(M3DTokens, BoolsKeepTheirLabelAndOnlyTakeSiOrNo) {
  // The file is read without labels, so 14 stands alone on its line, yet the bools on either side
  // still carry theirs.
  Tokens t("Oculto: SI\n14\nExportado: no\n", false, false);
  EXPECT_TRUE(t.tok.Bool("Oculto:"));
  EXPECT_EQ(t.tok.Int("Version:"), 14);
  EXPECT_FALSE(t.tok.Bool("Exportado:"));
  Tokens bad("Oculto: yes\n", false, true);
  EXPECT_EQ(bad.ErrorOf([](M3DTokens& k) { k.Bool("Oculto:"); }), "error: test.m3d(1): dato \"bool\" no v\xE1lido: yes");
  Tokens binary("\x02", true, false);
  EXPECT_NE(binary.ErrorOf([](M3DTokens& k) { k.Bool("Oculto:"); }).find("dato \"bool\" no v\xE1lido: 2"),
            std::string::npos);
}

TEST(M3DTokens, WrongTokensNameTheFileLineAndWhatWasFound) {
  // A label must be followed by a blank, so "Version:14" is refused. A number too large for an int
  // is an error and does not wrap around. At the end of the file the last line read is named, here
  // 2.
  const struct {
    const char* text;
    std::string error;
  } cases[] = {
      {"Versio: 14\n", "error: test.m3d(1): \nesperado: 'Version:'\nencontrado: 'Versio: 14'"},
      {"Version:14\n", "error: test.m3d(1): \nesperado: 'Version:'\nencontrado: 'Version:14'"},
      {"Version: catorce\n", "error: test.m3d(1): n\xFAmero entero no v\xE1lido: catorce"},
      {"\n# only comments\n", "error: test.m3d(2): EOF no esperado"},
      {"Version: 99999999999\n", "error: test.m3d(1): n\xFAmero entero no v\xE1lido: 99999999999"},
  };
  for (const auto& c : cases) {
    Tokens t(c.text, false, true);
    EXPECT_EQ(t.ErrorOf([](M3DTokens& k) { k.Int("Version:"); }), c.error) << c.text;
  }
  Tokens nan("Shine: nan\n", false, true);
  EXPECT_NE(nan.ErrorOf([](M3DTokens& k) { k.Float("Shine:"); }).find("real no v\xE1lido"), std::string::npos);
  Tokens open("Nombre: \"never closed\n", false, true);
  char name[32];
  EXPECT_NE(open.ErrorOf([&](M3DTokens& k) { k.String("Nombre:", name, sizeof name, true); }).find("sin cerrar"),
            std::string::npos);
}

TEST(M3DTokens, StringsStayInsideTheirBuffers) {
  char small[4];
  Tokens text("Nombre: \"abcdefgh\"\n", false, true);
  // Text is cut to fit: three characters and the terminator in four bytes. A binary string that
  // does not fit is an error instead.
  EXPECT_STREQ(text.tok.String("Nombre:", small, sizeof small, true), "abc");
  // The length byte is a literal of its own, because the letters a to f after \x08 would be taken
  // as more hex digits.
  Tokens binary(std::string("\x08") + "abcdefgh", true, false);
  EXPECT_NE(binary.ErrorOf([&](M3DTokens& k) { k.String(nullptr, small, sizeof small, false); }).find("8 bytes"),
            std::string::npos);
  // Text lines are read in pieces of 1023 bytes; nothing runs past the line.
  Tokens longLine("Nombre: " + std::string(3000, 'x') + "\n", false, true);
  // The label and its blank take 8 of the 1023 bytes, which leaves 1015 for the value.
  EXPECT_EQ(std::string(longLine.tok.String("Nombre:", nullptr, 0, false)), std::string(1015, 'x'));
}

TEST(M3DTokens, BinaryLabelsAndIndexes) {
  // A binary label has its length in front, 8 for "Version:", and the value follows. The index 3
  // has no label, and the last label is there to be refused.
  Tokens t(std::string("\x08Version:\x0E") + "\x03" + "\x08Version:\x05", true, true);
  EXPECT_EQ(t.tok.Int("Version:"), 14);
  t.tok.Index(3);
  EXPECT_NE(t.ErrorOf([](M3DTokens& k) { k.Int("Formato:"); }).find("esperado: 'Formato:'"), std::string::npos);
  Tokens index("7: 1 2 3\n", false, true);
  EXPECT_EQ(index.ErrorOf([](M3DTokens& k) { k.Index(6); }), "Indice no v\xE1lido: 7 != 6\n'test.m3d'");
}

TEST(M3DTokens, VectorsAndRotationsExchangeYAndZ) {
  Tokens t("P: 1 2 3\nR: 0 0 1 3.14159265\n", false, true);
  const Vector3 p = t.tok.Vector("P:", true);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 3);
  EXPECT_EQ(p.z, 2);
  const Quaternion q = t.tok.Rotation("R:", true);
  // Half a turn about the file's Z gives y = -1, not 1: exchanging two axes mirrors space and so
  // reverses the sense of the rotation.
  EXPECT_NEAR(q.x, 0, 1e-6);
  EXPECT_NEAR(q.y, -1, 1e-6);
  EXPECT_NEAR(q.z, 0, 1e-6);
  EXPECT_NEAR(q.w, 0, 1e-6);
}

TEST(M3DTokens, TablesFillEveryFrame) {
  std::string text = "Animacion: PosX\nTabla: 1\n45";
  for (int i = 0; i < 45; ++i) {
    // Breaks the line before values 19 and 39, so the run of 45 has to be read across three lines.
    text += i % 20 == 19 ? '\n' : ' ';
    text += std::to_string(i);
  }
  // A negative count stands for one value repeated, so -45 fills all 45 frames with 2.5. The
  // return value tells this table from the one before it.
  text += "\nAnimacion: PosY\nTabla: 1\n-45 2.5\n";
  Tokens t(text, false, true);
  std::vector<float> values;
  EXPECT_FALSE(t.tok.TableFloat("PosX", 45, values));
  for (int i = 0; i < 45; ++i) EXPECT_EQ(values[i], static_cast<float>(i));
  EXPECT_TRUE(t.tok.TableFloat("PosY", 45, values));
  EXPECT_EQ(values[44], 2.5f);

  // A run past the last frame, another table's name and another kind stop.
  for (const char* bad : {"Animacion: LuzR\nTabla: 1\n3 1 2\n", "Animacion: LuzG\nTabla: 1\n2 1 2\n",
                          "Animacion: LuzR\nTabla: 2\n2 1 2\n", "Animacion: LuzR\nTabla: 1\n-2147483648 1\n"}) {
    // The last case has a count of -2147483648, which has no positive counterpart in an int, so it
    // must be refused before it is negated.
    Tokens b(bad, false, true);
    std::vector<int> ints;
    EXPECT_FALSE(b.ErrorOf([&](M3DTokens& k) { k.TableInt("LuzR", 2, ints); }).empty()) << bad;
  }
}

TEST(M3DTokens, PushedFilesGiveTheCursorBack) {
  LeeDatos in;
  const std::string first = "uno dos\n", second = "tres\n";
  in.PushBytes("a", first.data(), static_cast<int>(first.size()), false);
  ASSERT_EQ(in.NextLine(), 0);
  // Moves the cursor past "uno " to the middle of the line, so that Pop has to restore the
  // position within the line and not just the file.
  in.cad += 4;
  in.PushBytes("b", second.data(), static_cast<int>(second.size()), false);
  ASSERT_EQ(in.NextLine(), 0);
  EXPECT_STREQ(in.cad, "tres");
  EXPECT_EQ(in.NextLine(), -1);
  in.Pop();
  EXPECT_STREQ(in.cad, "dos");
  EXPECT_STREQ(in.Name(), "a");
}

} // namespace
