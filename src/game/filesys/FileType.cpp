/*
 * Implements the file interface on a C stream, with the base class keeping the name. Open and
 * Close set and release both together, so the name tells whether a stream exists. Read and Write
 * check that the full count was transferred.
 */
#include "game/filesys/FileType.h"

#include "game/engine3d/util/ArchFile.h"
#include "game/global/Check.h"
#include "game/global/Log.h"

namespace {

// Mode 3 needs an existing file and keeps its contents, while 2, 6 and 7 start it empty; 2
// therefore behaves like 6.
const char* StreamModeFor(int mode) {
  switch (mode) {
  case 1: return "rb";
  case 2: return "wb";
  case 3: return "r+b";
  case 6: return "wb";
  case 7: return "w+b";
  default: Check(!"valid file mode"); return nullptr;
  }
}

} // namespace

bool cFileType::Open(const char* name, int openMode) {
  cAbstractFile::Open(name, openMode);
  f = arch_fopen_disk(name, StreamModeFor(openMode));
  if (f) return true;
  LogError("ERROR: File could not be opened: '%s'\n", name);
  // Releases the name stored above, so that the object can be opened again.
  cAbstractFile::Close();
  return false;
}

bool cFileType::Exist(const char* name) { return arch_access(name, 0) == 0; }

bool cFileType::Close() {
  if (!FileName) {
    Check(!f);
    return false;
  }
  cAbstractFile::Close();
  // fclose writes out what is still buffered, so a late write failure shows up in this result.
  bool ok = std::fclose(f) == 0;
  f = nullptr;
  return ok;
}

int cFileType::Read(void* buffer, int size) {
  Check(f);
  int tam = static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(size), f));
  Check(tam==size);
  return tam;
}

int cFileType::Write(const void* buffer, int size) {
  Check(f);
  int tam = static_cast<int>(std::fwrite(buffer, 1, static_cast<size_t>(size), f));
  Check(tam==size);
  return tam;
}

int cFileType::Seek(int position) {
  Check(f);
  if (std::fseek(f, position, SEEK_SET) != 0) return -1;
  return position;
}

int cFileType::GetPos() {
  Check(f);
  return static_cast<int>(std::ftell(f));
}

int cFileType::Size() {
  Check(f);
  // The position is saved and restored around the jump to the end, so asking for the size does not
  // disturb reading.
  long here = std::ftell(f);
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  return static_cast<int>(size);
}

cFileType::~cFileType() {
  if (f) std::fclose(f);
}
