/*
 * Splits text into tokens: lex_next_token returns the class of the next one and leaves its
 * characters in lexToken. All state is shared by the whole module, so one analysis runs at a time:
 * `lex` is the innermost open file, linked to the files that include it, and lexChar is the
 * character already read but not yet used. An "inc" directive pushes a file, and the end of that
 * file pops it and resumes the including one. Problems go through lex_message, which counts them
 * and can cancel the analysis. A file or text must be opened before tokens are asked for.
 */
#include "game/engine3d/util/Lex.h"

#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/ErrorReporter.h"
#include "game/global/Memory.h"
#include "platform/Paths.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr int kMaxErrors = 20;
constexpr int kMaxWarnings = 100;
// Deeper nesting than this is taken for an include loop.
constexpr int kMaxIncludeDepth = 32;

// One open input, which owns its name, path and text until lex_close_file frees them. `savedChar`
// keeps the unused current character while an included file is being read, and `included` adds up
// the lines of the included files already closed.
struct LexFile {
  char* name;
  char* fullPath;
  char* text; // the whole file, read at opening
  long size;
  long pos;
  int line;
  int tokensOnLine;
  int included;
  int savedChar;
  LexFile* parent;
  bool escapes;
  bool cancelled; // the error or warning limit was passed
};

LexFile* lex = nullptr;
// The current character as 0 to 255, or -1 at the end of the input. `pos` already points behind
// it, which is why lex_peek reads at `pos` without moving.
int lexChar = -1;
char lexToken[MAX_ULT_CLEX];
int lex_tam_ult_clex = 0;
int lexErrors = 0;
int lexWarnings = 0;
char lexBaseFolder[MAX_RUTA] = "";
LexOutput lexOutput = nullptr;

void lex_getc() {
  // The cast keeps a byte of 255 from turning into -1 and passing for the end of the file.
  lexChar = lex->pos < lex->size ? static_cast<unsigned char>(lex->text[lex->pos++]) : -1;
}

// The character after the current one, left unread.
int lex_peek() {
  return lex->pos < lex->size ? static_cast<unsigned char>(lex->text[lex->pos]) : -1;
}

void ClearLexToken() {
  lex_tam_ult_clex = 0;
  lexToken[0] = 0;
}

// Takes a character into the token; a token keeps at most 1023 of them.
void TakeLexChar(int ch) {
  ENG_CHECK(ch >= 0 && ch <= 255);
  // Extra characters are dropped without a message, but TakeLexCurrent still advances, so a long
  // token is consumed whole.
  if (lex_tam_ult_clex >= MAX_ULT_CLEX - 1) return;
  lexToken[lex_tam_ult_clex++] = static_cast<char>(ch);
  lexToken[lex_tam_ult_clex] = 0;
}

void TakeLexCurrent() {
  TakeLexChar(lexChar);
  lex_getc();
}

bool IsLexDigit(int ch) {
  return ch >= '0' && ch <= '9';
}

