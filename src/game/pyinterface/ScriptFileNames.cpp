/*
 * Screens a file name given by a script and logs the reason when it refuses one.
 */
#include "game/pyinterface/ScriptFileNames.h"

#include "game/engine3d/util/ArchFile.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"

#include <cstring>

bool ScriptFileName(const char* function, const char* name) {
  if (!name || !*name) return true;
  const char* why = nullptr;
  ArchStat status;
  // Length is tested first, so the later tests see only names shorter than kMaxPath. A name that
  // arch_stat cannot find passes.
  if (std::strlen(name) >= static_cast<size_t>(kMaxPath)) why = "is longer than a path may be";
  else if (!IsRelativeDataPath(name)) why = "is no name inside the game's folder";
  else if (arch_stat(name, &status) == 0 && status.isFolder) why = "names a folder, not a file";
  if (!why) return true;
  LogError("ERROR: %s: '%s' %s; call refused\n", function, name, why);
  return false;
}
