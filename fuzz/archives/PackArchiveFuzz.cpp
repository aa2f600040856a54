// Archives (".packed"): the directory check, then, for an archive it
// accepts, opening the archive and reading every entry through cFilePack
// as the game's readers do, and extracting it into a folder, which nothing
// may leave. An archive the check refuses would end the program when
// opened, as a damaged game installation does; it goes no further here.

#include "FuzzTarget.h"

#include "game/filesys/FileMem.h"
#include "game/filesys/FilePack.h"
#include "game/filesys/PackBuild.h"
#include "game/filesys/PackDirectory.h"
#include "game/filesys/Packs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Reads a packed entry whole, in uneven pieces, then again after seeking.
void ReadEntry(const char* name, int expectedSize) {
  cFilePack file;
  if (!file.Open(name, FILE_MODE_READ)) return;
  const int size = file.Size();
  if (size != expectedSize || !file.IsPacked()) std::abort();
  std::vector<char> buffer(static_cast<size_t>(size) + 1);
  for (int pos = 0, step = 1; pos < size; pos += step, step = step * 2 + 1) {
    const int n = step < size - pos ? step : size - pos;
    if (file.Read(buffer.data() + pos, n) != n) std::abort();
  }
  if (size > 0 && (file.Seek(size / 2) != size / 2 || file.GetPos() != size / 2)) std::abort();
  if (file.Seek(size + 1) != -1) std::abort();
  file.Close();
}

// Extraction writes below "out/" only.
void ExpectOnlyOwnFiles() {
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name != "Fuzz.packed" && name != "out") {
      std::fprintf(stderr, "extraction wrote outside its folder: %s\n", name.c_str());
      std::abort();
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  cFileMem memory(bytes.data(), static_cast<int>(bytes.size()), false);
  memory.Open(nullptr, FILE_MODE_READ);
  std::vector<PackDirectoryEntry> entries;
  if (ReadPackDirectory(memory, memory.Size(), entries) != PackDirectoryStatus::Ok) return 0;

  FuzzWorkFolder folder;
  WriteFuzzFile("Fuzz.packed", data, size);
  OpenPackFile("Fuzz", nullptr, 64);
  for (const PackDirectoryEntry& e : entries) {
    // Callers never ask for names that climb out of the game root.
    if (std::strstr(e.name.c_str(), "../") || std::strstr(e.name.c_str(), "..\\")) continue;
    if (!IsInPack(e.name.c_str())) continue;
    int offset = 0, entrySize = 0;
    char packName[64];
    if (!GetPackedFileInfo(e.name.c_str(), packName, &offset, &entrySize)) std::abort();
    if (offset < 0 || entrySize < 0 || static_cast<size_t>(offset) + static_cast<size_t>(entrySize) > size) std::abort();
    ReadEntry(e.name.c_str(), entrySize);
  }
  WriteFuzzFile("out/Data.packed", data, size);
  int total = 0;
  ExtractPackFiles("out/", &total); // closes the archive opened above first
  ExpectOnlyOwnFiles();
  std::filesystem::remove_all("out");
  return 0;
}
