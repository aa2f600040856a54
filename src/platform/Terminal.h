#pragma once
#include <deque>
#include <string>

// The program's text console: the terminal it was started from. Texts are
// Windows-1252 bytes and are converted for the terminal here; the colour is a
// COLORREF (0x00BBGGRR) and shows only when the output is a terminal.
void TerminalWrite(const char* text, unsigned colorref);
// The console's line being typed, kept under everything written: a prompt,
// the text (a line end in it starts a further row) and the caret at byte
// `cursor`. Null takes the line away. Only for an interactive output.
void TerminalSetInputLine(const char* text, int cursor);

// The last 64K characters written, as runs of one colour each, oldest first
// (what the console can save).
struct TerminalRun {
  unsigned colorref;
  std::string text;  // Windows-1252
};
const std::deque<TerminalRun>& TerminalRecord();
void ClearTerminalRecord();