bool IsLexLetter(int ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

bool ES_PRIM_LETRA_IDENT(int ch) {
  return IsLexLetter(ch) || ch == '_';
}

// "#" and bytes from 128 up can continue an identifier but not start one: "C#4" is a single
// identifier.
bool IsLexIdentBody(int ch) {
  return IsLexLetter(ch) || IsLexDigit(ch) || ch == '_' || ch == '#' || (ch >= 128 && ch <= 255);
}

bool IsLexHexDigit(int ch) {
  return ch >= 0 && ch <= 255 && std::isxdigit(ch);
}

bool IsLexLineEnd(int ch) {
  return ch == '\n' || ch == '\r';
}

// Takes "\r\n" or "\n\r" as one line end, while "\n\n" counts as two. Resetting tokensOnLine is
// what allows a directive on the new line.
void lex_new_line() {
  const int first = lexChar;
  lex_getc();
  if ((first == '\n' && lexChar == '\r') || (first == '\r' && lexChar == '\n')) lex_getc();
  ++lex->line;
  lex->tokensOnLine = 0;
}

void SkipRestOfLexLine() {
  while (lexChar != -1 && !IsLexLineEnd(lexChar)) lex_getc();
}

void lex_skip_comment() {
  const int startLine = lex->line;
  int depth = 1;
  lex_getc(); // the "*" of the opening
  while (depth > 0) {
    if (lexChar == -1) {
      lex_message(LEX_ERROR, "Unexpected end of file in comment started on line %d", startLine);
      return;
    }
    if (IsLexLineEnd(lexChar)) {
      lex_new_line();
    } else if (lexChar == '/' && lex_peek() == '*') {
      lex_getc();
      lex_getc();
      ++depth;
    } else if (lexChar == '*' && lex_peek() == '/') {
      lex_getc();
      lex_getc();
      --depth;
    } else {
      lex_getc();
    }
  }
}

// Keeps the number as written and leaves its conversion to the caller. "0x1F" and "12" are
// integers; "1.", ".5" and "1e5" are reals. A sign is not part of the number and arrives as a
// separate character token.
int lex_read_number() {
  bool real = false;
  if (lexChar == '0' && (lex_peek() == 'x' || lex_peek() == 'X')) {
    TakeLexCurrent();
    TakeLexCurrent();
    while (IsLexHexDigit(lexChar)) TakeLexCurrent();
    return CLEX_ENTERO;
  }
  while (IsLexDigit(lexChar)) TakeLexCurrent();
  if (lexChar == '.') {
    real = true;
    TakeLexCurrent();
    while (IsLexDigit(lexChar)) TakeLexCurrent();
  }
  if (lexChar == 'e' || lexChar == 'E') {
    real = true;
    TakeLexCurrent();
    if (lexChar == '+' || lexChar == '-') TakeLexCurrent();
    // The token is still returned as a real after this message, so callers that convert the text
    // can meet "1e".
    if (!IsLexDigit(lexChar)) lex_message(LEX_ERROR, "Invalid floating point constant: '%s'", lexToken);
    while (IsLexDigit(lexChar)) TakeLexCurrent();
  }
  return real ? CLEX_REAL : CLEX_ENTERO;
}

void lex_read_ident() {
  ENG_CHECK(ES_PRIM_LETRA_IDENT(lexChar));
  TakeLexCurrent();
  while (IsLexIdentBody(lexChar)) TakeLexCurrent();
}

// Takes up to four digits: "\101" gives 65, and "\777" is 511, which is reported and limited to
// 255. A fifth octal digit is reported too, then stays in the input as an ordinary character of
// the string.
int LexOctalEscape() {
  int value = 0;
  int digits = 0;
  while (digits < 4 && lexChar >= '0' && lexChar <= '7') {
    value = value * 8 + (lexChar - '0');
    ++digits;
    lex_getc();
  }
  if (lexChar >= '0' && lexChar <= '7') lex_message(LEX_ERROR, "Octal constant too large");
  if (value > 255) {
    lex_message(LEX_ERROR, "Octal constant too large");
    value = 255;
  }
  return value;
}

int LexHexEscape() {
  int value = 0;
  int digits = 0;
  while (digits < 2 && IsLexHexDigit(lexChar)) {
    value = value * 16 + (IsLexDigit(lexChar) ? lexChar - '0' : (std::tolower(lexChar) - 'a' + 10));
    ++digits;
    lex_getc();
  }
  // "\x" without a digit stands for the letter x. With digits, "\x41" gives 4 * 16 + 1 = 65, and a
  // third hex digit is left in the string after the error.
  if (digits == 0) return 'x';
  if (IsLexHexDigit(lexChar)) lex_message(LEX_ERROR, "Hexadecimal constant too large");
  return value;
}

// The character an escape stands for, with the current character on the
// character after the backslash; -1 at the end of the file.
int ReadLexEscape() {
  if (lexChar == -1) return -1;
  if (lexChar >= '0' && lexChar <= '7') return LexOctalEscape();
  const int ch = lexChar;
  lex_getc();
  switch (ch) {
  case 'a':
    return 7;
  case 'b':
    return 8;
  case 'f':
    return 12;
  case 'n':
    return 10;
  case 'r':
    return 13;
  case 't':
    return 9;
  case 'v':
    return 11;
  case 'x':
    return LexHexEscape();
  // Other characters stand for themselves, which is how an escaped quote or backslash gets into a
  // string.
  default:
    return ch;
  }
}

// Leaves the quotes out of the token. A line end is not consumed here, so lex_next_token can count
// it; the unterminated string still comes back as a token.
void lex_read_string() {
  lex_getc(); // the opening quote
  for (;;) {
    if (lexChar == -1 || IsLexLineEnd(lexChar)) {
      lex_message(LEX_ERROR, "Unterminated string constant");
      return;
    }
    if (lexChar == '"') {
      lex_getc();
      return;
    }
    // Without escapes a backslash is an ordinary character, and a quote right after it ends the
    // string.
    if (lexChar == '\\' && lex->escapes) {
      lex_getc();
      const int ch = ReadLexEscape();
      if (ch == -1) continue; // the end of the file ends the string above
      TakeLexChar(ch);
      continue;
    }
    TakeLexCurrent();
  }
}

// The depth is the full number of open files only when the result is false; on a match the walk
// stops early.
bool LexIncludeLoops(const char* fullPath, int* depth) {
  *depth = 0;
  for (const LexFile* f = lex; f; f = f->parent) {
    ++*depth;
    if (std::strcmp(f->fullPath, fullPath) == 0) return true;
  }
  return false;
}

void lex_directive() {
  ENG_CHECK(lexChar == '#');
  lex_getc();
  if (ES_PRIM_LETRA_IDENT(lexChar)) lex_read_ident();
  while (lexChar == ' ' || lexChar == '\t') lex_getc();
  if (std::strcmp(lexToken, "inc") != 0) {
    lex_message(LEX_ERROR, "Unknown '%s' directive", lexToken);
    SkipRestOfLexLine();
    ClearLexToken();
    return;
  }
  // The directive's name was collected in the token buffer. lex_next_token clears that buffer
  // once, on entry, and keeps looping after a directive, so the name would otherwise be glued to
  // the front of the next token.
  ClearLexToken();
  char name[MAX_RUTA];
  int length = 0;
  bool valid = lexChar == '"';
  if (valid) {
    lex_getc();
    while (lexChar != '"' && lexChar != -1 && !IsLexLineEnd(lexChar)) {
      if (length < MAX_RUTA - 1) name[length++] = static_cast<char>(lexChar);
      lex_getc();
    }
    valid = lexChar == '"';
  }
  name[length] = 0;
  // Must come before the file is opened: the line end then becomes the saved character, and
  // reading resumes there once the included file is done.
  SkipRestOfLexLine();
  if (!valid) {
    lex_message(LEX_ERROR, "Invalid 'inc' directive");
    return;
  }
  lex_open_file(name, lex->escapes);
}

void DefaultLexOutput(const char* text) {
  std::fputs(text, stderr);
}

// Reads a whole file into tracked memory; false when it cannot be opened.
bool ReadLexFile(const char* path, char** text, long* size) {
  FILE* file = OpenFileResolved(path, "rb");
  if (!file) {
    // Callers build their message from errno, so a failure has to leave a nonzero value.
    if (errno == 0) errno = ENOENT;
    return false;
  }
  struct stat status;
  // Opening a directory for reading can succeed on POSIX systems, so anything that is not a
  // regular file is refused here.
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return false;
  }
  const long length = static_cast<long>(status.st_size);
  // An empty file still gets a one-byte buffer, so the request is not for zero bytes.
  char* buffer = static_cast<char*>(MemAlloc(static_cast<size_t>(length > 0 ? length : 1)));
  const long read = length > 0 ? static_cast<long>(std::fread(buffer, 1, static_cast<size_t>(length), file)) : 0;
  std::fclose(file);
  *text = buffer;
  *size = read;
  return true;
}

