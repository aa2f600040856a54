#pragma once
#include <cstdarg>

constexpr int kMaxPath = 260;

// Bounded copies and formats: at most `size` bytes written, terminator included.
void StrCopy(char* dst, const char* src, int size);
int StrFormat(char* dst, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int StrFormatV(char* dst, int size, const char* format, va_list args);
// As StrFormat, but a result that does not fit is fatal.
int cbprintf(char* dst, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int vcbprintf(char* dst, int size, const char* format, va_list args);
// A language text used as the format of one number: each "%d" becomes the
// number and "%%" a percent sign; anything else is copied as it stands.
// Answers the length written (cut to fit, always terminated).
int FormatLangNumber(char* out, int size, const char* text, int number);
// The same for a setting that shapes a path or a text around one word: each
// "%s" becomes the word.
int FormatWithText(char* out, int size, const char* text, const char* word);

// Removes characters 1..32 at both ends, in place.
void StrTrim(char* text);
// Splits at the last "/", "\" or ":"; each output (kMaxPath bytes) is optional.
void SplitPath(const char* path, char* name, char* folder, char* extension);
// The first blank or character 31, or null.
char* FindSpace(char* text);

const char* GetVersionString();
// Changes the working folder to the folder of `path` plus `subfolder`.
bool ChangeToFileFolder(const char* path, const char* subfolder);
