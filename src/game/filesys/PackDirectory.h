#pragma once
#include <cstdint>
#include <string>
#include <vector>

class cAbstractFile;

struct PackDirectoryEntry {
  std::string name;
  int size;
  int offset;
};

enum class PackDirectoryStatus { Ok, WrongFormat, WrongVersion };

// Reads and checks an archive's header from the start of `file` (`fileSize`
// bytes long) and gives the number of directory entries, which must fit in
// the file.
PackDirectoryStatus ReadPackHeader(cAbstractFile& file, int fileSize, int32_t& count);
// Reads the `count` entries that follow the header. Each entry is checked as
// it is read (name length, size, and data after the directory and inside the
// file), so a damaged or foreign file is refused at its first bad entry
// without reading further or outside it.
PackDirectoryStatus ReadPackEntries(cAbstractFile& file, int fileSize, int32_t count,
                                    std::vector<PackDirectoryEntry>& entries);
// Both in turn.
PackDirectoryStatus ReadPackDirectory(cAbstractFile& file, int fileSize, std::vector<PackDirectoryEntry>& entries);
