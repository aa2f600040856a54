#pragma once

bool IsDebuggerAttached();
// Stops in an attached debugger; the program goes on when the debugger lets it.
void BreakIntoDebugger();
