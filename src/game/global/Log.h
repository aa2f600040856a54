#pragma once

// Log colours are COLORREF values (0x00BBGGRR) and name the message's class.
constexpr unsigned kLogPlain = 0x000000;
constexpr unsigned kLogError = 0x0000FF;
constexpr unsigned kLogFault = 0x00008F;
constexpr unsigned kLogWarning = 0x8F008F;
constexpr unsigned kLogNotice = 0x707000;
constexpr unsigned kLogDetail = 0x606060;

void LogText(unsigned color, const char* text);
void LogColor(unsigned color, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogFault(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogDetail(const char* format, ...) __attribute__((format(printf, 1, 2)));

void InitDebugLog();
// Says in plain words, at the default debug level and once per file a run,
// that a file of the game folder could not be written (the reason from
// `error`, an errno value) and what follows from it.
void LogCannotWrite(const char* file, int error, const char* consequence);
bool OpenLogFile(const char* path);
void WriteLogHtml(const char* text, unsigned color);
void CloseLogFile();
bool IsLogFileOpen();

// The last 23 lines, for the HUD console.
constexpr int kLogRingLines = 23;
constexpr int kLogRingWidth = 128;
struct LogRingLine {
  char text[kLogRingWidth];
  int color;
};
struct LogRingState {
  LogRingLine lines[kLogRingLines];
  int index;
  int column;
};
extern LogRingState LogRing;

// Where every accepted log text goes first: the text console (and any
// debugger output). The console window may hook in here.
void WriteDebugOutput(const char* text, unsigned color);
using DebugOutputHook = void (*)(const char* text, unsigned color);
void SetDebugOutputHook(DebugOutputHook hook);
