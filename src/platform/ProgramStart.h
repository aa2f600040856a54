#pragma once
#include <string>
#include <vector>

// Starting other programs the way the launchers do: never through a shell,
// with the arguments as separate words, and (but for the desktop opener)
// without waiting for them.

// Starts `program` (a path) with `args`; false with the reason in `error`
// when it could not be started.
bool SpawnProgram(const std::string& program, const std::vector<std::string>& args, std::string* error);

// The path of a program named the Windows way ("Bin\Olvex.exe"): the
// separators become "/", a final ".exe" goes, and each part of the path is
// found on disk ignoring case ("bin/Olvex").
std::string ResolveProgramName(const char* name);

// Splits a command line into words as a POSIX shell quotes them (blanks
// separate words; '…' keeps everything; "…" keeps everything but \" \\ \$ \`;
// a backslash outside quotes keeps the next character), without any
// expansion: "$(x)" and "*" stay as they are. False for an unclosed quote or
// a trailing backslash.
bool SplitCommandLine(const char* text, std::vector<std::string>& words);

// Opens a file or web address with the desktop's handler (xdg-open) and
// waits for its answer: true when it reported success.
bool OpenWithDesktop(const std::string& target);
