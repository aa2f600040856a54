/*
 * Serves reads from entries inside shared archive streams, falling back to plain disk files. Open
 * finds the entry and places its archive's stream at the start; Read, Seek and GetPos then
 * translate between positions in the entry and in the archive. A nonzero StartPos marks the packed
 * case and picks the path in the other methods. PackLocked is held from a successful Open to
 * Close, so no second file can move a stream in use. While LstFile is set, files come from disk
 * and their names are recorded in the list.
 */
#include "game/filesys/FilePack.h"

#include "game/engine3d/OlvexEngine.h"
#include "game/filesys/PackPath.h"
#include "game/filesys/PackState.h"
#include "game/filesys/Packs.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"

#include <cstdint>
#include <cstring>

namespace {

// Gaps up to this size are read over rather than sought.
constexpr int kMaxSkipByReading = 32;

} // namespace

bool cPackFile::Open(const char* name, int openMode) {
  CurrentPos = 0;
  return cFileType::Open(name, openMode);
}

int cPackFile::Read(void* buffer, int size) {
  int n = cFileType::Read(buffer, size);
  CurrentPos += n;
  return n;
}

int cPackFile::Write(const void* buffer, int size) {
  int n = cFileType::Write(buffer, size);
  CurrentPos += n;
  return n;
}

int cPackFile::Seek(int position) {
  CurrentPos = cFileType::Seek(position);
  Check(CurrentPos!=-1);
  return CurrentPos;
}

int cPackFile::GetPos() {
  // Fails if the stream was moved without going through this class, which would make the next
  // distance in cFilePack::Open wrong.
  Check(CurrentPos==cFileType::GetPos());
  return CurrentPos;
}

bool cFilePack::Open(const char* name, int mode) {
  Check(mode==FILE_MODE_READ || LstFile);
  Check(nPackFiles>0 || LstFile);
  Check(PackLocked==0);
  // Taken before the steps that can fail, so each return of false below has to release it.
  PackLocked = 1;
  DrawProgressBar(-1);
  char fullName[kMaxPath];
  MakePackPath(fullName, sizeof fullName, name);
  // Names come from scripts, data files and peers: none may climb out.
  if (std::strstr(fullName, "../") || std::strstr(fullName, "..\\")) {
    LogError("ERROR: cFilePack::Open: '%s' refused: no name may hold \"../\"\n", fullName);
    PackLocked = 0;
    return false;
  }
  StartPos = SizeFile = 0;
  packNumber = -1;
  if (LstFile) {
    if (!cFileType::Open(fullName, mode)) {
      PackLocked = 0;
      // Dropped on failure too, so the name cannot be recorded for a later, unrelated file.
      listAs = nullptr;
      return false;
    }
    AppendPackList(listAs ? listAs : name);
    listAs = nullptr;
    return true;
  }
  int offset = 0, size = 0, pack = 0;
  if (FindPackedFile(fullName, &offset, &size, &pack)) {
    cPackFile& archive = PackFile[pack];
    // With the archive at 1000, an entry at 1000 needs no move, one at 1016 reads 16 bytes over,
    // and one at 1040 or 990 seeks.
    int distance = offset - archive.CurrentPos;
    if (distance >= 1 && distance <= kMaxSkipByReading) {
      char skipped[kMaxSkipByReading];
      archive.Read(skipped, distance);
    } else if (distance != 0) {
      LogNotice("PackFile seek: %s: %d\n", name, distance);
      archive.Seek(offset);
    }
    StartPos = offset;
    SizeFile = size;
    packNumber = pack;
    // The base Open only records name and mode; this object opens no stream of its own, as the
    // bytes come from the archive.
    return cAbstractFile::Open(fullName, mode);
  }
  LogWarning("WARNING at cFilePack::Open : File not in pak!\n  Trying with '%s'.\n", fullName);
  if (cFileType::Open(fullName, mode)) return true;
  PackLocked = 0;
  return false;
}

bool cFilePack::Exist(const char* name) {
  // In this mode the packs are not consulted and the name is tested as given, without
  // MakePackPath.
  if (LstFile) return cFileType::Exist(name);
  if (IsInPack(name)) return true;
  char fullName[kMaxPath];
  MakePackPath(fullName, sizeof fullName, name);
  LogWarning("WARNING at cFilePack::Exist : File not in pak!\n  Trying with '%s'.\n", fullName);
  return cFileType::Exist(fullName);
}

bool cFilePack::Close() {
  Check(PackLocked!=0);
  PackLocked = 0;
  // Must be tested before StartPos is cleared below. A packed entry leaves the archive's stream
  // open for the next one.
  if (!IsPacked()) return cFileType::Close();
  // The entry's name is released too, so the object can be opened again.
  cAbstractFile::Close();
  StartPos = SizeFile = 0;
  packNumber = -1;
  return true;
}

int cFilePack::Read(void* buffer, int size) {
  if (!IsPacked()) return cFileType::Read(buffer, size);
  Check(size >= 0);
  int64_t AcPos = GetPos();
  // The 64-bit sum cannot overflow for a huge size. In an entry of 100 bytes at position 90, a
  // read of 10 passes and one of 11 fails, so a reader cannot run into the neighbouring entry.
  Check(AcPos>=0 && AcPos+size<=SizeFile);
  return PackFile[packNumber].Read(buffer, size);
}

int cFilePack::Write(const void* buffer, int size) {
  // Refuses writing while an entry is open, since StartPos is nonzero then.
  Check(StartPos == 0);
  return cFileType::Write(buffer, size);
}

int cFilePack::Seek(int position) {
  if (!IsPacked()) return cFileType::Seek(position);
  // Answers the position inside the entry, like every other file kind.
  if (position < 0 || position > SizeFile) return -1;
  PackFile[packNumber].Seek(StartPos + position);
  return position;
}

int cFilePack::GetPos() {
  if (!IsPacked()) return cFileType::GetPos();
  // CurrentPos belongs to the shared archive, so the entry's start is taken off.
  return PackFile[packNumber].CurrentPos - StartPos;
}

int cFilePack::Size() {
  if (!IsPacked()) return cFileType::Size();
  return SizeFile;
}
