#pragma once

// Writes what the console has shown (its last 64K characters, in their
// colours) as an RTF file. False, and nothing written, when the file cannot
// be made.
bool SaveConsoleOutput(const char* path);
