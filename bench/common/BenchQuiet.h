#pragma once

// Benchmarks print their figures, not the game's log or the engine's
// reports: the log's text goes nowhere and warnings are dropped, while a
// fatal error still shows its box text before the program ends.

#include "game/engine3d/util/ErrorReporter.h"
#include "game/global/Check.h"
#include "game/global/Log.h"

inline int QuietEngineReport(const char* text, int severity) {
  if (severity == 0) return 0;
  FatalError("%s", text);
  return -1;
}

inline void QuietGameOutput() {
  SetDebugOutputHook([](const char*, unsigned) {});
  set_error_handler(QuietEngineReport);
}
