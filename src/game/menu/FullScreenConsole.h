#pragma once
#include "game/pyinterface/PyFunction.h"

// The full-screen console's own operations (opening and drawing are in
// Scorers.h).
bool IsFullScreenConsoleOpen();
// The end-of-line handler of player 0's input line while the console is open.
void ConsoleLineEntered(int player, const char* line);
void ConsoleHistoryOlder();
void ConsoleHistoryNewer();
// History entry 0 (the line being edited) to 15 (the oldest), or null.
const char* ConsoleHistoryEntry(int index);
// The history lives for the whole run; tests start it afresh.
void ResetConsoleHistory();

extern GVarCallback gvFullScreenConsoleCallback; // "FullScreenConsoleCallback"
extern GVarInt gvShowConsoleLog;                // "ShowConsoleLog"
