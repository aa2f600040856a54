/*
 * Feeds short texts to a lexer that keeps its state process-wide: one output callback, one error
 * count and one current token, cl. Tests read either plainly through lex_next_token or through the
 * cmd_lex layer, which fills cl with converted values. Each text is opened, read until CLEX_ERR
 * and closed; the error count stays readable after the close and starts again at the next open.
 * What the lexer reports is gathered in one string, which the tests search for messages.
 */
#include "support/TempDir.h"

#include "game/engine3d/util/CmdLex.h"
#include "game/engine3d/util/Lex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// The output callback captures nothing, so the text it gathers needs static storage. It outlives
// each fixture, hence the clearing in SetUp.
std::string& Printed() {
  static std::string printed;
  return printed;
}

struct Token {
  int tipo;
  std::string text;
  int line;
};

// The lexer over an in-memory text, its output kept.
class LexTest : public ::testing::Test {
protected:
  void SetUp() override {
    Printed().clear();
    lex_set_output([](const char* text) { Printed() += text; });
  }
  void TearDown() override { lex_set_output(nullptr); }

  static void Open(const std::string& text, bool escapes = false) {
    lex_open_text("test.txt", text.data(), static_cast<int>(text.size()), escapes);
    // cl keeps the type of the last token of the previous text. Left at CLEX_ERR, it would end
    // loops that test cl.tipo before their first read, and the test would check nothing.
    cl.tipo = CLEX_IDENT;
  }
  // Every token of the text up to its end; the file is closed after.
  static std::vector<Token> All(const std::string& text, bool escapes = false) {
    Open(text, escapes);
    std::vector<Token> tokens;
    // Text and line are taken right after each read, the text as a copy, so the list does not
    // depend on the lexer's storage after the next read or the close.
    for (int tipo; (tipo = lex_next_token()) != CLEX_ERR;) tokens.push_back({tipo, lex_token_text(), lex_current_line()});
    lex_close_file(0);
    return tokens;
  }
  static bool PrintedHas(const std::string& part) { return Printed().find(part) != std::string::npos; }
};

} // namespace

TEST_F(LexTest, TokenClassesAndTheirTexts) {
  // A # or a byte above 0x7F inside a word stays part of the identifier, and a string's text comes
  // without its quotes. The blank after \xE9 also ends the C++ hex escape.
  const std::vector<Token> tokens = All("abc _x1 a#b\xE9 12 0x1f 017 5. .5 1e5 2.5E-3 \"s t\" + ; ident");
  const std::vector<std::pair<int, std::string>> expected = {
      {CLEX_IDENT, "abc"}, {CLEX_IDENT, "_x1"},   {CLEX_IDENT, "a#b\xE9"}, {CLEX_ENTERO, "12"},
      {CLEX_ENTERO, "0x1f"}, {CLEX_ENTERO, "017"}, {CLEX_REAL, "5."},     {CLEX_REAL, ".5"},
      {CLEX_REAL, "1e5"},  {CLEX_REAL, "2.5E-3"}, {CLEX_CADENA, "s t"},   {CLEX_CHAR, "+"},
      {CLEX_CHAR, ";"},    {CLEX_IDENT, "ident"}, // the end of the text ends it
  };
  // Must stop the test on a mismatch, because the loop below indexes expected by the number of
  // tokens read.
  ASSERT_EQ(tokens.size(), expected.size());
  for (size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(tokens[i].tipo, expected[i].first) << i;
    EXPECT_EQ(tokens[i].text, expected[i].second) << i;
  }
  EXPECT_EQ(lex_error_count(), 0);
}

TEST_F(LexTest, NumberValuesOfTheCommandLayer) {
  Open("0x1f 017 5. .5 1e5 42 x");
  const double reals[] = {5.0, 0.5, 100000.0};
  cmd_lex_next();
  // 0x1f is 1*16 + 15 = 31; the 017 that follows is octal, 1*8 + 7 = 15.
  EXPECT_EQ(cl.entero, 31);
  cmd_lex_next();
  EXPECT_EQ(cl.entero, 15);
  for (double real : reals) {
    cmd_lex_next();
    EXPECT_EQ(cl.tipo, CLEX_REAL);
    EXPECT_DOUBLE_EQ(cl.real, real);
  }
  cmd_lex_next();
  EXPECT_EQ(cl.entero, 42);
  // The first of these two calls reads x, the second meets the end of the text.
  cmd_lex_next();
  cmd_lex_next();
  EXPECT_EQ(cl.tipo, CLEX_ERR);
  lex_close_file(0);
  EXPECT_EQ(lex_error_count(), 0);
}

