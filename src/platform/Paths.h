#pragma once
#include <cstdio>
#include <string>

// Data names in levels, scripts and packs mix letter case and use "\" as the
// folder separator; the disk is case-sensitive. Every open, existence test and
// folder walk goes through this resolver so that "Maps\Level1\A.INI" finds
// maps/level1/a.ini.

// Turns "\" into "/" (nothing else changes).
std::string ToForwardSlashes(const char* name);

// Finds the on-disk spelling of a path, matching each component ignoring the
// case of A-Z. Answers true when the whole path exists; otherwise `onDisk`
// holds the resolved existing prefix followed by the rest as given.
bool ResolveCasePath(const char* name, std::string& onDisk);

// fopen through the resolver. For writing, the folders are resolved and the
// file name reuses an existing file's spelling when one matches.
FILE* OpenFileResolved(const char* name, const char* mode);
bool FileExistsResolved(const char* name);

// Full path of the running executable, cut to size - 1 characters.
void GetExePath(char* buffer, int size);
bool ChangeWorkingFolder(const char* path);
// Writes a whole file by way of a temporary file renamed over the old one, so
// that a crash while writing never loses the previous contents.
class AtomicFileWriter {
public:
  explicit AtomicFileWriter(const char* name, const char* mode = "w");
  ~AtomicFileWriter();
  FILE* File() const { return file_; }
  // Closes and renames; false (and the old file untouched) when anything failed.
  bool Commit();
private:
  std::string final_;
  std::string temp_;
  FILE* file_ = nullptr;
};
