/*
 * Takes a file in one read from the packs, or in 4096-byte pieces from the disk, replacing what
 * the string held.
 */
#include "game/engine3d/util/EngineFileText.h"

#include "game/engine3d/util/ArchFile.h"
#include "game/filesys/Packs.h"

#include <cstdio>

bool ReadEngineFile(const char* name, std::string& contents) {
  contents.clear();
  if (GetOpenPackCount() > 0 || !isPackFile()) {
    if (arch_access_pack(name, 0) != 0) return false;
    ARCH_FILE* file = arch_fopen(name, "rb");
    if (!file) return false;
    const int size = arch_fsize(file);
    contents.resize(size > 0 ? size : 0);
    // Read as one element of the full size, so a short read answers false; an empty file skips the
    // read and succeeds.
    const bool ok = size <= 0 || arch_fread(contents.data(), size, 1, file) == 1;
    arch_fclose(file);
    return ok;
  }
  FILE* file = arch_fopen_disk(name, "rb");
  if (!file) return false;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, n);
  std::fclose(file);
  return true;
}
