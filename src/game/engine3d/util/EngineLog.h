#pragma once

// The engine's log (one for the program, so its operations are static): eight channels forwarded into the game log, each with its
// own destination; the three debug channels only at EngineDebugLevel 2, 1 and
// 3 or above.
enum EngineLogChannel : unsigned {
  ENGLOG_SYSTEM = 1,
  ENGLOG_INFO = 2,
  ENGLOG_DETAIL = 4,
  ENGLOG_WARNING = 8,
  ENGLOG_ERROR = 16,
  ENGLOG_DEBUG2 = 32,
  ENGLOG_DEBUG1 = 64,
  ENGLOG_FILETRACE = 128,
};

#define ENGLOG_PRINTF __attribute__((format(printf, 1, 2)))

class CEngineLog {
public:
  static void System(const char* format, ...) ENGLOG_PRINTF;
  static void Info(const char* format, ...) ENGLOG_PRINTF;
  static void Detail(const char* format, ...) ENGLOG_PRINTF;
  static void Warning(const char* format, ...) ENGLOG_PRINTF;
  static void Error(const char* format, ...) ENGLOG_PRINTF;
  static void Debug2(const char* format, ...) ENGLOG_PRINTF;
  static void Debug1(const char* format, ...) ENGLOG_PRINTF;
  static void FileTrace(const char* format, ...) ENGLOG_PRINTF;
  // Forwards a finished text to the destination of every given channel bit.
  static void Write(unsigned bits, const char* text);

  // Channels whose messages are forwarded; level 10 narrows it for good.
  static unsigned screenMask;
};

#undef ENGLOG_PRINTF

class GVarInt;
// "EngineDebugLevel": 1, 2 and 3 open the Debug1, Debug2 and FileTrace
// channels; 10 narrows the log to System, Error and FileTrace for good.
extern GVarInt gvEngineDebugLevel;
