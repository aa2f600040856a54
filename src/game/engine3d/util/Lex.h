#pragma once
#include <cstdarg>

// The lexer of the engine's command scripts: a stack of open files joined by
// the directive  #inc "file" , tokens of five classes, nested comments, line
// counting, messages with file and line, and limits of 20 errors and 100
// warnings (the next one ends the program). One lexer per process.
constexpr int MAX_ULT_CLEX = 1024;

enum LexTokenClass {
  CLEX_ERR = -1,   // end of input
  CLEX_IDENT = 0,  // identifier
  CLEX_ENTERO = 1, // integer constant, as written ("0x" included)
  CLEX_REAL = 2,   // floating-point constant, as written
  CLEX_CADENA = 3, // string constant, quotes removed and escapes applied
  CLEX_CHAR = 4,   // any other single character
};

enum LexMessageKind {
  LEX_ERROR = 0,
  LEX_WARNING = 1,
  LEX_INFO = 2,
};

using LexOutput = void (*)(const char* text);

// Every printed text goes to the output, one call per text (stderr when none).
void lex_set_output(LexOutput output);
// Files are looked up beside the including file first, then in this folder.
void lex_set_base_folder(const char* path);
// 0 with the file pushed (and, when it is the first, the counts reset);
// -1 after an error message when it cannot be opened.
int lex_open_file(const char* name, int escapes);
// As lex_open_file for a text already in memory; `name` is used in messages.
int lex_open_text(const char* name, const char* text, int length, int escapes);
int lex_next_token();
// Mode 0 silent, 1 summary when anything was reported, 2 summary always.
void lex_close_file(int mode);
void lex_message(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
void lex_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void lex_print_v(const char* format, va_list args);
void lex_summary();

// The last token's text and length.
const char* lex_token_text();
int lex_token_length();
int lex_error_count();
int lex_warning_count();
// The current file's line, or 0 when none is open.
int lex_current_line();
