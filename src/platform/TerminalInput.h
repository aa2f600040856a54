#pragma once

// Reading what a person types at the terminal the program runs in, without
// ever waiting for it. Nothing is read from an input that is not an
// interactive terminal (a pipe, a file, /dev/null under a service manager).

// Starts reading `fd` (standard input in the program). With `keyByKey` the
// terminal hands over every key at once and echoes nothing, so the caller
// edits and draws the line itself; otherwise the terminal keeps its own line
// editing and whole lines arrive. False, and nothing is ever read, when the
// descriptor is not an interactive terminal. The terminal's settings come
// back at StopTerminalInput and at the program's exit.
bool StartTerminalInput(int fd, bool keyByKey);
void StopTerminalInput();
bool TerminalInputStarted();
// What is waiting, without blocking: the byte count, 0 when nothing waits,
// -1 when the terminal is gone (its end of input or a hang-up).
int ReadTerminalInput(char* buffer, int size);
// Waits for input at most `timeoutMs` (-1: until some comes); true when
// input is waiting.
bool WaitTerminalInput(int timeoutMs);
// Whether standard output is an interactive terminal (a line editor can
// draw there).
bool TerminalOutputInteractive();
