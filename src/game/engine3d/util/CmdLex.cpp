/*
 * Gives command parsers one token of lookahead, held in the global cl. cmd_lex_next takes a token
 * from the lexer and converts its text by class; the other functions test cl and move past what
 * they accept. So cmd_lex_next must run once before any of them is asked about a script's first
 * token.
 */
#include "game/engine3d/util/CmdLex.h"

#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/Lex.h"

#include <cstdint>
#include <cstdlib>

// Starts with a class other than CLEX_ERR, so that the first cmd_lex_next passes its check.
CMD_LEX_T cl = {"", CLEX_IDENT, 0, 0.0};

namespace {

// A whole integer text in the given base, from 0 to the largest 32-bit value.
bool ParseCmdInteger(const char* text, int base, int32_t* value) {
  char* end = nullptr;
  const long long parsed = std::strtoll(text, &end, base);
  // Parsing in 64 bits lets too large a value be seen and refused: 2147483648 fails here instead
  // of wrapping to a negative number.
  if (end == text || *end != 0 || parsed < 0 || parsed > INT32_MAX) return false;
  *value = static_cast<int32_t>(parsed);
  return true;
}

void ConvertCmdInteger() {
  const char* text = cl.texto;
  cl.entero = 0;
  const char* kind;
  bool valid;
  // The prefix picks the base: "0x1F" gives 31, "017" gives 15, and "089" is an error because 8 is
  // no octal digit.
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    kind = "hexadecimal";
    valid = text[2] != 0 && ParseCmdInteger(text + 2, 16, &cl.entero);
  } else if (text[0] == '0') {
    kind = "octal";
    valid = ParseCmdInteger(text, 8, &cl.entero);
  } else {
    kind = "integer";
    valid = ParseCmdInteger(text, 10, &cl.entero);
  }
  if (!valid) lex_message(LEX_ERROR, "Invalid %s constant: '%s'", kind, text);
}

void ConvertCmdReal() {
  char* end = nullptr;
  cl.real = std::strtod(cl.texto, &end);
  if (end == cl.texto) {
    cl.real = 0.0;
    lex_message(LEX_ERROR, "Invalid %s constant: '%s'", "floating point", cl.texto);
  }
}

} // namespace

void cmd_lex_next() {
  ENG_CHECK(cl.tipo != CLEX_ERR);
  cl.tipo = lex_next_token();
  cl.texto = lex_token_text();
  switch (cl.tipo) {
  case CLEX_ENTERO:
    ConvertCmdInteger();
    break;
  case CLEX_REAL:
    ConvertCmdReal();
    break;
  case CLEX_CHAR:
    cl.entero = static_cast<unsigned char>(cl.texto[0]);
    break;
  default:
    break;
  }
}

bool cmd_lex_is_char(int c) {
  return cl.tipo == CLEX_CHAR && cl.entero == c;
}

int cmd_lex_expect_char(int c) {
  if (cmd_lex_is_char(c)) {
    cmd_lex_next();
    return 0;
  }
  lex_message(LEX_ERROR, "missing a %c character", c);
  if (cl.tipo == CLEX_CHAR) cmd_lex_next();
  return -1;
}

int cmd_lex_number(double* dest) {
  bool negative = false;
  if (cmd_lex_is_char('-') || cmd_lex_is_char('+')) {
    // The sign is noted before cmd_lex_next overwrites cl. Only one sign is taken: in "--5" the
    // second "-" is a character token, so it ends in "Missing operand".
    negative = cmd_lex_is_char('-');
    cmd_lex_next();
  }
  if (cl.tipo == CLEX_ENTERO || cl.tipo == CLEX_REAL) {
    const double value = cl.tipo == CLEX_ENTERO ? static_cast<double>(cl.entero) : cl.real;
    cmd_lex_next();
    if (dest) *dest = negative ? -value : value;
    return 0;
  }
  if (cl.tipo == CLEX_CHAR || cl.tipo == CLEX_ERR) {
    lex_message(LEX_ERROR, "Missing operand");
  } else {
    lex_message(LEX_ERROR, "Invalid operand type");
  }
  return -1;
}
