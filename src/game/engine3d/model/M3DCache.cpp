#include "game/engine3d/model/M3DCache.h"

#include "game/engine3d/model/M3DReader.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/ArchIOTemp.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/engine3d/util/EngineFileExists.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/ErrorReporter.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"

GVarInt gvCM3_UseScenes("CM3_UseScenes", 0, 1, "Read/Write CM3 files (0/1/2)");
GVarInt gvCM3_CheckTime("CM3_CheckTime", 0, 1, "Check filetime of CM3 files (0/1)");
GVarInt gvCM3_DeleteM3D("CM3_DeleteM3D", 0, 0, "Delete M3D file after CM3 creation (0/1)");
GVarInt gvSM3_UseScenes("SM3_UseScenes", 0, 1, "Read/Write SM3 files (0/1/2)");
GVarInt gvSM3_CheckTime("SM3_CheckTime", 0, 1, "Check filetime of SM3 files (0/1)");

namespace {

constexpr int kTimeTolerance = 2;

struct CacheKind {
  const char* id;       // block id, also the log prefix
  const char* templ;    // the cache path from the M3D path
  GVarInt& checkTime;
  bool animation;       // the scene is an animation scene
};

const CacheKind kCM3{"CM3", "&U&D&N.CM3", gvCM3_CheckTime, true};
const CacheKind kSM3{"SM3", "&U&D&N.SM3", gvSM3_CheckTime, false};

int FileTime32(const char* path) { return static_cast<int>(get_file_time(path)); }

bool Stale(const CacheKind& kind, const char* path, int stamp, int time, int modelTime) {
  if (kind.checkTime.value) {
    if (file_time_changed(time, path, kTimeTolerance)) return true;
    if (kind.animation && lee_M3D_Estatica &&
        file_time_changed(modelTime, lee_M3D_Estatica->Name(), kTimeTolerance))
      return true;
  }
  return stamp != kCacheStamp;
}

CEscena* Load(const CacheKind& kind, const char* path) {
  char cachePath[MAX_RUTA];
  path_template(cachePath, path, kind.templ);
  if (!file_exists(cachePath)) return nullptr;
  CArchIO f(cachePath, "rb");
  if (f.error) return nullptr;
  f.idMismatchFatal = false;
  CEngineLog::Info("%s: %s", kind.id, cachePath);
  block_read_clear();
  int end = 0, stamp = 0, time = 0, modelTime = 0;
  const bool head = blk_begin(&f, kind.id, &end) && blk_int(&f, &stamp) && blk_int(&f, &time) &&
                    blk_int(&f, &modelTime);
  const bool sourceExists = file_exists(path);
  if (head && Stale(kind, path, stamp, time, modelTime)) {
    if (sourceExists) return nullptr;
    CEngineLog::Warning("WARN: Could not rebuild: %s\n", cachePath);
  }
  CEscena* scene = new CEscena;
  scene->Nombre.Set(path);
  if (!kind.animation) scene->ReadFromSM3 = 1;
  if (head && scene->Read(&f, kind.animation) && blk_end(&f, kind.id, end)) return scene;
  // A damaged cache is read again from its source, or, without one, left to
  // the reader of the source to report.
  CEngineLog::Error("ERROR: Damaged cache: %s%s", cachePath, sourceExists ? " (rebuilt)" : "");
  scene->AddRef();
  scene->Release();
  return nullptr;
}

// An animation cache holds an animation alone: a model file named as an
// animation reads as a scene of nodes, which is not stored. Every drawn
// device mesh must find its material in the scene's table: the block stores
// materials as indices into it.
bool Storable(const CacheKind& kind, CEscena* scene) {
  if (kind.animation && (!scene->animM3D || scene->FileINI || scene->primero || scene->TabMaterial.n)) {
    CEngineLog::Error("ERROR: %s holds no animation alone", scene->Name());
    return false;
  }
  for (Nodo3D* n = scene->primero; n; n = n->sig) {
    if (n->clase_obj3D() != CLASE_OBJ3D_MALLAD3D || n->HasFlag(NODO_NO_RENDER)) continue;
    for (MallaD3D* m = static_cast<MallaD3D*>(n->obj3D); m; m = m->sig) {
      if (scene->TabMaterial.IndexOf(m->Material) >= 0) continue;
      CEngineLog::Error("ERROR: Material outside the scene's table in node: %s", n->Name());
      return false;
    }
  }
  return true;
}

int Save(const CacheKind& kind, const char* path, CEscena* scene, int modelTime) {
  char cachePath[MAX_RUTA];
  path_template(cachePath, path, kind.templ);
  CEngineLog::Warning("Save_%s: %s", kind.id, cachePath);
  if (!CacheWriteAllowed(cachePath)) return 1;
  if (!Storable(kind, scene)) {
    CEngineLog::Error("ERROR: Save_%s: scene not stored: %s", kind.id, cachePath);
    return -1;
  }
  CArchIOTemp out(cachePath);
  CArchIO& f = out.File();
  f.escr_ini_bloque(kind.id);
  f.escr_int(kCacheStamp);
  f.escr_int(FileTime32(path));
  f.escr_int(modelTime);
  // The scene answers false on a failed write and on an object it cannot
  // store; either way the unfinished file is dropped.
  const bool written = scene->Write(&f, kind.animation);
  const bool writeFailed = f.error;
  if (written)
    f.escr_fin_bloque(kind.id);
  else if (!writeFailed)
    f.marcar_error();
  if (written && out.Commit()) return 0;
  if (written || writeFailed)
    report_error(f.errorCode, 0, "\n'%s'", cachePath);
  else // a model may hold a flare, which has no cache block: it is read from its source each time
    CEngineLog::Warning("Save_%s: scene not stored, it holds an object without a cache block: %s", kind.id, cachePath);
  return -1;
}

} // namespace

CEscena* Load_CM3(const char* path) { return Load(kCM3, path); }

bool M3DOrCacheExists(const char* path) {
  if (EngineFileExists(path)) return true;
  if (gvSM3_UseScenes.value != 1) return false;
  char cachePath[MAX_RUTA];
  path_template(cachePath, path, kSM3.templ);
  return EngineFileExists(cachePath);
}

CEscena* Load_SM3(const char* path) {
  if (gvSM3_UseScenes.value != 1) return nullptr;
  Check(!lee_M3D_Estatica);
  CEscena* scene = Load(kSM3, path);
  if (scene && !lee_M3D_MainLOD) m3d_particle_systems(scene, nullptr);
  return scene;
}

int Save_CM3(const char* path, CEscena* scene) {
  Check(lee_M3D_Estatica);
  const int r = Save(kCM3, path, scene, FileTime32(lee_M3D_Estatica->Name()));
  // Deleting the source of a cache would leave nothing to rebuild it from
  // when it goes stale or is damaged: the setting is refused.
  if (r == 0 && gvCM3_DeleteM3D.value) CEngineLog::Warning("WARN: Delete M3D refused: %s\n", path);
  return r;
}

int Save_SM3(const char* path, CEscena* scene) {
  if (gvSM3_UseScenes.value == 0) return 1;
  Check(!lee_M3D_Estatica);
  Check(!scene->ReadFromSM3);
  return Save(kSM3, path, scene, 0);
}
