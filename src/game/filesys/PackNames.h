#pragma once

// True for a name that stays inside the folder it is joined to: not empty,
// no drive, no leading separator and no ".." component. Names from lists and
// archives are checked with it before they reach the disk.
bool IsSafeRelativeName(const char* name);
// Drops CR and LF everywhere and blanks (space, tab, vertical tab) at both
// ends, in place; blanks between words stay.
void StripListLine(char* line);
