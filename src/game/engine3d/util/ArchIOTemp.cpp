/*
 * Builds a block file beside its destination and moves it into place in one step: the constructor
 * opens the temporary name, the owner writes through File(), and Commit closes and renames.
 * Whichever of Commit and the destructor comes first disposes of the temporary file, with done_
 * keeping the destructor from touching it again.
 */
#include "game/engine3d/util/ArchIOTemp.h"

#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineStrings.h"
#include "platform/Paths.h"

#include <cstdio>
#include <string>

namespace {

const char* TempName(char* temp, int size, const char* path) {
  bprintf(temp, size, "%s.tmp", path);
  return temp;
}

std::string OnDisk(const char* path) {
  char name[MAX_RUTA + 4];
  copy_path(name, path, sizeof name);
  std::string onDisk;
  ResolveCasePath(name, onDisk);
  return onDisk;
}

} // namespace

bool CacheWriteAllowed(const char* path) {
  if (arch_writes_allowed()) return true;
  CEngineLog::Info("INFO: Not written in pack mode: %s", path);
  return false;
}

// The file list records the final name: that is the file a later run opens.
CArchIOTemp::CArchIOTemp(const char* path)
    : file_(arch_fopen_write_as(TempName(temp_, sizeof temp_, copy_path(path_, path)), path_)) {}

CArchIOTemp::~CArchIOTemp() {
  if (done_) return;
  file_.cerrar();
  if (arch_writes_allowed()) std::remove(OnDisk(temp_).c_str());
}

bool CArchIOTemp::Commit() {
  done_ = true;
  // The close counts as part of the write, since buffered bytes can still fail there; the rename
  // waits for it.
  const bool written = !file_.error && file_.cerrar() == 0 && !file_.error;
  const std::string temp = OnDisk(temp_);
  if (written && std::rename(temp.c_str(), OnDisk(path_).c_str()) == 0) return true;
  if (written) file_.marcar_error();
  if (arch_writes_allowed()) std::remove(temp.c_str());
  return false;
}
