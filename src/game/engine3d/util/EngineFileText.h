#pragma once
#include <string>

// Reads a whole data file through the packs (or the file list being recorded),
// or from the disk when neither is in use. A missing file answers false; it
// is not an end of the program.
bool ReadEngineFile(const char* name, std::string& contents);
