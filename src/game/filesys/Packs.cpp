/*
 * Keeps the open archives and one shared index that maps a name to a pack number, offset and size.
 * At most one of two modes is on: archives are open, or the first one was missing and LstFile
 * records names, which isPackFile tells by LstFile alone. ClosePacks ends either mode and has to
 * run before the other can start.
 */
#include "game/filesys/Packs.h"

#include "game/engine3d/util/ArchFile.h"
#include "game/filesys/PackDirectory.h"
#include "game/filesys/PackPath.h"
#include "game/filesys/PackState.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "game/global/GVarsCore.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// Archives opened for reading fill the slots below nPackFiles; a build borrows slot 0 without
// counting it.
cPackFile PackFile[kMaxPackFiles];
int nPackFiles = 0;
CHashTableStr<PackedEntry> HashIndex(457, true);
FILE* LstFile = nullptr;
int PackLocked = 0;
int PackEntryCounter = 0;

namespace {

// Outlives ClosePacks, so a second recording for the same name in one run appends to its list and
// does not empty it.
std::vector<HeapString> g_recordedPackNames;

bool WasRecorded(const char* name) {
  for (const HeapString& s : g_recordedPackNames)
    if (s.EqualsNoCaseText(name)) return true;
  return false;
}

// Puts a directory entry of the pack being opened into the index under its
// name as stored; a name already there takes the new place.
void IndexEntry(const char* name, int size, int offset, void*) {
  // The count nPackFiles is not raised until the whole directory is read, so here it is still the
  // slot of the archive being opened; it is at most 127 and fits the byte.
  PackedEntry data{offset, size, static_cast<unsigned char>(nPackFiles)};
  if (PackedEntry* existing = HashIndex.Find(name))
    *existing = data;
  else
    HashIndex.InsertAt(name, HashIndex.Index(name), data);
}

// Clear() would also drop the buckets; the index must stay usable.
void EmptyIndex() {
  // Keys are copied first, because deleting while ForEach runs would change the table under it.
  std::vector<std::string> keys;
  HashIndex.ForEach([&keys](const CHashTableStr<PackedEntry>::Entry& e) { keys.emplace_back(e.Key()); });
  for (const std::string& key : keys) HashIndex.Delete(key.c_str());
}

void WarnListNotOpened(const char* listPath) {
  LogText(0x0000FF, "#######################\n####");
  LogText(0x8F008F, " W A R N I N G ");
  LogText(0x0000FF, "####\n#######################\n");
  LogText(0x8F008F, "Can not create or append '");
  LogText(0x0000FF, listPath);
  LogText(0x8F008F, "'\n");
}

void StartListRecording(const char* name, const char* listFolder) {
  PackEntryCounter = 0;
  char listPath[kMaxPath];
  if (listFolder)
    StrFormat(listPath, sizeof listPath, "%s%s", listFolder, kPackListName);
  else
    StrFormat(listPath, sizeof listPath, "%s\\%s", name, kPackListName);
  if (WasRecorded(name)) {
    LogNotice("Pack not found: appending '%s'\n", listPath);
    LstFile = arch_fopen_disk(listPath, "a+t");
  } else {
    LogNotice("Pack not found: creating  '%s'\n", listPath);
    LstFile = arch_fopen_disk(listPath, "wt");
    g_recordedPackNames.emplace_back(name);
  }
  if (!LstFile) {
    // Saved at once, since the logging calls below may change errno.
    const int error = errno;
    // The banner's words are warnings, which show from debug level 2 on.
    if (gvDebug.value >= 2) WarnListNotOpened(listPath);
    LogCannotWrite(listPath, error, "the files this run opens are not listed for building the data pack");
    // An existing list opened for reading still keeps LstFile set, so the layer stays in recording
    // mode.
    LstFile = arch_fopen_disk(listPath, "rt");
  }
  // Without any list the run still reads its files from disk; the names go
  // to a file that nobody keeps.
  if (!LstFile) LstFile = std::tmpfile();
  Check(LstFile);
}

bool OpenArchive(const char* path, int bufferSize) {
  cPackFile& pack = PackFile[nPackFiles];
  pack.Open(path, FILE_MODE_READ);
  // The C library wants setvbuf before any other operation on a stream, so it comes ahead of
  // Size() and the reads.
  if (bufferSize > 0) std::setvbuf(pack.Stream(), nullptr, _IOFBF, static_cast<size_t>(bufferSize));
  const int size = pack.Size();
  int32_t count = 0;
  PackDirectoryStatus status = ReadPackHeader(pack, size, count);
  if (status == PackDirectoryStatus::WrongVersion) FatalError("Wrong version in file \"%s\"", path);
  if (status != PackDirectoryStatus::Ok) FatalError("Wrong format in file \"%s\"", path);
  PackEntryCounter += count;
  LogPrint("Pack: %s\n", path);
  if (ReadPackEntries(pack, size, count, IndexEntry, nullptr) != PackDirectoryStatus::Ok)
    FatalError("Wrong format in file \"%s\"", path);
  ++nPackFiles;
  return true;
}

} // namespace