TEST_F(LexTest, BadConstantsAreReported) {
  // Each text holds one mistake and must give exactly one error, so going on after it may not
  // raise a second. 0x80000000 is one past the largest signed 32-bit value, 9 is no octal digit,
  // and the blank in "# inc" leaves the directive's name empty.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"1e+", "Invalid floating point constant: '1e+'"},
      {"019", "Invalid octal constant: '019'"},
      {"0x80000000", "Invalid hexadecimal constant: '0x80000000'"},
      {"99999999999", "Invalid integer constant: '99999999999'"},
      {"\"abc", "Unterminated string constant"},
      {"/* never closed", "Unexpected end of file in comment started on line 1"},
      {"# inc", "Unknown '' directive"},
      {"#include \"a\"", "Unknown 'include' directive"},
      {"#inc missing", "Invalid 'inc' directive"},
      {"a / b", "Unexpected character '/'"},
  };
  for (const Case& c : cases) {
    // Without this a message left from an earlier case could satisfy the search below.
    Printed().clear();
    Open(c.text);
    while (cl.tipo != CLEX_ERR) cmd_lex_next();
    EXPECT_EQ(lex_error_count(), 1) << c.text;
    EXPECT_TRUE(PrintedHas(std::string("\ntest.txt (1): Error: ") + c.message)) << Printed();
    lex_close_file(0);
  }
}

TEST_F(LexTest, LineEndsCommentsAndDirectivePositions) {
  std::vector<Token> tokens = All("a\r\rb\n\rc\r\nd\ne");
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[1].line, 3); // CR CR: two line ends
  EXPECT_EQ(tokens[2].line, 4); // LF CR: one
  EXPECT_EQ(tokens[3].line, 5);
  EXPECT_EQ(tokens[4].line, 6);

  tokens = All("/* one /* two */ still */ first // rest\nsecond");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].text, "first");
  EXPECT_EQ(tokens[1].line, 2);

  tokens = All("x # y\n  #inc\n");
  // Only a lower bound, since what the second line yields is not checked here.
  ASSERT_GE(tokens.size(), 2u);
  EXPECT_EQ(tokens[1].tipo, CLEX_CHAR); // "#" after a token is a character
  EXPECT_EQ(tokens[1].text, "#");
}

TEST_F(LexTest, StringEscapes) {
  // The texts are C++ literals, so \\101 reaches the lexer as \101, octal for 65, 'A'. Digits past
  // the limit stay as characters and cost one error: \x414 gives 'A' and "4", \01011 gives 'A' and
  // "1". \777 is 511, too large for a byte, and comes out as 0xFF. With escapes off the backslash
  // is kept.
  struct Case {
    const char* text;
    bool escapes;
    std::string value;
    int errors;
  } cases[] = {
      {"\"\\101\"", true, "A", 0},
      {"\"\\x41\"", true, "A", 0},
      {"\"\\x414\"", true, "A4", 1},
      {"\"\\x\"", true, "x", 0},
      {"\"\\n\\t\\\"\\\\\"", true, "\n\t\"\\", 0},
      {"\"\\01011\"", true, "A1", 1},
      {"\"\\777\"", true, "\xFF", 1},
      {"\"\\101\"", false, "\\101", 0},
  };
  for (const Case& c : cases) {
    Open(c.text, c.escapes);
    EXPECT_EQ(lex_next_token(), CLEX_CADENA) << c.text;
    // Built from pointer and length, so the length the lexer reports is checked along with the
    // bytes.
    EXPECT_EQ(std::string(lex_token_text(), static_cast<size_t>(lex_token_length())), c.value) << c.text;
    EXPECT_EQ(lex_error_count(), c.errors) << c.text;
    if (c.errors) {
      EXPECT_TRUE(PrintedHas("constant too large")) << c.text;
    }
    lex_close_file(0);
  }
  // An unterminated string ends at the line end, which is read as a line end.
  std::vector<Token> tokens = All("\"abc\nnext");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].text, "abc");
  EXPECT_EQ(tokens[1].text, "next");
  EXPECT_EQ(tokens[1].line, 2);
}

TEST_F(LexTest, IncludesResolveBesideTheIncluderAndCountTheirLines) {
  ScopedTempDir dir;
  // The directive says Sub\Part.TXT while the disk has sub/part.txt, so the lookup has to bridge
  // both the separator and the letter case. The word after the closing quote yields no token.
  WriteWholeFile(dir.File("main.txt"), "one\n#inc \"Sub\\Part.TXT\" trailing\ntwo\n#inc \"nofile.txt\"\nthree\n");
  std::filesystem::create_directories(dir.File("sub"));
  WriteWholeFile(dir.File("sub/part.txt"), "inner1\ninner2\n");
  // Given the path of a file; its folder is where the bare name main.txt is then found.
  lex_set_base_folder(dir.File("main.txt").c_str());
  ASSERT_EQ(lex_open_file("main.txt", 0), 0);
  cl.tipo = CLEX_IDENT;
  std::vector<std::string> texts;
  for (cmd_lex_next(); cl.tipo != CLEX_ERR; cmd_lex_next()) texts.push_back(cl.texto);
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "inner1", "inner2", "two", "three"}));
  EXPECT_EQ(lex_error_count(), 1);
  EXPECT_TRUE(PrintedHas("\nmain.txt (4): Error: File not found (nofile.txt)")) << Printed();
  Printed().clear();
  lex_close_file(2);
  // The empty line after the last line end counts: five written lines make 6, and the two of the
  // included file make 3.
  EXPECT_EQ(Printed(), "\nmain.txt: 6 lines, 3 included, 1 error, 0 warnings");
  EXPECT_EQ(lex_error_count(), 1); // readable after the last close

  // A file that includes itself is refused instead of read forever.
  WriteWholeFile(dir.File("loop.txt"), "a\n#inc \"loop.txt\"\nb\n");
  ASSERT_EQ(lex_open_file("loop.txt", 0), 0);
  cl.tipo = CLEX_IDENT;
  texts.clear();
  for (cmd_lex_next(); cl.tipo != CLEX_ERR; cmd_lex_next()) texts.push_back(cl.texto);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b"}));
  // One and not two: the error of main.txt was dropped when this file was opened.
  EXPECT_EQ(lex_error_count(), 1);
  lex_close_file(0);
  EXPECT_EQ(lex_open_file("absent.txt", 0), -1);
}

