#pragma once

// Opens "<name>.packed"; with no archive open and an empty list folder the
// names of every file opened are recorded in "filelist.2Bpack" instead.
bool OpenPackFile(const char* name, const char* listFolder, int bufferSize);
void ClosePacks();
// Opens every ".packed" file below a folder (mods).
void OpenModPacks(const char* folder);
// Builds "<outputName>.packed" from the list in `folder` (and, above level 1,
// from a walk of the folder).
bool BuildPackFile(const char* folder, const char* outputName, int level);