// Opens the name against a folder (drive and folder of `folder`); an empty
// folder is the current one.
bool OpenLexFileAgainst(const char* name, const char* folder, char* fullPath, char** text, long* size) {
  if (!path_make_absolute(fullPath, name, MAX_RUTA, *folder ? folder : nullptr)) return false;
  return ReadLexFile(fullPath, text, size);
}

// Takes ownership of `text`. The counters restart only when no file is open, so they cover a root
// file together with its includes.
void PushLexFile(const char* name, const char* fullPath, char* text, long size, int escapes) {
  if (!lex) {
    lexErrors = 0;
    lexWarnings = 0;
  } else {
    // Saved before the new file's first character overwrites lexChar at the end of this function.
    lex->savedChar = lexChar;
  }
  LexFile* file = static_cast<LexFile*>(MemAllocZero(sizeof(LexFile)));
  file->name = str_duplicate(name);
  file->fullPath = str_duplicate(fullPath);
  file->text = text;
  file->size = size;
  file->line = 1;
  file->savedChar = -1;
  file->parent = lex;
  file->escapes = escapes != 0;
  lex = file;
  ClearLexToken();
  lex_getc();
}

} // namespace

void lex_set_output(LexOutput output) {
  lexOutput = output;
}

void lex_set_base_folder(const char* path) {
  char folder[MAX_RUTA];
  path_extract(folder, path, 1 | 2);
  // If no absolute path can be made, the folder is kept as given.
  if (!path_make_absolute(lexBaseFolder, folder, MAX_RUTA, nullptr)) copy_path(lexBaseFolder, folder, MAX_RUTA);
}