TEST_F(LexTest, OperandReaders) {
  Open("-3.5 +2 7 ) , x \"s\" ;");
  double value = 0;
  cmd_lex_next();
  // A reader starts at the current token, takes sign and number together and leaves the token
  // after them current. That is why no cmd_lex_next stands between the three numbers; the null
  // pointer skips the 7 without storing it.
  EXPECT_EQ(cmd_lex_number(&value), 0);
  EXPECT_DOUBLE_EQ(value, -3.5);
  EXPECT_EQ(cmd_lex_number(&value), 0);
  EXPECT_DOUBLE_EQ(value, 2.0);
  EXPECT_EQ(cmd_lex_number(nullptr), 0);
  // ")" where a comma belongs: reported, skipped, and the comma becomes current.
  EXPECT_EQ(cmd_lex_expect_char(','), -1);
  EXPECT_TRUE(PrintedHas("missing a , character"));
  EXPECT_TRUE(cmd_lex_is_char(','));
  EXPECT_EQ(cmd_lex_expect_char(','), 0);
  EXPECT_EQ(cmd_lex_number(&value), -1);
  EXPECT_TRUE(PrintedHas("Invalid operand type"));
  // A refused operand is not consumed, so the test has to step over x itself.
  EXPECT_EQ(cl.tipo, CLEX_IDENT);
  cmd_lex_next();
  EXPECT_EQ(cmd_lex_number(&value), -1);
  cmd_lex_next();
  EXPECT_EQ(cmd_lex_number(&value), -1);
  EXPECT_TRUE(PrintedHas("Missing operand"));
  lex_close_file(0);
}

// Past twenty errors the analysis is cancelled: the rest of the file is not
// read, later messages are not counted, and the program goes on.
TEST_F(LexTest, TheTwentyFirstErrorCancelsTheRestOfTheFile) {
  std::string text;
  // A lone quote opens a string that its line end cuts off, so each of the 21 lines is one error;
  // twenty are counted and the next one cancels.
  for (int i = 0; i < 21; ++i) text += "\"\n";
  Open(text + "after");
  std::vector<std::string> tokens;
  while (lex_next_token() != CLEX_ERR) tokens.push_back(lex_token_text());
  // Reading on after the end keeps giving CLEX_ERR.
  EXPECT_EQ(lex_next_token(), CLEX_ERR);
  EXPECT_EQ(lex_error_count(), 20);
  EXPECT_TRUE(PrintedHas("Too many errors: analysis cancelled"));
  EXPECT_TRUE(tokens.empty() || tokens.back() != "after");
  lex_message(LEX_ERROR, "said after the end");
  EXPECT_EQ(lex_error_count(), 20);
  EXPECT_FALSE(PrintedHas("said after the end"));
  lex_close_file(0);
  // The next file starts afresh.
  EXPECT_EQ(All("one two").size(), 2u);
  EXPECT_EQ(lex_error_count(), 0);
}

TEST_F(LexTest, RandomAndTruncatedTextsNeverReadOutside) {
  const std::string alphabet = "ab_1090xX.eE+-\"\\#inc /*\n\r\t;,()";
  // The fixed seed and the plain remainders, instead of a library distribution, give the same
  // texts on every platform, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 31, ' ');
    for (char& ch : text) ch = alphabet[random() % alphabet.size()];
    Open(text, round % 2 == 0);
    // The caps of 5 errors and 100 tokens end a round even if the lexer stops advancing. Apart
    // from the length check, a stray read has to show itself as a crash or through a memory
    // checker.
    int tokens = 0;
    while (cl.tipo != CLEX_ERR && lex_error_count() < 5 && tokens++ < 100) cmd_lex_next();
    EXPECT_LE(lex_token_length(), MAX_ULT_CLEX - 1);
    lex_close_file(0);
  }
}
