/*
 * Detects a debugger from the TracerPid line of Linux's /proc/self/status, where 0 means none; an
 * unreadable file counts as none.
 */
#include "platform/Debugger.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool IsDebuggerAttached() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return false;
  char line[256];
  bool traced = false;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      traced = std::atoi(line + 10) != 0;
      break;
    }
  }
  std::fclose(f);
  return traced;
}

// Without a debugger, SIGTRAP ends the process by default.
void BreakIntoDebugger() { std::raise(SIGTRAP); }
