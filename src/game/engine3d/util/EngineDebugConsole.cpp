/*
 * Sends formatted debug text to a list of lines in memory, to the terminal, or to both. One global
 * record holds the state: the options are set first, eng_debug_init then enables output and opens
 * the chosen targets, and eng_debug_printf formats once and hands the text on. Dialog text ends in
 * FeedDialogText, which edits the unfinished last line as a terminal would. Prints made before
 * eng_debug_init are dropped.
 */
#include "game/engine3d/util/EngineDebugConsole.h"

#include "game/engine3d/util/EngineStrings.h"
#include "game/global/Log.h"
#include "platform/Terminal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kDebugLineSize = 1024;
constexpr int kCommandSize = 256;

struct DebugOutputState {
  bool enabled = false;
  bool dialogOption = false;
  bool consoleOption = false;
  bool consoleAllocated = false;
  // Stays set when the dialog is closed, so a second open does nothing until eng_debug_reset.
  bool dialogOpened = false;
  bool dialogExists = false;
  std::vector<std::string> lines;
  char pending[kDebugLineSize] = {};
  // The column is where the next character lands, the length how far the line reaches. Both count
  // on past the buffer, which is how an overlong line is noticed.
  int column = 0;
  int length = 0;
  EngDebugCommandHandler handler = nullptr;
};

DebugOutputState g_debugOut;

void AppendPendingLine() {
  std::string line;
  // From 1024 columns on, the first 1022 are kept and ">" marks the cut; 1023 still fit whole.
  if (g_debugOut.length >= kDebugLineSize)
    line = std::string(g_debugOut.pending, kDebugLineSize - 2) + ">";
  else
    line.assign(g_debugOut.pending, static_cast<size_t>(g_debugOut.length));
  g_debugOut.lines.push_back(line);
}

void FeedDialogText(const char* text) {
  // The last entry is a copy of the unfinished line, taken off here and put back updated at the
  // end.
  if (!g_debugOut.lines.empty()) g_debugOut.lines.pop_back();
  for (const char* p = text; *p; ++p) {
    switch (*p) {
    case '\b':
      if (g_debugOut.column > 0) --g_debugOut.column;
      break;
    case '\n':
      AppendPendingLine();
      g_debugOut.column = g_debugOut.length = 0;
      break;
    // Only the column moves, so later characters overwrite: "abc", a return and "X" give "Xbc".
    case '\r': g_debugOut.column = 0; break;
    default:
      if (g_debugOut.column < kDebugLineSize - 1) g_debugOut.pending[g_debugOut.column] = *p;
      ++g_debugOut.column;
      if (g_debugOut.column > g_debugOut.length) g_debugOut.length = g_debugOut.column;
      break;
    }
  }
  AppendPendingLine();
}

} // namespace

void eng_debug_set_options(bool dialog, bool console) {
  g_debugOut.dialogOption = dialog;
  g_debugOut.consoleOption = console;
}

void eng_debug_init(void* window) {
  if (!g_debugOut.dialogOption && !g_debugOut.consoleOption) {
    g_debugOut.enabled = false;
    return;
  }
  // Must come before the two calls below, which do nothing while output is disabled.
  g_debugOut.enabled = true;
  if (g_debugOut.dialogOption) eng_debug_dialog_open(window);
  if (g_debugOut.consoleOption) eng_alloc_console();
}

bool eng_debug_enabled() { return g_debugOut.enabled; }

int eng_debug_printf(const char* format, ...) {
  if (!g_debugOut.enabled || !format) return 0;
  char text[kDebugLineSize] = {};
  va_list args;
  va_start(args, format);
  int n = vbprintf(text, sizeof text, format, args);
  va_end(args);
  // Passed through "%s" so that percent signs in the finished text are not read as formats.
  if (g_debugOut.dialogOption) eng_debug_dialog_printf("%s", text);
  if (g_debugOut.consoleOption) eng_console_printf("%s", text);
  return n;
}

void eng_debug_dialog_open(void*) {
  if (!g_debugOut.enabled || g_debugOut.dialogOpened || g_debugOut.dialogExists) return;
  g_debugOut.dialogOpened = true;
  g_debugOut.dialogExists = true;
}

bool eng_debug_dialog_exists() { return g_debugOut.dialogExists; }

void eng_debug_dialog_close() { g_debugOut.dialogExists = false; }

void eng_debug_dialog_printf(const char* format, ...) {
  if (!g_debugOut.enabled || !g_debugOut.dialogOpened || !g_debugOut.dialogExists || !format) return;
  char text[kDebugLineSize];
  va_list args;
  va_start(args, format);
  vbprintf(text, sizeof text, format, args);
  va_end(args);
  FeedDialogText(text);
}

int eng_debug_dialog_line_count() { return static_cast<int>(g_debugOut.lines.size()); }

// The pointer holds only until the next dialog print or reset, which change the list.
const char* eng_debug_dialog_line(int index) {
  if (index < 0 || index >= eng_debug_dialog_line_count()) return nullptr;
  return g_debugOut.lines[static_cast<size_t>(index)].c_str();
}

void eng_debug_set_command_handler(EngDebugCommandHandler handler) { g_debugOut.handler = handler; }

void eng_debug_dialog_command(const char* text) {
  if (!g_debugOut.dialogExists || !text) return;
  // The handler gets this local copy, gone after the call, so it must copy what it keeps.
  char command[kCommandSize];
  str_copy_bounded(command, text, sizeof command);
  if (g_debugOut.handler) g_debugOut.handler(command);
}

void eng_alloc_console() {
  if (!g_debugOut.enabled || g_debugOut.consoleAllocated) return;
  g_debugOut.consoleAllocated = true;
}

int eng_console_printf(const char* format, ...) {
  if (!g_debugOut.enabled || !g_debugOut.consoleAllocated || !format) return 0;
  if (!stdout) return -1;
  char text[kDebugLineSize];
  va_list args;
  va_start(args, format);
  int n = vbprintf(text, sizeof text, format, args);
  va_end(args);
  // The terminal converts the Windows-1252 text itself.
  TerminalWrite(text, kLogPlain);
  return n;
}

void eng_debug_reset() { g_debugOut = DebugOutputState(); }
