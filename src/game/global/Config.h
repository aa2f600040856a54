#pragma once

// "Olvex.cfg": the saved GVars, read once at start-up (before the command
// line) and written in full at shut-down.
void LoadConfig();
void SaveConfig();
// Cuts the comment, splits at the first '=' and trims both sides; `line`
// keeps the name. False when the line holds no '='.
bool SplitConfigLine(char* line, char** value);
