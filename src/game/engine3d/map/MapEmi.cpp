// The lit map file: the materials of the map's lists, its lightmap pages by
// texture name and every list with its indices and vertices.
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/map/MapGeometry.h"
#include "game/engine3d/map/MapRender.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/ArchIOTemp.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/Log.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

constexpr char kEmiId[] = "EMI";
constexpr char kEmiListId[] = "TRI";
// Version 104 added the second page name and 105 the sector name. The reader takes 103 to 105 and
// branches on these two steps; SaveEMI writes 105 only, so a format change must touch both sides.
constexpr int kEmiVersion = 105;
constexpr int kEmiOldestVersion = 103;
constexpr int kEmiNameSize = 260;

// The result points into the string passed in. For a temporary it must be used within the same
// expression, as ReadMaterial does.
const char* FilePart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// Keeps the closing separator so that a file name can be appended directly: "maps/town.emi" gives
// "maps/", and a bare name gives an empty string.
std::string FolderOf(const char* path) {
  const std::string p = path;
  const size_t slash = p.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

// ReadList turns both special names back into sector -1, but warns only for "_nosector_", so a map
// without portals loads quietly.
const char* StoredSectorName(const CTriLMap* l) {
  if (GetSectorCount() == 0) return "_noportals_";
  if (l->nodo && (l->nodo->flags & NODO_NO_SECTOR)) return "_nosector_";
  return GetSectorName(l->zona);
}

bool IsListFormat(int format) {
  return format == VERT_LTEX1 || format == VERT_LTEX1N || format == VERT_LTEX2 || format == VERT_LTEX2N;
}

// Reads one file into one map, in file order: materials, pages, lists. The two tables turn the ids
// stored in the file into pointers for the lists, which come last. A false return can leave the
// map half filled; LoadEMI then empties it.
struct EmiReader {
  CArchIO* f;
  CBspMap* map;
  std::string folder;
  int version = 0;
  std::map<int, CMaterial*> materials;
  std::map<int, CLMap*> pages;

  bool Read() {
    int end = 0, count = 0;
    if (!blk_begin(f, kEmiId, &end) || !blk_int(f, &version)) return false;
    BLOCK_ENG_CHECK(f, version >= kEmiOldestVersion && version <= kEmiVersion, "version >= 103 && version <= 105");
    CEngineLog::Detail("EMI: Version: %d", version);
    if (!blk_int(f, &count)) return false;
    CEngineLog::Detail("EMI: Materials: %d", count);
    // A material takes far more than 8 bytes: a larger count cannot be in the file.
    BLOCK_ENG_CHECK(f, count >= 0 && count <= f->restante() / 8, "material count");
    for (int i = 0; i < count; ++i)
      if (!ReadMaterial()) return false;
    if (!ReadPages()) return false;
    // Only a map without lists can be filled: lists already present make the load fail, and
    // LoadEMI then frees them.
    BLOCK_ENG_CHECK(f, map->lists.empty(), "!num_listas");
    if (!blk_int(f, &count)) return false;
    CEngineLog::Detail("EMI: List count: %d", count);
    BLOCK_ENG_CHECK(f, count >= 0 && count < MAX_LISTAS && count <= f->restante() / 8, "num_listas < MAX_LISTAS");
    map->lists.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      auto* list = new CTriLMap;
      // The map owns the list before it is read, so a failure inside ReadList leaves nothing to
      // clean up here.
      map->lists.push_back(list);
      if (!ReadList(list)) return false;
    }
    return blk_end(f, kEmiId, end);
  }

  bool ReadMaterial() {
    int id = 0;
    if (!blk_int(f, &id)) return false;
    auto* m = new CMaterial;
    if (m->Load(*f) != 0 || f->error) {
      // Nothing else knows this material until the table and ListaMat receive it below, so a
      // failed load deletes it here.
      delete m;
      return block_read_fail(f, kBlockEngineCheck, "!f->error", __FILE__, __LINE__);
    }
    BLOCK_ENG_CHECK(f, materials.count(id) == 0, "material id unique");
    materials[id] = m;
    ListaMat.Append(m);
    m->params.atrib |= MAT_NOT_SHAREABLE;
    // The maps are found beside the map file.
    for (int slot = 0; slot < MAPA_TOTAL; ++slot)
      if (const char* file = m->obt_Nombre_mapa(slot)) {
        // The stored folder is dropped, so a map moved together with its textures still finds
        // them.
        const std::string moved = folder + FilePart(file);
        m->SetMapFile(slot, moved.c_str());
      }
    return true;
  }

  bool ReadPages() {
    map->FreePages();
    const LightmapSettings& s = MapLightSettings();
    // Points at the link to fill next, which keeps the pages in file order without a special case
    // for the first one.
    CLMap** tail = &map->pages;
    // Pages are renumbered from 1 in file order; the id read from the file serves only to match
    // lists to pages.
    for (int number = 1;; ++number) {
      int id = 0;
      if (!blk_int(f, &id)) return false;
      // Id 0 ends the table, which is why ReadList can use page id 0 for a list without a page.
      if (id == 0) return true;
      BLOCK_ENG_CHECK(f, pages.count(id) == 0, "page id unique");
      char name[kEmiNameSize], second[kEmiNameSize] = "";
      if (!blk_string(f, name, sizeof name)) return false;
      auto* page = new CLMap;
      *tail = page;
      tail = &page->sig;
      page->numero = number;
      page->texture = name;
      pages[id] = page;
      // Only the material gets the grey picture; page->texture keeps the real name, so a later
      // SaveEMI still writes it.
      const bool grey = MapRenderSettings.noLightmap;
      const std::string path = grey ? std::string("bmp/rgb_grey.tga") : folder + name;
      page->CreateMaterial(path.c_str(), 1, s.multitexture, gRenderSettings.gamma2x);
      if (version >= 104) {
        int one = 0;
        if (!blk_int(f, &one)) return false;
        BLOCK_ENG_CHECK(f, one == 1, "f->lee_int() == 1");
        // Read even when second lightmaps are off, because the next page id follows right after
        // it.
        if (!blk_string(f, second, sizeof second)) return false;
        if (s.calcLmap2 && *second) {
          page->secundario = new CLMap;
          page->secundario->numero = number;
          page->secundario->texture = second;
          const std::string path2 = grey ? std::string("bmp/rgb_grey.tga") : folder + second;
          page->secundario->CreateMaterial(path2.c_str(), 2, s.multitexture, gRenderSettings.gamma2x);
        }
      }
    }
  }

  bool ReadList(CTriLMap* list) {
    int end = 0, flags = 0, sector = 0, matId = 0, pageId = 0, nTri = 0;
    char node[kEmiNameSize], sectorName[kEmiNameSize];
    if (!blk_begin(f, kEmiListId, &end) || !blk_int(f, &flags) || !blk_string(f, node, sizeof node) ||
        !blk_int(f, &sector))
      return false;
    // Only this flag survives loading, although SaveEMI writes the whole word.
    list->flags = static_cast<unsigned>(flags) & TRILMAP_NO_USAR_LMAP;
    list->nodeName = node;
    // From 105 on the name decides the sector and the stored number is ignored; older files have
    // just the number.
    if (version >= 105) {
      if (!blk_string(f, sectorName, sizeof sectorName)) return false;
      // Sectors may have been renumbered since the file was written.
      if (!std::strcmp(sectorName, "_nosector_") || !std::strcmp(sectorName, "_unasigned_")) {
        CEngineLog::Warning("WARN: Mesh without sector [%s]", node);
        sector = -1;
      } else if (!std::strcmp(sectorName, "_noportals_")) {
        sector = -1;
      } else {
        sector = FindSectorByName(sectorName);
      }
    }
    // Accepts -1 for no sector up to the last sector. BuildSectorChains indexes with this value
    // plus one and relies on the range.
    BLOCK_ENG_CHECK(f, sector >= -1 && sector < GetSectorCount(), "tri->zona < obt_num_zonas()");
    list->zona = sector;
    if (!blk_int(f, &matId)) return false;
    const auto m = materials.find(matId);
    BLOCK_CHECK(f, m != materials.end(), "!TabMat.buscar( f->lee_int(), (dword*)&tri->Mat )");
    list->Mat = m->second;
    if (!blk_int(f, &pageId)) return false;
    if (pageId != 0) {
      const auto p = pages.find(pageId);
      BLOCK_CHECK(f, p != pages.end(), "page id known");
      list->LMap = p->second;
    }
    // A list without a page must say so by its flag, otherwise it is rejected.
    BLOCK_CHECK(f, list->LMap || (list->flags & TRILMAP_NO_USAR_LMAP),
                "tri->LMap || tri->flags.ObtFlag(TRILMAP_NO_USAR_LMAP)");
    if (!blk_int(f, &nTri)) return false;
    // A triangle takes three 16-bit indices, 6 bytes, so 600 bytes left allow at most 100
    // triangles. The test comes before the allocation, which a damaged count could otherwise make
    // huge.
    BLOCK_ENG_CHECK(f, nTri > 0 && nTri <= f->restante() / 6, "tri->pTri");
    list->nTri = nTri;
    list->pTri = new WORD[3 * static_cast<size_t>(nTri)];
    if (!blk_bytes(f, list->pTri, 6 * nTri)) return false;
    if (!list->Vert.Load(f) || !list->Vert2.Load(f)) return false;
    BLOCK_ENG_CHECK(f, IsListFormat(list->Vert.obt_frmt()), "list vertex format");
    // Only the two LTEX2 formats carry lightmap coordinates, so a list with a page needs one of
    // them.
    BLOCK_ENG_CHECK(f, !list->LMap || list->Vert.obt_frmt() == VERT_LTEX2 || list->Vert.obt_frmt() == VERT_LTEX2N,
                    "lightmap coordinates");
    const int vertices = list->Vert.nVert();
    // nTri is above 0 here, so there is a largest index; testing it alone covers the whole list.
    const WORD top = *std::max_element(list->pTri, list->pTri + 3 * nTri);
    BLOCK_ENG_CHECK(f, top < vertices, "index below the vertex count");
    // Gives opaque lists colours without alpha, as BuildListVertices does for freshly built ones.
    if (!MapMaterialIsTransparent(list->Mat)) list->Vert.MaskColors(0xFFFFFF, 0);
    return blk_end(f, kEmiListId, end);
  }
};

} // namespace

