/*
 * Keeps one definitions object in a function-local static, built on first use, and loads ini files
 * into it. The caller is not told of a failed load: the result goes to the log only.
 */
#include "game/engine3d/fx/ParticleDefinitions.h"

#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"

CArchINI* particle_definitions() {
  static CArchINI definitions;
  return &definitions;
}

void OpenParticlesIni(const char* path, const char* name) {
  CArchINI* defs = particle_definitions();
  if (!path) {
    defs->Clear();
    return;
  }
  char file[MAX_RUTA];
  if (name)
    path_combine(file, name, path);
  else
    str_copy_bounded(file, path, sizeof file);
  const bool ok = defs->Load(file, nullptr, false) == 0;
  CEngineLog::Info("INI: %s%s", file, ok ? " <ok>" : " <not found>");
}
