/*
 * Unpacks "<folder>Data.packed" into the folder. ExtractPackFiles closes whatever is open and
 * opens this one archive, so the shared index holds its entries alone. It lists them by offset and
 * hands each to ExtractOneEntry, where a refused name or a file that cannot be created counts as
 * an error and the rest go on. ExtractPack adds the report and ends the program.
 */
#include "game/engine3d/util/ArchFile.h"
#include "game/filesys/FilePack.h"
#include "game/filesys/PackBuild.h"
#include "game/filesys/PackNames.h"
#include "game/filesys/PackState.h"
#include "game/filesys/Packs.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/Memory.h"
#include "game/global/StrUtil.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kExtractBufferSize = 4194304;

struct ExtractEntry {
  std::string name;
  int offset;
  int size;
};

// The open archive's entries in directory order.
std::vector<ExtractEntry> EntriesInPackOrder() {
  std::vector<ExtractEntry> entries;
  HashIndex.ForEach([&entries](const CHashTableStr<PackedEntry>::Entry& e) {
    entries.push_back({e.Key(), e.data.offset, e.data.size});
  });
  std::sort(entries.begin(), entries.end(),
            [](const ExtractEntry& a, const ExtractEntry& b) { return a.offset < b.offset; });
  return entries;
}

bool ExtractOneEntry(const char* packName, const char* folder, const ExtractEntry& entry) {
  const char* name = entry.name.c_str();
  char destination[kMaxPath];
  // Joined without a separator, so the folder brings its own: "mods/" and "a.py" give "mods/a.py".
  StrFormat(destination, sizeof destination, "%s%s", folder, name);
  if (!IsSafeRelativeName(name)) {
    LogError("ERROR: Entry name leaves the folder, not extracted: '%s'\n", name);
    return false;
  }
  // Names are looked up in lower case with "/"; an entry stored otherwise
  // cannot be opened, and the disk file or another entry would be read
  // instead. The file layer takes no name holding "../" at all.
  int indexedOffset = 0, indexedSize = 0;
  // An entry stored as "Maps/A.txt" is looked up as "maps/a.txt"; a hit with another offset or
  // size is a different entry.
  if (std::strstr(name, "../") || std::strstr(name, "..\\") ||
      !FindPackedFile(name, &indexedOffset, &indexedSize, nullptr) || indexedOffset != entry.offset ||
      indexedSize != entry.size) {
    LogError("ERROR: Entry name is not in the pack's own form, not extracted: '%s'\n", name);
    return false;
  }
  MakePathDirs(destination);
  LogPrint("%s.%s:(%s) -> %s\n", packName, kPackExtension, name, destination);
  cFilePack f;
  f.Open(name, FILE_MODE_READ);
  int size = f.Size();
  // At least one byte is asked for, so an empty entry takes the same path as the others.
  void* buffer = MemAlloc(static_cast<size_t>(size > 0 ? size : 1));
  f.Read(buffer, size);
  bool ok = true;
  if (FILE* out = arch_fopen_disk(destination, "wb")) {
    CheckText(std::fwrite(buffer, 1, static_cast<size_t>(size), out) == static_cast<size_t>(size),
              "fwrite(buff,1,f.Size(),fo)==(size_t)f.Size()");
    // Buffered data may reach the disk only on closing, so a full disk can show up here first.
    CheckText(std::fclose(out) == 0, "fclose(fo)==0");
  } else {
    LogError("ERROR: File could not be created: '%s'\n", destination);
    ok = false;
  }
  MemFree(buffer);
  f.Close();
  return ok;
}

} // namespace

int ExtractPackFiles(const char* folder, int* total) {
  char packName[kMaxPath], packPath[kMaxPath];
  StrFormat(packName, sizeof packName, "%sData", folder);
  StrFormat(packPath, sizeof packPath, "%s.%s", packName, kPackExtension);
  // Tested first because OpenPackFile would answer a missing first pack by starting to record a
  // list.
  if (arch_access(packPath, 0) != 0) FatalError("Pack not found: '%s'", packPath);
  ClosePacks();
  OpenPackFile(packName, nullptr, kExtractBufferSize);
  Check(LstFile==NULL);
  MakePathDirs(folder);
  int errors = 0;
  std::vector<ExtractEntry> entries = EntriesInPackOrder();
  for (const ExtractEntry& e : entries)
    if (!ExtractOneEntry(packName, folder, e)) ++errors;
  ClosePacks();
  // Counts refused entries too, so total less errors is the number of files written.
  if (total) *total = static_cast<int>(entries.size());
  return errors;
}

void ExtractPack(const char* folder) {
  int total = 0;
  int errors = ExtractPackFiles(folder, &total);
  char text[256];
  StrFormat(text, sizeof text, "INFO: PackFile extraction finished\nTotal: %d\nErrors: %d", total, errors);
  LogText(errors ? kLogError : kLogPlain, text);
  ShowMessageBox("Olvex", text, MsgButtons::Ok, errors != 0, MsgAnswer::Ok);
  CloseLogFile();
  std::exit(errors ? -1 : 0);
}
