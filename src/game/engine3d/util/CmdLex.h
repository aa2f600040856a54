#pragma once
#include <cstdint>

// The current token of a command script with its converted value.
struct CMD_LEX_T {
  const char* texto;
  int tipo;        // a LexTokenClass
  int32_t entero;  // integer constants and single characters
  double real;     // floating-point constants
};

extern CMD_LEX_T cl;

// Reads the next token into cl and converts its value.
void cmd_lex_next();
bool cmd_lex_is_char(int c);
// 0 and the next token read when cl is that character; else the error
// "missing a %c character", a single-character token in its place skipped, -1.
int cmd_lex_expect_char(int c);
// An optionally signed number: 0 with the value stored (when dest is given)
// and the next token read; -1 after an error.
int cmd_lex_number(double* dest);
