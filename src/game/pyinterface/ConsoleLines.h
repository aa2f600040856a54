#pragma once

// Turns a console line into one interpreter statement and runs it: "/" calls
// QuickConsole, ":" shows or sets a GVar, "?" lists GVars, anything else runs
// as it stands.
int TranslateConsoleLine(const char* text);
