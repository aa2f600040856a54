/*
 * Formats engine messages and passes them to the game log by channel. A channel method tests the
 * mask and the debug level before it formats, so a silenced message costs no formatting. The
 * finished line goes to Write, which can also be called directly with several channel bits at once
 * and does not look at the minimum levels.
 */
#include "game/engine3d/util/EngineLog.h"

#include "game/engine3d/util/EngineStrings.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"

#include <cstdarg>

GVarInt gvEngineDebugLevel("EngineDebugLevel", 0, 0, "Extra engine debug info (0/1/2)");

unsigned CEngineLog::screenMask = 0xFFFF;

namespace {

constexpr int kEngineLogLineSize = 1024;
constexpr int kNarrowingLevel = 10;
constexpr unsigned kNarrowMask = ENGLOG_SYSTEM | ENGLOG_ERROR | ENGLOG_FILETRACE;

// Takes a single bit, as a combination would match no case; the line end is added here.
void ForwardToGameLog(unsigned bit, const char* text) {
  switch (bit) {
  case ENGLOG_SYSTEM: LogPrint("%s\n", text); break;
  case ENGLOG_INFO:
  case ENGLOG_DETAIL: LogDetail("%s\n", text); break;
  case ENGLOG_WARNING: LogNotice("%s\n", text); break;
  case ENGLOG_ERROR: LogError("%s\n", text); break;
  case ENGLOG_DEBUG2: LogColor(0xFFFFFF, "%s\n", text); break;
  case ENGLOG_DEBUG1: LogColor(0xC0FFFF, "%s\n", text); break;
  case ENGLOG_FILETRACE: LogColor(0xFF8000, "%s\n", text); break;
  default: break;
  }
}

void FormatAndWrite(unsigned bit, int minLevel, const char* format, va_list args) {
  if (!(CEngineLog::screenMask & bit) || !format) return;
  // A negative level silences even the channels whose minimum is 0.
  if (gvEngineDebugLevel.value < minLevel) return;
  char line[kEngineLogLineSize];
  vbprintf(line, sizeof line, format, args);
  CEngineLog::Write(bit, line);
}

} // namespace

void CEngineLog::Write(unsigned bits, const char* text) {
  // Done before the mask test, so the message that first meets level 10 is already filtered: an
  // Info text (bit 2) against the narrowed mask 145 is dropped. Lowering the level later does not
  // widen the mask again.
  if (gvEngineDebugLevel.value == kNarrowingLevel) screenMask = kNarrowMask;
  if (!text || !(bits & screenMask)) return;
  for (unsigned bit = 1; bit <= ENGLOG_FILETRACE; bit <<= 1)
    if (bits & bit) ForwardToGameLog(bit, text);
}

// The argument list has to be opened and closed in the variadic method itself; FormatAndWrite does
// the shared work.
#define ENGINE_LOG_CHANNEL(name, bit, minLevel)                                                                        \
  void CEngineLog::name(const char* format, ...) {                                                                     \
    va_list args;                                                                                                      \
    va_start(args, format);                                                                                            \
    FormatAndWrite(bit, minLevel, format, args);                                                                \
    va_end(args);                                                                                                      \
  }

ENGINE_LOG_CHANNEL(System, ENGLOG_SYSTEM, 0)
ENGINE_LOG_CHANNEL(Info, ENGLOG_INFO, 0)
ENGINE_LOG_CHANNEL(Detail, ENGLOG_DETAIL, 0)
ENGINE_LOG_CHANNEL(Warning, ENGLOG_WARNING, 0)
ENGINE_LOG_CHANNEL(Error, ENGLOG_ERROR, 0)
ENGINE_LOG_CHANNEL(Debug2, ENGLOG_DEBUG2, 2)
ENGINE_LOG_CHANNEL(Debug1, ENGLOG_DEBUG1, 1)
ENGINE_LOG_CHANNEL(FileTrace, ENGLOG_FILETRACE, 3)

#undef ENGINE_LOG_CHANNEL
