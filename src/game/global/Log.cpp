/*
 * Filters messages by debug level and sends each accepted one in turn to the console or its hook,
 * the HTML file and the ring of recent lines. The file step does nothing until OpenLogFile
 * succeeds, while the other two still run. Formatted calls share one buffer, and all output shares
 * the ring position and current colour without a lock, so log calls must not overlap.
 */
#include "game/global/Log.h"

#include "game/global/GVarsCore.h"
#include "game/global/StrUtil.h"
#include "platform/Paths.h"
#include "platform/Clock.h"
#include "platform/Terminal.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

GVarInt gvDebug("debug", GVF_CMDLINE, 1, "0 = Nothing, 1 = Something, 2 = Everything, 3 = Everything and much more");
GVarInt gvAlwaysFlushLog("AlwaysFlushLog", 0, 0, "Always flush log file (0/1)");

LogRingState LogRing;

namespace {

FILE* g_logFile = nullptr;
// The colour of the font tag now open in the file; a new tag is written only when a message
// differs from it.
unsigned g_lastColor = 0;
// A debug output hook must not make a formatted log call: that would overwrite the text before the
// file and the ring receive it.
char g_formatBuffer[1024];
DebugOutputHook g_debugOutputHook = nullptr;

// Level 1 lets through plain, error and fault only; a colour without a name here needs level 2,
// and kLogDetail needs 3.
bool ColorPasses(unsigned color) {
  int level = gvDebug.value;
  if (level <= 0) return false;
  if (level == 1) return color == kLogPlain || color == kLogError || color == kLogFault;
  if (level == 2) return color != kLogDetail;
  return true;
}

// The log's colours hold red in the low byte but HTML wants it first: 0x0000FF becomes 0xFF0000.
unsigned SwapRedBlue(unsigned c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

void WriteRing(const char* text, unsigned color) {
  LogRingLine* line = &LogRing.lines[LogRing.index];
  line->text[LogRing.column] = 0;
  const char* p = text;
  while (const char* nl = std::strchr(p, '\n')) {
    // The piece that ends a line colours all of it, including text written earlier by another
    // call.
    line->color = static_cast<int>(color);
    int part = static_cast<int>(nl - p);
    // The last byte is kept for the terminator. At column 120 a part of 20 characters is cut to 7,
    // and the terminator goes to 127.
    int copied = std::min(part, kLogRingWidth - 1 - LogRing.column);
    std::memcpy(line->text + LogRing.column, p, copied);
    line->text[std::min(LogRing.column + part, kLogRingWidth - 1)] = 0;
    LogRing.column = 0;
    LogRing.index = (LogRing.index + 1) % kLogRingLines;
    line = &LogRing.lines[LogRing.index];
    p = nl + 1;
  }
  int copied = std::min(static_cast<int>(std::strlen(p)), kLogRingWidth - 1 - LogRing.column);
  std::memcpy(line->text + LogRing.column, p, copied);
  // After a closing line break nothing is left to copy, so this blanks the reused line. Otherwise
  // the column stays where the text ended, and the next call continues there.
  line->text[LogRing.column + copied] = 0;
  LogRing.column += copied;
}

void WriteAccepted(unsigned color, const char* text) {
  WriteDebugOutput(text, color);
  WriteLogHtml(text, color);
  WriteRing(text, color);
}

void WriteFormatted(unsigned color, const char* format, va_list args) {
  StrFormatV(g_formatBuffer, sizeof g_formatBuffer, format, args);
  WriteAccepted(color, g_formatBuffer);
}

} // namespace

void SetDebugOutputHook(DebugOutputHook hook) { g_debugOutputHook = hook; }

void WriteDebugOutput(const char* text, unsigned color) {
  if (g_debugOutputHook)
    g_debugOutputHook(text, color);
  else
    TerminalWrite(text, color);
}

void LogText(unsigned color, const char* text) {
  // The text is not a format, so a percent sign in it is written as it stands.
  if (text && ColorPasses(color)) WriteAccepted(color, text);
}

void LogColor(unsigned color, const char* format, ...) {
  if (!ColorPasses(color)) return;
  va_list args;
  va_start(args, format);
  WriteFormatted(color, format, args);
  va_end(args);
}

// The level is tested before formatting, so suppressed messages cost little. The minimum levels
// below agree with ColorPasses; change both together.
#define LOG_AT_LEVEL(fn, color, minLevel)                                                                              \
  void fn(const char* format, ...) {                                                                                   \
    if (gvDebug.value < (minLevel)) return;                                                                            \
    va_list args;                                                                                                      \
    va_start(args, format);                                                                                            \
    WriteFormatted(color, format, args);                                                                               \
    va_end(args);                                                                                                      \
  }

LOG_AT_LEVEL(LogPrint, kLogPlain, 1)
LOG_AT_LEVEL(LogError, kLogError, 1)
LOG_AT_LEVEL(LogFault, kLogFault, 1)
LOG_AT_LEVEL(LogWarning, kLogWarning, 2)
LOG_AT_LEVEL(LogNotice, kLogNotice, 2)
LOG_AT_LEVEL(LogDetail, kLogDetail, 3)

void WriteLogHtml(const char* text, unsigned color) {
  if (!g_logFile || !text) return;
  char out[512];
  int n = 0;
  for (const char* p = text; *p && n < 511; ++p) {
    const char* entity = nullptr;
    switch (*p) {
    case '\r': continue;
    case '&': entity = "&amp;"; break;
    case '<': entity = "&lt;"; break;
    case '>': entity = "&gt;"; break;
    default: out[n++] = *p; continue;
    }
    int len = static_cast<int>(std::strlen(entity));
    // An entity is written whole or left out: at n = 509, "&amp;" would need 514 of the 511
    // characters available.
    if (n + len <= 511) {
      std::memcpy(out + n, entity, len);
      n += len;
    }
  }
  out[n] = 0;
  if (color == g_lastColor) {
    std::fputs(out, g_logFile);
  } else {
    std::fprintf(g_logFile, "</font><font color=\"#%06X\">%s", SwapRedBlue(color), out);
    g_lastColor = color;
  }
  // Flushing hands errors to the system at once, so they are not lost in the buffer if the program
  // dies.
  if (color == kLogError || color == kLogFault || gvAlwaysFlushLog.value) std::fflush(g_logFile);
}

bool OpenLogFile(const char* path) {
  // A second call keeps the file already open and ignores its path.
  if (g_logFile) return true;
  g_logFile = OpenFileResolved(path, "w");
  if (!g_logFile) return false;
  // This must match the colour of the font tag written next.
  g_lastColor = 0;
  std::fputs("<html><head><title>Tarnvelde debug log</title></head><body bgcolor=\"#C0C0C0\"><pre><p><font "
             "color=\"0\">\n",
             g_logFile);
  std::fputs("-= TARNVELDE log file =-\n", g_logFile);
  char when[128];
  std::time_t now = static_cast<std::time_t>(CalendarSeconds());
  if (std::strftime(when, sizeof when, "%A, %B %d, %Y %H:%M:%S", std::localtime(&now)) > 0)
    std::fprintf(g_logFile, "(%s)\n\n", when);
  return true;
}

bool IsLogFileOpen() { return g_logFile != nullptr; }

void LogCannotWrite(const char* file, int error, const char* consequence) {
  static std::vector<std::string> reported;
  if (std::find(reported.begin(), reported.end(), file) != reported.end()) return;
  reported.emplace_back(file);
  const int level = gvDebug.value;
  // Level 0 would suppress LogError, so the level is raised for this one message and then
  // restored.
  if (level < 1) gvDebug.value = 1;
  LogError("Warning : '%s' can not be written (%s): %s.\n", file, std::strerror(error), consequence);
  gvDebug.value = level;
}

void InitDebugLog() {
  if (!OpenLogFile("log.html")) LogCannotWrite("log.html", errno, "the log is shown on the console only");
  int level = gvDebug.value;
  gvDebug.value = 1;
  LogPrint("OLVEX Ver: %s\n%s\n\n", GetVersionString(), "Ebonquartz Entertainment - Tarnvelde");
  gvDebug.value = level;
  // Blanking the lines keeps the version banner out of the ring, though it has reached the console
  // and file.
  for (LogRingLine& line : LogRing.lines) line.text[0] = 0;
}

void CloseLogFile() {
  if (!g_logFile) return;
  std::fprintf(g_logFile, "</font><font color=\"#%06X\">%s", kLogNotice, "\n-= End of TARNVELDE log file =-\n");
  std::fputs("</font></p></pre></body></html>\n", g_logFile);
  std::fclose(g_logFile);
  // Null makes later file writes return early and lets OpenLogFile open a file again.
  g_logFile = nullptr;
}
