// The scene's material table: its MAT blocks and its release.
#include "game/engine3d/engine/Escena.h"

#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/global/Memory.h"

void CEscena::ReleaseMaterials() {
  MemFree(TabMaterial.p);
  TabMaterial = {};
}

void CEscena::WriteMaterials(CArchIO* f) { f->escr_int(TabMaterial.n); }

bool CEscena::ReadMaterials(CArchIO* f) {
  int count = 0;
  if (!blk_int(f, &count)) return false;
  BLOCK_CHECK(f, count <= 0, "MAT blocks");
  return true;
}
