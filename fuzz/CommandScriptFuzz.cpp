// Command scripts: the lexer (numbers, identifiers, strings and escapes,
// nested comments, the #inc directive with its loop check) and the command
// layer's value conversions and expectations on top of it.
//
// The lexer ends the program at its 21st error, as the game wants for its
// scripts. The input is therefore cut into pieces that cannot give more than
// half of that, each lexed as a file of its own; the other half is left for
// the expectation errors this target provokes. Includes reach only two files
// of the work folder, which include each other.

#include "FuzzTarget.h"

#include "game/engine3d/util/CmdLex.h"
#include "game/engine3d/util/Lex.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int kPieceErrorBudget = 10;

// The most errors lexing this character can cause.
int ErrorWeight(unsigned char c) {
  switch (c) {
  case '\\': return 2; // an octal escape can be too long and too large
  case '/':
  case '#':
  case '"':
  case '.':
  case 'e':
  case 'E': return 1;
  default: return c >= '0' && c <= '9' ? 1 : 0;
  }
}

// A directive could name any file of the machine; only names without a
// folder are let through.
bool IncludesStayInFolder(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.find('#') != std::string::npos && line.find_first_of("/\\") != std::string::npos) return false;
    start = end + 1;
  }
  return true;
}

void Silent(const char*) {}

void LexPiece(const std::string& piece, int escapes) {
  lex_open_text("fuzz.cmd", piece.data(), static_cast<int>(piece.size()), escapes);
  cl.tipo = CLEX_IDENT;
  cmd_lex_next();
  for (int step = 0; cl.tipo != CLEX_ERR; ++step) {
    if (lex_error_count() >= kPieceErrorBudget) {
      cmd_lex_next();
      continue;
    }
    switch (step % 3) {
    case 0:
      if (cmd_lex_number(nullptr) != 0 && cl.tipo != CLEX_ERR) cmd_lex_next();
      break;
    case 1: cmd_lex_expect_char(cl.tipo == CLEX_CHAR ? static_cast<int>(cl.entero) : ';'); break;
    default: cmd_lex_next(); break;
    }
  }
  lex_close_file(1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 14)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!IncludesStayInFolder(text)) return 0;
  FuzzWorkFolder folder;
  WriteFuzzFile("a.cmd", std::string("alpha = 1.5 /* a /* nested */ comment */ \"s\\tr\"\n#inc \"b.cmd\"\n"));
  WriteFuzzFile("b.cmd", std::string("beta 0x1F 017 'c'\n#inc \"a.cmd\"\n"));
  lex_set_output(Silent);
  lex_set_base_folder("here");
  const int escapes = size > 0 && (data[0] & 1);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    for (int weight = 1; end < text.size() && weight + ErrorWeight(text[end]) <= kPieceErrorBudget; ++end)
      weight += ErrorWeight(text[end]);
    if (end == start) ++end; // never: no character weighs more than the budget
    LexPiece(text.substr(start, end - start), escapes);
    start = end;
  }
  lex_set_output(nullptr);
  return 0;
}
