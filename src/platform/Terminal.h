#pragma once

// The program's text console: the terminal it was started from. Texts are
// Windows-1252 bytes and are converted for the terminal here; the colour is a
// COLORREF (0x00BBGGRR) and shows only when the output is a terminal.
void TerminalWrite(const char* text, unsigned colorref);