bool OpenPackFile(const char* name, const char* listFolder, int bufferSize) {
  if (nPackFiles >= kMaxPackFiles) FatalError("Too many packs opened.");
  Check(PackFile[nPackFiles].GetFileName()==NULL);
  Check((nPackFiles>0) || (HashIndex.GetFirst()==NULL));
  Check(LstFile==NULL);
  Check(PackLocked==0);
  char path[kMaxPath];
  StrFormat(path, sizeof path, "%s.%s", name, kPackExtension);
  if (arch_access(path, 0) == 0) return OpenArchive(path, bufferSize);
  // Both misses answer false; only the one without an open archive turns recording on, which
  // isPackFile shows.
  if (nPackFiles > 0) {
    LogNotice("Pack: %s not found\n", path);
    return false;
  }
  StartListRecording(name, listFolder);
  return false;
}

void ClosePacks() {
  Check(PackLocked==0);
  // With no archive open a list must be recording, so a call in neither mode fails the check.
  if (nPackFiles == 0) {
    Check(LstFile);
    std::fclose(LstFile);
    LstFile = nullptr;
    return;
  }
  HashIndex.CheckUnlocked();
  EmptyIndex();
  for (int i = 0; i < nPackFiles; ++i) PackFile[i].Close();
  nPackFiles = 0;
}

void OpenModPack(const char* path) {
  const char* Ext = std::strrchr(path, '.');
  CheckText(Ext && !strcasecmp(Ext + 1, kPackExtension), "Ext && !stricmp(Ext+1,PAK_EXT)");
  char name[kMaxPath];
  StrCopy(name, path, sizeof name);
  // For "mods/a.packed" the distance is 6, which leaves "mods/a"; OpenPackFile puts the extension
  // back.
  name[Ext - path] = 0;
  OpenPackFile(name, nullptr, 16384);
}

void OpenModPacks(const char* folder) {
  if (!folder || !*folder) return;
  char walk[kMaxPath];
  size_t n = std::strlen(folder);
  bool hasSeparator = folder[n - 1] == '/' || folder[n - 1] == '\\';
  StrFormat(walk, sizeof walk, hasSeparator ? "%s" : "%s/", folder);
  ForEachFile(walk, kPackExtension, [](const char* path, void*) { OpenModPack(path); }, nullptr);
}

// "Data\A.DDS" becomes "data/a.dds"; letters outside A-Z keep their value whatever the locale.
void NormalizePackName(char* name) {
  for (char* p = name; *p; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 32);
    else if (*p == '\\') *p = '/';
  }
}

// Looks up a normalized copy, so the caller's text is untouched, and the outputs are left alone
// when nothing is found.
bool FindPackedFile(const char* name, int* offset, int* size, int* pack) {
  char key[kMaxPath];
  StrCopy(key, name, sizeof key);
  NormalizePackName(key);
  const PackedEntry* e = HashIndex.Find(key);
  if (!e) return false;
  if (offset) *offset = e->offset;
  if (size) *size = e->size;
  if (pack) *pack = e->pack;
  return true;
}

bool IsInPack(const char* name) { return FindPackedFile(name, nullptr, nullptr, nullptr); }

bool isPackFile() { return LstFile == nullptr; }

bool AppendPackList(const char* name) {
  if (!LstFile) return false;
  // Recorded lines are read back by ReadBuildList, which normalizes them and drops repeats, so
  // neither is done here.
  std::fprintf(LstFile, "%s%s\n", gvPathInPackFile.Str(), name);
  return true;
}

bool GetPackedFileInfo(const char* name, char* packName, int* offset, int* size) {
  int pack = 0;
  if (!isPackFile() || !FindPackedFile(name, offset, size, &pack)) return false;
  // The caller's packName needs room for 64 bytes.
  if (packName) StrCopy(packName, PackFile[pack].GetFileName(), 64);
  return true;
}

int GetOpenPackCount() { return nPackFiles; }
