/*
 * Turns an error code and a formatted message into one text and hands it to the installed handler.
 * The report functions all meet in error_report_v, which puts the code's name first. The handler
 * then decides by severity whether the program goes on. The name table and the handler pointer are
 * shared by the whole program and have no lock.
 */
#include "game/engine3d/util/ErrorReporter.h"

#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "platform/Headless.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kErrorNameSlots = 200;
constexpr int kReportSize = 256;

// Indexed by code. A null entry has no name yet; register_error_name searches from 50, so the gap
// 44 to 49 is never given out.
const char* g_errorNames[kErrorNameSlots] = {
    "Error 0",
    "Operation not permitted",
    "File not found",
    "No such process",
    "Interrupted function call",
    "Input/output error",
    "No such device or address",
    "Arg list too long",
    "Exec format error",
    "Bad file descriptor",
    "No child processes",
    "Resource temporarily unavailable",
    "Not enough memory",
    "Permission denied",
    "Bad address",
    "Unknown error",
    "Resource device",
    "File already exists",
    "Improper link",
    "No such device",
    "Not a directory",
    "Is a directory",
    "Invalid argument",
    "Too many open files in system",
    "Too many open files",
    "Inappropriate I/O control operation",
    "Unknown error",
    "File too large",
    "No space left on device",
    "Invalid seek",
    "Read-only file system",
    "Too many links",
    "Broken pipe",
    "Domain error",
    "Result too large",
    "Unknown error",
    "Resource deadlock avoided",
    "Unknown error",
    "Filename too long",
    "No locks available",
    "Function not implemented",
    "Directory not empty",
    "Illegal byte sequence",
    "Unknown error",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Invalid file format",
    "File has zero size",
    "Invalid path",
    "Invalid parameter",
};

ErrorHandler g_errorHandler = default_error_handler;

} // namespace

const char* error_name(int code) {
  if (code == kErrPlainText) return "";
  if (code < 0 || code >= kErrorNameSlots || !g_errorNames[code]) return "Unknown error";
  return g_errorNames[code];
}

// The first call gets 54, as 50 to 53 are taken. Only the pointer is stored, so the text must
// outlive every later report.
int register_error_name(const char* text) {
  for (int code = kEngErrorBase; code < kErrorNameSlots; ++code) {
    if (!g_errorNames[code]) {
      g_errorNames[code] = text;
      return code;
    }
  }
  return -1;
}

int error_report_v(int code, int severity, const char* format, va_list args) {
  char text[kReportSize];
  int n = bprintf(text, kReportSize, "%s", error_name(code));
  // The message follows the name with no separator, so the format must bring its own. For code 2
  // the name takes 14 characters and leaves 242 for the rest with its terminator; longer text is
  // cut.
  if (format) vbprintf(text + n, kReportSize - n, format, args);
  // Setting a null handler therefore brings the default one back at the next report.
  if (!g_errorHandler) g_errorHandler = default_error_handler;
  return g_errorHandler(text, severity);
}

int report_error(int code, int severity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int r = error_report_v(code, severity, format, args);
  va_end(args);
  return r;
}

int report_error_text(int severity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int r = error_report_v(kErrPlainText, severity, format, args);
  va_end(args);
  return r;
}

int default_error_handler(const char* text, int severity) {
  if (IsHeadless()) {
    std::fprintf(stderr, "\r\n%s", text);
    std::fflush(stderr);
  } else {
    ShowMessageBox(severity ? "Error" : "Warning", text, MsgButtons::Ok, true, MsgAnswer::Ok);
  }
  // Only severity 0 returns normally. Exit still runs the registered exit functions, abort does
  // not.
  switch (severity) {
  case 0: return 0;
  case 1: std::exit(-1);
  case 2: std::abort();
  default: ENG_CHECK(0);
  }
  return -1;
}

// A warning is logged and then also shown by the default handler. Every other severity ends in
// FatalError, so 1 and 2 are not told apart here.
int engine_error_handler(const char* text, int severity) {
  if (severity == 0) {
    LogWarning("WARN: %s\n", text);
    return default_error_handler(text, 0);
  }
  FatalError("%s", text);
  return -1;
}

void set_error_handler(ErrorHandler handler) { g_errorHandler = handler; }
ErrorHandler get_error_handler() { return g_errorHandler; }