int lex_open_file(const char* name, int escapes) {
  char fullPath[MAX_RUTA] = "";
  char* text = nullptr;
  long size = 0;
  errno = 0;
  bool opened = false;
  // A name is tried against the including file's folder first and then against the base folder.
  // errno is reset in between, so the message describes the second attempt.
  if (lex) {
    char folder[MAX_RUTA];
    path_extract(folder, lex->fullPath, 1 | 2);
    opened = OpenLexFileAgainst(name, folder, fullPath, &text, &size);
  }
  if (!opened) {
    errno = 0;
    opened = OpenLexFileAgainst(name, lexBaseFolder, fullPath, &text, &size);
  }
  if (!opened) {
    lex_message(LEX_ERROR, "%s (%s)", error_name(errno ? errno : ENOENT), name);
    return -1;
  }
  int depth = 0;
  // LexIncludeLoops has to run first because it fills `depth`. With 32 files open, one more is
  // refused even if its path is new.
  if (lex && (LexIncludeLoops(fullPath, &depth) || depth >= kMaxIncludeDepth)) {
    MemFree(text);
    lex_message(LEX_ERROR, "Recursive 'inc' of %s", name);
    return -1;
  }
  PushLexFile(name, fullPath, text, size, escapes);
  return 0;
}

// Copies the bytes, so the caller's buffer need not outlive the call. The name also serves as the
// path, so an "inc" in the text is first looked up in the folder part of that name.
int lex_open_text(const char* name, const char* text, int length, int escapes) {
  char* copy = static_cast<char*>(MemAlloc(static_cast<size_t>(length > 0 ? length : 1)));
  if (length > 0) std::memcpy(copy, text, static_cast<size_t>(length));
  PushLexFile(name, name, copy, length > 0 ? length : 0, escapes);
  return 0;
}

// Loops over blanks, comments, line ends and directives until there is a token to return. The end
// of an included file is invisible to the caller; at the end of the root file each call returns
// CLEX_ERR, and closing that file is left to the caller.
int lex_next_token() {
  ENG_CHECK(lex);
  ClearLexToken();
  for (;;) {
    const int ch = lexChar;
    if (ch == ' ' || ch == '\t') {
      while (lexChar == ' ' || lexChar == '\t') lex_getc();
      continue;
    }
    if (ch == -1) {
      if (!lex->parent) return CLEX_ERR;
      lex_close_file(0);
      continue;
    }
    int tokenClass;
    if (IsLexDigit(ch) || (ch == '.' && IsLexDigit(lex_peek()))) {
      tokenClass = lex_read_number();
    } else if (ES_PRIM_LETRA_IDENT(ch)) {
      lex_read_ident();
      tokenClass = CLEX_IDENT;
    } else if (ch == '"') {
      lex_read_string();
      tokenClass = CLEX_CADENA;
    } else if (ch == '#' && lex->tokensOnLine == 0) {
      lex_directive();
      continue;
    } else if (IsLexLineEnd(ch)) {
      lex_new_line();
      continue;
    } else if (ch == '/') {
      lex_getc();
      if (lexChar == '*') {
        lex_skip_comment();
      } else if (lexChar == '/') {
        SkipRestOfLexLine();
      } else {
        lex_message(LEX_ERROR, "Unexpected character '/'");
      }
      continue;
    } else {
      TakeLexCurrent();
      tokenClass = CLEX_CHAR;
    }
    ++lex->tokensOnLine;
    return tokenClass;
  }
}

