#include "game/engine3d/util/ArchIOTemp.h"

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

CArchIOTemp::CArchIOTemp(const char* path) : file_(TempName(temp_, sizeof temp_, copy_path(path_, path)), "wb") {}

CArchIOTemp::~CArchIOTemp() {
  if (done_) return;
  file_.cerrar();
  std::remove(OnDisk(temp_).c_str());
}

bool CArchIOTemp::Commit() {
  done_ = true;
  const bool written = !file_.error && file_.cerrar() == 0 && !file_.error;
  const std::string temp = OnDisk(temp_);
  if (written && std::rename(temp.c_str(), OnDisk(path_).c_str()) == 0) return true;
  if (written) file_.marcar_error();
  std::remove(temp.c_str());
  return false;
}
