#pragma once
#include <string>
#include <vector>

class cAbstractFile;

struct PackDirectoryEntry {
  std::string name;
  int size;
  int offset;
};

enum class PackDirectoryStatus { Ok, WrongFormat, WrongVersion };

// Reads and checks an archive's header and directory from the start of
// `file` (`fileSize` bytes long). Counts, name lengths, offsets and sizes are
// checked against the file before anything is read, so a damaged or foreign
// file is refused without reading outside it.
PackDirectoryStatus ReadPackDirectory(cAbstractFile& file, int fileSize, std::vector<PackDirectoryEntry>& entries);
