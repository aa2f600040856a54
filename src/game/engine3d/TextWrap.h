#pragma once

// Breaks a text in place into lines that fit a width when drawn in a named
// engine font: breaks fall only at blanks and characters 31, a break that
// would make a line too wide becomes the end of the line, and the last line
// allowed takes the rest. `lines` receives the start of each line; the
// answer is the number of lines (at least 1). With no such font the text
// stays one line.
int WrapText(char* text, char** lines, float width, int maxLines, const char* fontName);
