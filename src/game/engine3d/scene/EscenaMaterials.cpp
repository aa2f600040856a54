// The scene's material table: its MAT blocks and its release. The scene's
// materials live in the engine's list of materials, one reference each.
#include "game/engine3d/scene/Escena.h"

#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/global/Memory.h"

namespace {

// The smallest MAT block: its id and size and a version.
constexpr int kMinMaterialBytes = 12;

} // namespace

void CEscena::ReleaseMaterials() {
  for (int i = 0; i < TabMaterial.n; ++i) {
    if (CMaterial* m = TabMaterial.p[i] ? ListaMat.extraer(TabMaterial.p[i], false) : nullptr) delete m;
    TabMaterial.p[i] = nullptr;
  }
  MemFree(TabMaterial.p);
  TabMaterial = {};
}

void CEscena::WriteMaterials(CArchIO* f) {
  f->escr_int(TabMaterial.n);
  for (int i = 0; i < TabMaterial.n; ++i) TabMaterial.p[i]->Save(*f);
}

bool CEscena::ReadMaterials(CArchIO* f) {
  int count = 0, id = 0;
  if (!blk_int(f, &count)) return false;
  ReleaseMaterials();
  if (count < 1) return true;
  BLOCK_CHECK(f, count <= f->restante() / kMinMaterialBytes, "leer( &dato, sizeof(dato) ) == 0");
  TabMaterial.p = static_cast<CMaterial**>(MemAllocZero(sizeof(CMaterial*) * static_cast<size_t>(count)));
  TabMaterial.n = count;
  for (int i = 0; i < count; ++i) {
    BLOCK_CHECK(f, f->mirar_int(&id) == 0 && static_cast<unsigned>(id) == idblq_a_dword("MAT"),
                "CArchIO: block id mismatch: MAT");
    CMaterial* m = new CMaterial;
    if (m->Load(*f) != 0 || f->error) {
      delete m;
      return block_read_fail(f, kBlockFatalError, "CArchIO: damaged block: MAT", __FILE__, __LINE__);
    }
    if (m->IsShareable()) {
      delete m;
      BLOCK_CHECK(f, false, "TabMaterial[i]->IsShareable() == false");
    }
    ListaMat.Append(m);
    TabMaterial.p[i] = m;
  }
  return true;
}
