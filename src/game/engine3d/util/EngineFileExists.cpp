/*
 * Picks packs or disk by ReadEngineFile's own test and answers true on 0.
 */
#include "game/engine3d/util/EngineFileExists.h"

#include "game/engine3d/util/ArchFile.h"
#include "game/filesys/Packs.h"

bool EngineFileExists(const char* name) {
  if (GetOpenPackCount() > 0 || !isPackFile()) return arch_access_pack(name, 0) == 0;
  return arch_access(name, 0) == 0;
}