// Mode 2 prints the summary, mode 1 prints it if anything was counted, and other modes stay
// silent. The summary comes first because it reads the file about to be freed.
void lex_close_file(int mode) {
  ENG_CHECK(lex);
  if (mode == 2 || (mode == 1 && (lexErrors || lexWarnings))) lex_summary();
  LexFile* file = lex;
  LexFile* parent = file->parent;
  // Passes on nested totals: a file of 10 lines that included 5 adds 15 to its parent.
  if (parent) parent->included += file->included + file->line;
  MemFree(file->text);
  MemFree(file->name);
  MemFree(file->fullPath);
  MemFree(file);
  lex = parent;
  // Puts back the character that was current when the include began. Without it the parent would
  // go on from the -1 that ended the included file.
  lexChar = parent ? parent->savedChar : -1;
}

void lex_print_v(const char* format, va_list args) {
  char text[MAX_ULT_CLEX];
  vbprintf(text, sizeof(text), format, args);
  (lexOutput ? lexOutput : DefaultLexOutput)(text);
}

void lex_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  lex_print_v(format, args);
  va_end(args);
}

void lex_message(int kind, const char* format, ...) {
  // After a cancelled analysis the rest of the input is not read and what the
  // reader still says about it is not counted.
  if (lex && lex->cancelled) return;
  // Tested before counting, so 20 errors are printed and the 21st cancels. Closing the includes
  // changes `lex`, so code that calls lex_message must not keep a pointer to the current file
  // across the call.
  if ((kind == LEX_ERROR && lexErrors == kMaxErrors) || (kind == LEX_WARNING && lexWarnings == kMaxWarnings)) {
    // Too much damage to go on: the file ends here, for its reader as for
    // the lexer, and the program goes on without the rest of it.
    while (lex && lex->parent) lex_close_file(0);
    if (lex) lex_printf("\n%s (%d): %s: ", lex->name, lex->line, "Error");
    lex_printf("Too many %s: analysis cancelled", kind == LEX_ERROR ? "errors" : "warnings");
    if (lex) {
      lex_summary();
      lex->cancelled = true;
      // With the position at the end and lexChar at -1, the loops still running in the lexer stop,
      // and lex_next_token returns CLEX_ERR from then on.
      lex->pos = lex->size;
      lexChar = -1;
    }
    return;
  }
  static const char* const kKinds[] = {"Error", "Warning", "Info"};
  if (kind == LEX_ERROR)
    ++lexErrors;
  else if (kind == LEX_WARNING)
    ++lexWarnings;
  else
    ENG_CHECK(kind == LEX_INFO);
  if (lex)
    lex_printf("\n%s (%d): %s: ", lex->name, lex->line, kKinds[kind]);
  else
    lex_printf("\n");
  if (format) {
    va_list args;
    va_start(args, format);
    lex_print_v(format, args);
    va_end(args);
  }
}

void lex_summary() {
  ENG_CHECK(lex);
  lex_printf("\n%s: ", lex->name);
  lex_printf("%d line%s", lex->line, lex->line == 1 ? "" : "s");
  if (lex->included) lex_printf(", %d included", lex->included);
  lex_printf(", %d error%s", lexErrors, lexErrors == 1 ? "" : "s");
  lex_printf(", %d warning%s", lexWarnings, lexWarnings == 1 ? "" : "s");
}

const char* lex_token_text() {
  return lexToken;
}

int lex_token_length() {
  return lex_tam_ult_clex;
}

// Still valid after the last file is closed, since the counters are reset only by the next root
// file.
int lex_error_count() {
  return lexErrors;
}

int lex_warning_count() {
  return lexWarnings;
}

int lex_current_line() {
  return lex ? lex->line : 0;
}
