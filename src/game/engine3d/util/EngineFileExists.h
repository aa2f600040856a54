#pragma once

// Whether a data file exists where ReadEngineFile would read it: the packs
// (or the file list being recorded), else the disk.
bool EngineFileExists(const char* name);
