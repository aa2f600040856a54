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
// Reads the `count` entries that follow the header and hands each to `visit`
// (the name is terminated and valid during the call). Each entry is checked
// before it is handed on (name length, size, and data after the directory and
// inside the file), so a damaged or foreign file is refused at its first bad
// entry without reading further or outside it; a refusal after some entries
// were handed on comes only from data that lies inside the directory.
using PackEntryVisitor = void (*)(const char* name, int size, int offset, void* context);
PackDirectoryStatus ReadPackEntries(cAbstractFile& file, int fileSize, int32_t count, PackEntryVisitor visit,
                                    void* context);
// Header and entries into a list.
PackDirectoryStatus ReadPackDirectory(cAbstractFile& file, int fileSize, std::vector<PackDirectoryEntry>& entries);
