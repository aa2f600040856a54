#pragma once

struct PackBuildSummary {
  int total = 0;    // entries written
  int onList = 0;   // from the list file
  int added = 0;    // from the folder walk
  int notFound = 0; // listed, but missing on disk
};

// The work of BuildPackFile without the closing question: writes
// "<outputName>.packed" by way of a temporary file renamed when complete, so
// a failed build never leaves a broken pack. False when the rename failed.
bool WritePackFile(const char* folder, const char* outputName, int level, PackBuildSummary* summary);
// The work of ExtractPack without the closing summary: writes every entry of
// "<folder>Data.packed" below `folder`; entries whose names would leave the
// folder are refused. Answers the number of errors; `total` gets the entries.
int ExtractPackFiles(const char* folder, int* total);