int CBspMap::SaveEMI(const char* path) const {
  if (!CacheWriteAllowed(path)) return -1;
  CArchIOTemp out(path);
  CArchIO& f = out.File();
  // Ids are positions in the file, so that writing the same map twice gives
  // the same bytes.
  std::vector<const CMaterial*> materials;
  // Ids start at 1 in order of first use: lists using A, B, A store 1, 2, 1. A null material gets
  // an id as well.
  std::map<const CMaterial*, int> materialIds;
  for (const CTriLMap* l : lists)
    if (materialIds.emplace(l->Mat, static_cast<int>(materials.size()) + 1).second) materials.push_back(l->Mat);
  f.escr_ini_bloque(kEmiId);
  f.escr_int(kEmiVersion);
  f.escr_int(static_cast<int>(materials.size()));
  for (size_t i = 0; i < materials.size(); ++i) {
    f.escr_int(static_cast<int>(i) + 1);
    if (materials[i]) {
      materials[i]->Save(f);
    } else {
      // A default material stands in for the null one, so that the reader finds an entry for the
      // id.
      CMaterial none;
      none.Save(f);
    }
  }
  for (const CLMap* page = pages; page; page = page->sig) {
    // The page number is the id in the file, so it must be unique and not 0, which ends the table.
    f.escr_int(page->numero);
    f.escr_cadena(page->texture.c_str());
    f.escr_int(1);
    f.escr_cadena(page->secundario ? page->secundario->texture.c_str() : "");
  }
  f.escr_int(0);
  f.escr_int(ListCount());
  for (const CTriLMap* l : lists) {
    f.escr_ini_bloque(kEmiListId);
    f.escr_int(static_cast<int>(l->flags));
    f.escr_cadena(l->nodeName.c_str());
    f.escr_int(l->zona);
    f.escr_cadena(StoredSectorName(l));
    f.escr_int(materialIds[l->Mat]);
    f.escr_int(l->LMap ? l->LMap->numero : 0);
    f.escr_int(l->nTri);
    f.escr(l->pTri, 6 * l->nTri);
    const_cast<ListaVert&>(l->Vert).Save(&f);
    const_cast<ListaVert&>(l->Vert2).Save(&f);
    f.escr_fin_bloque(kEmiListId);
  }
  f.escr_fin_bloque(kEmiId);
  // The written file is committed only if no write failed.
  if (f.error || !out.Commit()) {
    CEngineLog::Error("\n'%s'", path);
    return -1;
  }
  return 0;
}

int CBspMap::LoadEMI(const char* path, const char* sceneFile) {
  if (!path || !file_exists(path)) return -1;
  // An older map file is still loaded; the age leads to a warning only.
  if (sceneFile && compare_file_times(path, sceneFile, 0) < 0)
    CEngineLog::Warning("WARN: [%s] is older than [%s]", path, sceneFile);
  CArchIO f(path, "rb");
  if (f.error) return -1;
  f.idMismatchFatal = false;
  // Forgets faults of earlier reads, so that the text reported below belongs to this file.
  block_read_clear();
  EmiReader reader{&f, this, FolderOf(path)};
  if (!reader.Read()) {
    const BlockReadFault* fault = block_read_fault();
    LogError("ERROR: Map file %s cannot be used (%s)\n", path, fault ? fault->text : "read error");
    block_read_clear();
    // Drops whatever was read before the failure, so the caller gets -1 and a map without lists or
    // pages.
    FreeLists();
    FreePages();
    return -1;
  }
  return 0;
}
