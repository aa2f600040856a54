/*
 * Turns a failed check, a fatal error or a lack of memory into one text that is logged and then
 * shown in a box. Each path ends in FatalErrorBox, which normally closes the log and exits. With a
 * debugger attached it can return instead, so the code after a failure may still run.
 */
#include "game/global/Check.h"

#include "game/global/GVarsCore.h"
#include "game/global/Log.h"
#include "game/global/Memory.h"
#include "game/global/StrUtil.h"
#include "platform/Debugger.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include <cstdarg>
#include <cstdlib>

void CheckFailed(const char* expression, const char* sourcePath, const char* sourceTimestamp, int line) {
  gvDebug = 2;
  char exe[128];
  GetExePath(exe, sizeof exe);
  char text[1024];
  StrFormat(text, sizeof text,
            "\nFATAL ERROR: Check failed!\n\nExpression: %s\n\nCompiled file info:\nFile: '%s' \nDate: %s  %s\n\n"
            "Source code info:\nFile: '%s'\nDate: %s\nLine: %d",
            expression, exe, __DATE__, __TIME__, sourcePath, sourceTimestamp, line);
  // Logged before the box, because FatalErrorBox closes the log and may not return.
  LogText(0x0000FF, text);
  FatalErrorBox(text);
}

void FatalError(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  StrFormatV(text, sizeof text, format, args);
  va_end(args);
  LogText(0x0000FF, text);
  FatalErrorBox(text);
}

void FatalErrorBox(const char* text) {
  // Holds the longest text the callers above pass, 1023 characters, plus the longest ending, 27,
  // and the terminator: 1051 in all.
  char message[1056];
  const char* title = "Olvex Fatal Error";
  if (IsDebuggerAttached()) {
    StrFormat(message, sizeof message, "%s\n\nDebug the program?", text);
    if (ShowMessageBox(title, message, MsgButtons::YesNo, true, MsgAnswer::No) == MsgAnswer::Yes) {
      BreakIntoDebugger();
      return;
    }
  } else {
    StrFormat(message, sizeof message, "%s\n\nPress the button to exit.", text);
    char inTerminal[1056];
    StrFormat(inTerminal, sizeof inTerminal, "%s\n\nThe program ends.", text);
    ShowMessageBox(title, message, MsgButtons::Ok, true, MsgAnswer::Ok, inTerminal);
    // A debugger attached while the box was open takes over, with the log still open.
    if (IsDebuggerAttached()) return;
  }
  CloseLogFile();
  std::exit(-1);
}

void OutOfMemory(long size) {
  FatalError("Not enough memory (queried: %ld, used: %d)", size, g_MemStats.bytes);
}
