// Command scripts: the lexer (numbers, identifiers, strings and escapes,
// nested comments, the #inc directive with its loop check, the error limit
// that cancels the rest of a file) and the command layer's value conversions
// and expectations on top of it. Includes reach only two files of the work
// folder, which include each other.

#include "FuzzTarget.h"

#include "game/engine3d/util/CmdLex.h"
#include "game/engine3d/util/Lex.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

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

void LexText(const std::string& text, int escapes) {
  lex_open_text("fuzz.cmd", text.data(), static_cast<int>(text.size()), escapes);
  cl.tipo = CLEX_IDENT;
  cmd_lex_next();
  for (int step = 0; cl.tipo != CLEX_ERR; ++step) {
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
  LexText(text, size > 0 && (data[0] & 1));
  lex_set_output(nullptr);
  return 0;
}
