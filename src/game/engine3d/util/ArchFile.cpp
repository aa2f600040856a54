#include "game/engine3d/util/ArchFile.h"

#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/filesys/FilePack.h"
#include "game/filesys/PackPath.h"
#include "game/filesys/Packs.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "game/global/Memory.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Read streams go through a buffer of their own, so that small reads, single
// characters and lines do not each reach the file (or the pack); seeks inside
// the buffered bytes stay there. Write streams go straight to the file.
struct ARCH_FILE {
  static constexpr int kBufferSize = 64 * 1024;

  cFilePack f;
  bool reading = false;
  int size = 0;         // read streams: the file's size, taken at open
  int bufferStart = 0;  // file position of buffer[0]
  int bufferLength = 0;
  int bufferPos = 0;
  std::unique_ptr<char[]> buffer;

  int Position() const { return bufferStart + bufferPos; }
  int Remaining() const { return size - Position(); }
  // Fills the buffer from the file position after it; false at the end.
  bool Refill() {
    bufferStart += bufferLength;
    bufferPos = bufferLength = 0;
    const int wanted = size - bufferStart < kBufferSize ? size - bufferStart : kBufferSize;
    if (wanted <= 0) return false;
    ENG_CHECK(f.Read(buffer.get(), wanted) == wanted);
    bufferLength = wanted;
    return true;
  }
};

