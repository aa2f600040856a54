// Archive support is not built yet: every pack reports that it cannot be
// opened, so all files are read from disk.
#include "game/filesys/Packs.h"

#include "game/global/Log.h"

bool OpenPackFile(const char*, const char*, int) { return false; }
void ClosePacks() {}
void OpenModPacks(const char*) {}

bool BuildPackFile(const char*, const char* outputName, int) {
  LogError("ERROR: pack building is not available; '%s.packed' was not built\n", outputName);
  return false;
}
