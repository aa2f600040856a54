/*
 * Builds one pack from a folder. Names come first from the list file and then, above level 1, from
 * a walk of the folder; both go through NormalizePackName into BuildRecords, which keeps one
 * record per name. WritePackFile then writes header, directory, file data and the directory once
 * more, since sizes and offsets are known only after the copying. It borrows PackFile[0] for the
 * output, so it runs with no pack open and no list being recorded.
 */
#include "game/filesys/PackBuild.h"

#include "game/engine3d/util/ArchFile.h"
#include "game/filesys/PackNames.h"
#include "game/filesys/PackState.h"
#include "game/filesys/Packs.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/Memory.h"
#include "game/global/StrUtil.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_set>
#include <vector>

namespace {

struct PackRecord {
  std::string name;
  int offset = 0;
  int size = 0;
};

// The records of the pack being built, in directory order.
struct BuildRecords {
  std::vector<PackRecord> list;
  // The same names as in the list, for quick lookup. Add() does not test for duplicates, so
  // callers ask Has() first.
  std::unordered_set<std::string> names;

  bool Has(const char* name) const { return names.count(name) != 0; }
  void Add(const char* name) {
    list.push_back({name, 0, 0});
    names.insert(name);
  }
};

struct WalkState {
  BuildRecords* records;
  size_t prefixLength;
  int level;
  int added;
};

bool StartsWithNoCase(const char* text, const char* prefix) {
  return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// Concerns only files found by the walk; a file with such an extension is still packed when the
// list names it.
bool IsAlwaysSkipped(const char* extension) {
  static const char* const kSkipped[] = {".SAV", ".M3D", ".INI", ".SCC", ".HTML", ".2BPACK", ".PACKED"};
  for (const char* e : kSkipped)
    if (!strcasecmp(extension, e)) return true;
  return false;
}

// Which walked files a build level considers, and whether it wants textures.
bool LevelConsiders(int level, const char* name, const char* extension, bool* wanted) {
  // The wanted flag matters only for ".dds" files. At level 2 "3d/a.dds" leaves it false and the
  // caller drops the file, while "2d/a.dds" stays. Levels 3 and 4 turn away what lies outside
  // their own folders or extension; the default considers every file but wants no textures.
  switch (level) {
  case 2: *wanted = StartsWithNoCase(name, "2D/"); return true;
  case 3:
    *wanted = true;
    return (extension && !strcasecmp(extension, ".PY")) || StartsWithNoCase(name, "2D/Loading/") ||
           StartsWithNoCase(name, "Sounds/Stream/");
  case 4: *wanted = true; return StartsWithNoCase(name, "Sounds/Voices/");
  default: *wanted = false; return true;
  }
}

void PackBuildFilter(const char* path, void* context) {
  WalkState& walk = *static_cast<WalkState*>(context);
  char name[kMaxPath];
  StrCopy(name, path + walk.prefixLength, sizeof name);
  NormalizePackName(name);
  const char* extension = std::strrchr(name, '.');
  bool wanted = false;
  if (!LevelConsiders(walk.level, name, extension, &wanted)) return;
  if (extension) {
    if (!strcasecmp(extension, ".DDS") && !wanted) {
      LogNotice("Skipping2 :'%s'\n", name);
      return;
    }
    if (IsAlwaysSkipped(extension)) {
      LogNotice("Skipping  :'%s'\n", name);
      return;
    }
  }
  if (walk.records->Has(name)) return;
  LogWarning("Added     :'%s'\n", name);
  walk.records->Add(name);
  ++walk.added;
}

// A folder named in the list is no file to pack: its "contents" would be
// whatever the C library makes of reading a folder.
bool IsListedFile(const char* diskPath) {
  ArchStat status;
  return arch_stat(diskPath, &status) == 0 && !status.isFolder;
}

void ReadBuildList(const char* folder, BuildRecords& records, PackBuildSummary& summary) {
  char listPath[kMaxPath];
  StrFormat(listPath, sizeof listPath, "%s/%s", folder, kPackListName);
  FILE* list = arch_fopen_disk(listPath, "rt");
  CheckText(list, "LstFile");
  LogPrint("Reading '%s'\n", listPath);
  char line[kMaxPath];
  while (std::fgets(line, sizeof line, list)) {
    StripListLine(line);
    NormalizePackName(line);
    // Only accepted names are remembered, so a repeated good line is dropped silently while a
    // missing file listed twice counts twice in notFound.
    if (!*line || records.Has(line)) continue;
    char diskPath[kMaxPath];
    StrFormat(diskPath, sizeof diskPath, "%s/%s", folder, line);
    if (!IsSafeRelativeName(line)) {
      LogError("ERROR: Refused name in list: '%s'\n", line);
      ++summary.notFound;
    } else if (!IsListedFile(diskPath)) {
      LogWarning("Not found :'%s'\n", line);
      ++summary.notFound;
    } else {
      LogNotice("On list   :'%s'\n", line);
      records.Add(line);
      ++summary.onList;
    }
  }
  std::fclose(list);
}

// Runs twice per build, and both runs must fill exactly the same bytes, so count and names may not
// change in between. Size stands before offset, the order in which ReadPackEntries takes them.
void WriteDirectory(cPackFile& pack, const BuildRecords& records) {
  int32_t count = static_cast<int32_t>(records.list.size());
  pack.Write(&count, sizeof count);
  for (const PackRecord& r : records.list) {
    pack.WriteString(r.name.c_str());
    int32_t size = r.size, offset = r.offset;
    pack.Write(&size, sizeof size);
    pack.Write(&offset, sizeof offset);
  }
}

// Asking for more than 20 records keeps n / 10 from being zero. With 205 records the step is 20
// and the remainder 5, so it logs at 5, 25, 45 and so on up to 205, which prints 100%.
void LogBuildProgress(int k, int n) {
  if (n > 20 && k % (n / 10) == n % 10) LogNotice("%d%%\n", 100 * k / n);
}

void CopyRecordData(cPackFile& pack, const char* folder, PackRecord& record) {
  char path[kMaxPath];
  StrFormat(path, sizeof path, "%s/%s", folder, record.name.c_str());
  cFileType source;
  source.Open(path, FILE_MODE_READ);
  int size = source.Size();
  CheckText(pack.CurrentPos == pack.cFileType::GetPos(), "CurrentPos==cFileType::GetPos()");
  // Offsets are stored in 32 bits. The sum is made in 64 bits because 2147483000 + 1000 would
  // overflow an int before it could be compared.
  if (static_cast<int64_t>(pack.CurrentPos) + size > INT32_MAX) FatalError("Pack too large: '%s'", path);
  record.offset = pack.CurrentPos;
  record.size = size;
  if (size > 0) {
    void* buffer = MemAlloc(static_cast<size_t>(size));
    source.Read(buffer, size);
    pack.Write(buffer, size);
    MemFree(buffer);
  }
  source.Close();
}

bool RenameResolved(const char* from, const char* to) {
  std::string fromDisk, toDisk;
  ResolveCasePath(from, fromDisk);
  ResolveCasePath(to, toDisk);
  return std::rename(fromDisk.c_str(), toDisk.c_str()) == 0;
}

void RemoveResolved(const char* name) {
  std::string onDisk;
  ResolveCasePath(name, onDisk);
  std::remove(onDisk.c_str());
}

} // namespace

bool WritePackFile(const char* folder, const char* outputName, int level, PackBuildSummary* summaryOut) {
  Check(PackFile[0].GetFileName()==NULL);
  Check(LstFile==NULL);
  char packPath[kMaxPath], tempPath[kMaxPath];
  StrFormat(packPath, sizeof packPath, "%s.%s", outputName, kPackExtension);
  StrFormat(tempPath, sizeof tempPath, "%s.tmp", packPath);
  // A build that died half-way leaves its temporary file; it is no data.
  if (arch_access(tempPath, 0) == 0) RemoveResolved(tempPath);
  PackBuildSummary summary;
  BuildRecords records;
  PackEntryCounter = 0;
  ReadBuildList(folder, records, summary);
  if (level > 1) {
    char prefix[kMaxPath];
    StrFormat(prefix, sizeof prefix, "%s/", folder);
    WalkState walk{&records, std::strlen(prefix), level, 0};
    ForEachFile(prefix, "", PackBuildFilter, &walk);
    summary.added = walk.added;
  }
  summary.total = PackEntryCounter = static_cast<int>(records.list.size());
  LogNotice("total files: %d\non list: %d  added: %d  not found: %d\n", summary.total, summary.onList, summary.added,
            summary.notFound);
  if (summaryOut) *summaryOut = summary;

  cPackFile& pack = PackFile[0];
  pack.Open(tempPath, FILE_MODE_WRITE | FILE_MODE_CREATE);
  LogPrint("Saving '%s'", packPath);
  int32_t header[2] = {kPackMagic, 0};
  pack.Write(header, sizeof header);
  // Sizes and offsets are still 0 here; this pass reserves the directory's room so that the data
  // starts behind it.
  WriteDirectory(pack, records);
  LogText(kLogPlain, "\n");
  const int n = static_cast<int>(records.list.size());
  for (int k = 1; k <= n; ++k) {
    CopyRecordData(pack, folder, records.list[static_cast<size_t>(k - 1)]);
    LogBuildProgress(k, n);
  }
  // Byte 8 is where the count begins, after the two header values; the final directory overwrites
  // the first one exactly.
  pack.Seek(8);
  WriteDirectory(pack, records);
  LogText(kLogPlain, " Ok!\n");
  // The file is closed before the rename, and a failed close skips the rename, so an existing pack
  // keeps its content. The temporary file left behind is removed by the next build of the same
  // output.
  bool closed = pack.Close();
  if (!closed || !RenameResolved(tempPath, packPath)) {
    LogError("ERROR: '%s' could not be written\n", packPath);
    return false;
  }
  return true;
}

// Returns true only when the answer is not Yes; with Yes the program ends here with status 0.
bool BuildPackFile(const char* folder, const char* outputName, int level) {
  if (!outputName || !*outputName) outputName = folder;
  PackBuildSummary summary;
  if (!WritePackFile(folder, outputName, level, &summary)) return false;
  char text[512];
  StrFormat(text, sizeof text,
            "BuildPackFile finished\n\npath: %s.%s\n\ntotal files: %d\n\non list: %d  added: %d  not found: %d\n\n"
            "Exit now?",
            outputName, kPackExtension, summary.total, summary.onList, summary.added, summary.notFound);
  // Headless runs build and leave: the box's default is Yes.
  if (ShowMessageBox("Message", text, MsgButtons::YesNo, false, MsgAnswer::Yes) == MsgAnswer::Yes) {
    CloseLogFile();
    std::exit(0);
  }
  return true;
}

void MakePathDirs(const char* path) {
  char buffer[256];
  StrCopy(buffer, path, sizeof buffer);
  for (char* p = buffer; *p; ++p) {
    if (*p != '/' && *p != '\\') continue;
    *p = 0;
    // For "a/b/c.txt" this creates "a" and then "a/b". A leading separator leaves an empty text,
    // which is passed over. The result of arch_mkdir is ignored, so a folder that exists already
    // does not stop the loop.
    if (*buffer) arch_mkdir(buffer);
    *p = '/';
  }
}
