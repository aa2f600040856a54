/*
 * Saves a map's chain of dummies to a binary .dum cache and reads it back. Both directions build
 * the path with the same template, so they meet at the same file. Each record is preceded by a 1
 * and the list closes with a 0, while a count written up front serves as a cross-check. The order
 * of the fields is fixed by the two sides together, so the writer, the reader and the version
 * number have to change as one.
 */
#include "game/engine3d/world/WorldDummy.h"

#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/ArchIOTemp.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"

namespace {

constexpr int kDumVersion = 1;
constexpr int kDumMaxName = 256;

void DumPath(char* out, const char* mapPath) { path_template(out, mapPath, "&U&D&N.dum"); }

bool ReadRecord(CArchIO* f, WorldDummy** out) {
  char name[kDumMaxName];
  float v[6];
  if (!blk_string(f, name, sizeof name) || !blk_floats(f, v, 6)) return false;
  auto* dummy = WorldDummy::FromValues(name, Vector3{v[0], v[1], v[2]}, Vector3{v[3], v[4], v[5]});
  *out = dummy;
  // The caller's link is already set at this point, so a failure in the properties still leaves
  // the dummy in the chain for Load_DUM to free.
  return blk_ini(f, &dummy->UserProp);
}

bool ReadDummies(CArchIO* f, WorldDummy** first) {
  int end = 0, version = 0, count = 0, more = 0;
  if (!blk_begin(f, "DUM", &end) || !blk_int(f, &version)) return false;
  BLOCK_CHECK(f, version == kDumVersion, "f->lee_int() == 1");
  if (!blk_int(f, &count)) return false;
  WorldDummy** tail = first;
  while (blk_int(f, &more) && more) {
    if (!ReadRecord(f, tail)) return false;
    tail = &(*tail)->Next;
    --count;
  }
  if (f->error) return false;
  // The count has to come down to exactly zero: 3 announced but only 2 records read leaves 1 and
  // fails the check.
  BLOCK_CHECK(f, !count, "!count");
  return blk_end(f, "DUM", end);
}

}  // namespace

bool Save_DUM(const char* mapPath, const WorldDummy* first) {
  char path[MAX_RUTA];
  DumPath(path, mapPath);
  CEngineLog::Detail("Save_DUM: %s", path);
  if (!CacheWriteAllowed(path)) return false;
  CArchIOTemp out(path);
  CArchIO& f = out.File();
  f.escr_ini_bloque("DUM");
  f.escr_int(kDumVersion);
  f.escr_int(first ? first->CountChain() : 0);
  for (const WorldDummy* d = first; d; d = d->Next) {
    f.escr_int(1);
    f.escr_cadena(d->Name.Str());
    const float v[6] = {d->Position.x, d->Position.y, d->Position.z, d->Rotation.x, d->Rotation.y, d->Rotation.z};
    f.escr(v, sizeof v);
    // An empty property set is stored like a missing one, as flag 0 with no block.
    const bool props = d->UserProp && d->UserProp->GetNumLines() > 0;
    f.escr_int(props ? 1 : 0);
    if (props) d->UserProp->SaveBlock(&f);
  }
  f.escr_int(0);
  f.escr_fin_bloque("DUM");
  if (out.Commit()) return true;
  CEngineLog::Error("ERROR: Save_DUM: could not write %s", path);
  return false;
}

bool Load_DUM(const char* mapPath, WorldDummy** first) {
  *first = nullptr;
  char path[MAX_RUTA];
  DumPath(path, mapPath);
  if (!file_exists(path)) {
    CEngineLog::Error("File not found: %s", path);
    return false;
  }
  CEngineLog::Detail("Load_DUM: %s", path);
  CArchIO f(path, "rb");
  f.idMismatchFatal = false;
  block_read_clear();
  if (!f.error && ReadDummies(&f, first)) return true;
  CEngineLog::Error("ERROR: Damaged dummy cache: %s", path);
  // Records read before the damage already hang on the caller's pointer, so they are freed here
  // and the caller gets null, not half a list.
  if (*first) {
    (*first)->DeleteChain();
    delete *first;
    *first = nullptr;
  }
  return false;
}
