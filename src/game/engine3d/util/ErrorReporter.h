#pragma once
#include <cstdarg>

// Error codes: 0..43 follow the C library's numbering, the engine's own begin
// at 50; names registered at run time take the free codes 54..199.
constexpr int kEngErrorBase = 50;
constexpr int kErrInvalidFormat = kEngErrorBase + 0;
constexpr int kErrZeroSize = kEngErrorBase + 1;
constexpr int kErrInvalidPath = kEngErrorBase + 2;
constexpr int kErrInvalidParameter = kEngErrorBase + 3;
constexpr int kErrPlainText = -2; // a report without a name

// Severity: 0 warning (returns), 1 error (exit -1), 2 abort.
using ErrorHandler = int (*)(const char* text, int severity);

int report_error(int code, int severity, const char* format, ...) __attribute__((format(printf, 3, 4)));
int report_error_text(int severity, const char* format, ...) __attribute__((format(printf, 2, 3)));
int error_report_v(int code, int severity, const char* format, va_list args);
const char* error_name(int code);
// Gives the text (kept, not copied) the first free code; -1 when none is free.
int register_error_name(const char* text);

int default_error_handler(const char* text, int severity);
// Routes reports into the game log and the game's fatal error; the engine
// start-up installs it.
int engine_error_handler(const char* text, int severity);
void set_error_handler(ErrorHandler handler);
ErrorHandler get_error_handler();
