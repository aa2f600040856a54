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
#include <string>
#include <sys/stat.h>
#include <unistd.h>

struct ARCH_FILE {
  cFilePack f;
};

namespace {

bool IsParentComponent(const char* start, const char* end) { return end - start == 2 && start[0] == '.' && start[1] == '.'; }

const char* TraceSource(bool pack) { return pack ? "pack" : "file"; }

int AccessPath(const char* path, int mode, bool pack) {
  char name[MAX_RUTA];
  arch_make_path(name, path);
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
  arch_make_path(name, path);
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

char* arch_make_path(char* dest, const char* path) {
  if (!IsRelativeDataPath(path)) FatalError("El path debe ser relativo: %s", path);
  return copy_path(dest, path, MAX_RUTA);
}

ARCH_FILE* arch_fopen(const char* path, const char* mode) {
  ENG_CHECK(gvPathInPackFile.value.Get() == nullptr || !*gvPathInPackFile.value.Get());
  if (!std::strcmp(mode, "wb")) {
    ARCH_FILE* stream = new ARCH_FILE;
    stream->f.Open(path, FILE_MODE_WRITE | FILE_MODE_CREATE);
    return stream;
  }
  ENG_CHECK(!std::strcmp(mode, "rb"));
  if (arch_access_pack(path, 0) != 0) {
    CEngineLog::FileTrace("file open: %s <%s>", path, "not found");
    return nullptr;
  }
  ARCH_FILE* stream = new ARCH_FILE;
  stream->f.Open(path, FILE_MODE_READ);
  return stream;
}

int arch_fclose(ARCH_FILE* stream) {
  bool ok = stream->f.Close();
  delete stream;
  return ok ? 0 : -1;
}

int arch_ftell(ARCH_FILE* stream) { return stream->f.GetPos(); }

int arch_fseek(ARCH_FILE* stream, int position, int origin) {
  ENG_CHECK(!isPackFile());
  ENG_CHECK(origin == SEEK_SET);
  return stream->f.Seek(position) >= 0 ? 0 : -1;
}

int arch_fsize(ARCH_FILE* stream) { return stream->f.Size(); }

int arch_fread(void* buffer, int itemSize, int count, ARCH_FILE* stream) {
  int total = itemSize * count;
  ENG_CHECK(stream->f.Read(buffer, total) == total);
  return count;
}

int arch_fwrite(const void* buffer, int itemSize, int count, ARCH_FILE* stream) {
  int total = itemSize * count;
  ENG_CHECK(stream->f.Write(buffer, total) == total);
  return count;
}

int arch_fgetc(ARCH_FILE* stream) {
  unsigned char ch = 0;
  ENG_CHECK(stream->f.Read(&ch, 1) == 1);
  return ch;
}

char* arch_fgets(char* buffer, int n, ARCH_FILE* stream) {
  ENG_CHECK(buffer && n > 0);
  int remaining = stream->f.Size() - stream->f.GetPos();
  if (remaining <= 0) return nullptr;
  int limit = remaining < n - 1 ? remaining : n - 1;
  int i = 0;
  while (i < limit) {
    char c = static_cast<char>(arch_fgetc(stream));
    buffer[i++] = c;
    if (c == '\n') break;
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
  arch_make_path(name, path);
  ENG_CHECK(IsKnownDiskMode(mode));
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
  arch_make_path(name, path);
  std::string onDisk;
  ResolveCasePath(name, onDisk);
  int r = ::mkdir(onDisk.c_str(), 0777);
  int saved = errno;
  CEngineLog::FileTrace("FILE MKDIR: %s <%s>", name, r == 0 ? "ok" : "error");
  errno = saved;
  return r == 0 ? 0 : -1;
}