namespace {

bool IsParentComponent(const char* start, const char* end) { return end - start == 2 && start[0] == '.' && start[1] == '.'; }

const char* TraceSource(bool pack) { return pack ? "pack" : "file"; }

// Whether the checked name is a folder on the disk (not traced: asked before
// an open, which is).
bool IsFolderOnDisk(const char* name) {
  std::string onDisk;
  ResolveCasePath(name, onDisk);
  struct stat st;
  return ::stat(onDisk.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int AccessPath(const char* path, int mode, bool pack) {
  char name[MAX_RUTA];
  if (!arch_make_path(name, path)) {
    errno = EACCES;
    return -1;
  }
  if (pack && isPackFile()) {
    if (IsInPack(name)) return 0;
    errno = ENOENT;
    return -1;
  }
  std::string onDisk;
  ResolveCasePath(name, onDisk);
  int r = ::access(onDisk.c_str(), mode);
  int saved = errno;
  CEngineLog::FileTrace("FILE ACCESS: %s <%s> <%s>", name, r == 0 ? "ok" : "not found", TraceSource(pack));
  errno = saved;
  return r == 0 ? 0 : -1;
}

int StatPath(const char* path, ArchStat* status, bool pack) {
  char name[MAX_RUTA];
  if (!arch_make_path(name, path)) {
    errno = EACCES;
    return -1;
  }
  if (pack && isPackFile()) return -1;
  std::string onDisk;
  ResolveCasePath(name, onDisk);
  struct stat st;
  int r = ::stat(onDisk.c_str(), &st);
  int saved = errno;
  CEngineLog::FileTrace("FILE STAT: %s <%s> <%s>", name, r == 0 ? "ok" : "not found", TraceSource(pack));
  errno = saved;
  if (r != 0) return -1;
  if (status) {
    status->size = st.st_size;
    status->modified = st.st_mtime;
    status->isFolder = S_ISDIR(st.st_mode);
  }
  return 0;
}

bool IsKnownDiskMode(const char* mode) {
  static const char* const kModes[] = {"wb", "wt", "rb", "rt", "a+t", "r+b", "w+b"};
  for (const char* m : kModes)
    if (!std::strcmp(mode, m)) return true;
  return false;
}

} // namespace

bool IsRelativeDataPath(const char* path) {
  if (!*path) return true;
  if (path[1] == ':' || path[0] == '/' || path[0] == '\\') return false;
  const char* start = path;
  for (const char* p = path;; ++p) {
    if (*p == '/' || *p == '\\' || !*p) {
      if (IsParentComponent(start, p)) return false;
      if (!*p) return true;
      start = p + 1;
    }
  }
}

bool DataPathOrLogged(const char* what, const char* path) {
  if (IsRelativeDataPath(path)) return true;
  CEngineLog::Error("ERROR: %s: '%s' is no name inside the game's folder", what, path);
  return false;
}

char* arch_make_path(char* dest, const char* path) {
  if (IsRelativeDataPath(path)) return copy_path(dest, path, MAX_RUTA);
  // Names come from scripts, data files and peers: one that leaves the
  // game's folder is refused, as a file that is not there.
  CEngineLog::Error("El path debe ser relativo: %s", path);
  return nullptr;
}

ARCH_FILE* arch_fopen(const char* path, const char* mode) {
  // The engine's names are whole: a pack folder a script opened (and has not
  // closed) would turn them into others.
  if (const char* prefix = gvPathInPackFile.value.Get(); prefix && *prefix) {
    CEngineLog::Error("'%s' not opened: the pack folder '%s' is open", path, prefix);
    return nullptr;
  }
  if (!std::strcmp(mode, "wb")) {
    ARCH_FILE* stream = new ARCH_FILE;
    if (stream->f.Open(path, FILE_MODE_WRITE | FILE_MODE_CREATE)) return stream;
    delete stream;
    return nullptr;
  }
  ENG_CHECK(!std::strcmp(mode, "rb"));
  if (arch_access_pack(path, 0) != 0) {
    CEngineLog::FileTrace("file open: %s <%s>", path, "not found");
    return nullptr;
  }
  // A folder has no bytes to read: asked for as a file, it is not there.
  char name[MAX_RUTA];
  if (!isPackFile() && arch_make_path(name, path) && IsFolderOnDisk(name)) {
    CEngineLog::Error("'%s' is a folder, not a file", path);
    return nullptr;
  }
  ARCH_FILE* stream = new ARCH_FILE;
  if (!stream->f.Open(path, FILE_MODE_READ)) {
    delete stream;
    return nullptr;
  }
  stream->reading = true;
  stream->size = stream->f.Size();
  stream->buffer = std::make_unique<char[]>(ARCH_FILE::kBufferSize);
  return stream;
}

bool arch_writes_allowed() { return !isPackFile(); }

ARCH_FILE* arch_fopen_write_as(const char* path, const char* listedName) {
  if (!arch_writes_allowed()) {
    errno = EROFS;
    return nullptr;
  }
  // Opening for writing ends the program on failure: a folder that cannot
  // take the file is found out first.
  FILE* probe = arch_fopen_disk(path, "wb");
  if (!probe) return nullptr;
  std::fclose(probe);
  ARCH_FILE* stream = new ARCH_FILE;
  stream->f.ListAs(listedName);
  if (stream->f.Open(path, FILE_MODE_WRITE | FILE_MODE_CREATE)) return stream;
  delete stream;
  return nullptr;
}

int arch_fclose(ARCH_FILE* stream) {
  bool ok = stream->f.Close();
  delete stream;
  return ok ? 0 : -1;
}

int arch_ftell(ARCH_FILE* stream) { return stream->reading ? stream->Position() : stream->f.GetPos(); }

int arch_fseek(ARCH_FILE* stream, int position, int origin) {
  ENG_CHECK(origin == SEEK_SET);
  // Entries of the packs are read in order: a reader that needs to seek (a
  // damaged file, or one of a kind that does) is answered as a failed seek.
  if (isPackFile()) {
    CEngineLog::Error("'%s': no seek to %d in the data pack", stream->f.GetFileName() ? stream->f.GetFileName() : "",
                      position);
    return -1;
  }
  if (!stream->reading) return stream->f.Seek(position) >= 0 ? 0 : -1;
  if (position >= stream->bufferStart && position <= stream->bufferStart + stream->bufferLength) {
    stream->bufferPos = position - stream->bufferStart;
    return 0;
  }
  if (stream->f.Seek(position) < 0) return -1;
  stream->bufferStart = position;
  stream->bufferLength = stream->bufferPos = 0;
  return 0;
}

int arch_fsize(ARCH_FILE* stream) { return stream->reading ? stream->size : stream->f.Size(); }

int arch_fread(void* buffer, int itemSize, int count, ARCH_FILE* stream) {
  int total = itemSize * count;
  if (!stream->reading) {
    ENG_CHECK(stream->f.Read(buffer, total) == total);
    return count;
  }
  ENG_CHECK(total >= 0 && total <= stream->Remaining());
  char* out = static_cast<char*>(buffer);
  while (total > 0) {
    int available = stream->bufferLength - stream->bufferPos;
    if (available == 0) {
      if (total >= ARCH_FILE::kBufferSize) {
        // Large reads go straight to the caller's memory.
        stream->bufferStart += stream->bufferLength;
        stream->bufferLength = stream->bufferPos = 0;
        ENG_CHECK(stream->f.Read(out, total) == total);
        stream->bufferStart += total;
        return count;
      }
      ENG_CHECK(stream->Refill());
      available = stream->bufferLength;
    }
    const int n = total < available ? total : available;
    std::memcpy(out, stream->buffer.get() + stream->bufferPos, static_cast<size_t>(n));
    stream->bufferPos += n;
    out += n;
    total -= n;
  }
  return count;
}

int arch_fwrite(const void* buffer, int itemSize, int count, ARCH_FILE* stream) {
  int total = itemSize * count;
  ENG_CHECK(!stream->reading);
  ENG_CHECK(stream->f.Write(buffer, total) == total);
  return count;
}

int arch_fgetc(ARCH_FILE* stream) {
  unsigned char ch = 0;
  arch_fread(&ch, 1, 1, stream);
  return ch;
}

char* arch_fgets(char* buffer, int n, ARCH_FILE* stream) {
  ENG_CHECK(buffer && n > 0);
  int remaining = arch_fsize(stream) - arch_ftell(stream);
  if (remaining <= 0) return nullptr;
  int limit = remaining < n - 1 ? remaining : n - 1;
  int i = 0;
  if (!stream->reading) {
    while (i < limit) {
      char c = static_cast<char>(arch_fgetc(stream));
      buffer[i++] = c;
      if (c == '\n') break;
    }
    buffer[i] = 0;
    return buffer;
  }
  // Up to the line end, buffer by buffer.
  while (i < limit) {
    if (stream->bufferPos == stream->bufferLength) ENG_CHECK(stream->Refill());
    const char* start = stream->buffer.get() + stream->bufferPos;
    int available = stream->bufferLength - stream->bufferPos;
    if (available > limit - i) available = limit - i;
    const void* end = std::memchr(start, '\n', static_cast<size_t>(available));
    const int n = end ? static_cast<int>(static_cast<const char*>(end) - start) + 1 : available;
    std::memcpy(buffer + i, start, static_cast<size_t>(n));
    stream->bufferPos += n;
    i += n;
    if (end) break;
  }
  buffer[i] = 0;
  return buffer;
}

void* arch_load_file(const char* path, void** buffer, int* size) {
  ARCH_FILE* f = arch_fopen(path, "rb");
  if (!f) FatalError("File not found%s: %s", isPackFile() ? " in packfile" : "", path);
  int tam = arch_fsize(f);
  ENG_CHECK(tam > 0);
  void* mem = MemAlloc(static_cast<size_t>(tam));
  ENG_CHECK(arch_fread(mem, tam, 1, f) == 1);
  ENG_CHECK(arch_fclose(f) == 0);
  if (buffer) *buffer = mem;
  if (size) *size = tam;
  return mem;
}

void arch_free_file(void** buffer) {
  if (!buffer) return;
  MemFree(*buffer);
  *buffer = nullptr;
}

FILE* arch_fopen_disk(const char* path, const char* mode) {
  char name[MAX_RUTA];
  if (!arch_make_path(name, path)) {
    errno = EACCES;
    return nullptr;
  }
  ENG_CHECK(IsKnownDiskMode(mode));
  // A folder opens for reading on some systems, but holds no file's bytes.
  if (mode[0] == 'r' && IsFolderOnDisk(name)) {
    CEngineLog::FileTrace("FILE OPEN: %s [%s] <%s>", name, mode, "a folder");
    errno = EISDIR;
    return nullptr;
  }
  FILE* file = OpenFileResolved(name, mode);
  int saved = errno;
  CEngineLog::FileTrace("FILE OPEN: %s [%s] <%s>", name, mode, file ? "ok" : "not found");
  errno = saved;
  return file;
}

int arch_access(const char* path, int mode) { return AccessPath(path, mode, false); }
int arch_access_pack(const char* path, int mode) { return AccessPath(path, mode, true); }
int arch_stat(const char* path, ArchStat* status) { return StatPath(path, status, false); }
int arch_stat_pack(const char* path, ArchStat* status) { return StatPath(path, status, true); }

int arch_mkdir(const char* path) {
  char name[MAX_RUTA];
  if (!arch_make_path(name, path)) {
    errno = EACCES;
    return -1;
  }
  std::string onDisk;
  ResolveCasePath(name, onDisk);
  int r = ::mkdir(onDisk.c_str(), 0777);
  int saved = errno;
  CEngineLog::FileTrace("FILE MKDIR: %s <%s>", name, r == 0 ? "ok" : "error");
  errno = saved;
  return r == 0 ? 0 : -1;
}
