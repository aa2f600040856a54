/*
 * Turns the loose triangles of a map into indexed vertex lists and puts them into device buffers
 * grouped by sector. crear_buffers merges, splits and sorts the lists and builds their vertices;
 * lists read from a map file already have theirs and do not need it. BuildSectorChains then links
 * the lists of each sector, and CreateDeviceObjects follows those chains, so it has to run after
 * them. The map owns its lists and pages, while each list holds its own references to the device
 * buffers it draws from.
 */
#include "game/engine3d/map/MapGeometry.h"

#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineLog.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

CBspMap* gBspMap = nullptr;

namespace {

// The four list formats, in the order of a sector entry's pools.
constexpr int kListFormats[4] = {VERT_LTEX1, VERT_LTEX1N, VERT_LTEX2, VERT_LTEX2N};

// Gives -1 for a format without a pool; CreateDeviceObjects then gives the list its own buffers.
int PoolOfFormat(int format) {
  for (int i = 0; i < 4; ++i)
    if (kListFormats[i] == format) return i;
  return -1;
}

// A vertex of a list before it gets its format.
struct MapVertexKey {
  Vector3 pos, normal;
  D3DCOLOR colour;
  TexCoord tex, lm;
  // The comparison is exact, so corners at one position that differ in colour, texture or lightmap
  // coordinates stay separate vertices.
  bool operator==(const MapVertexKey& o) const {
    return pos.x == o.pos.x && pos.y == o.pos.y && pos.z == o.pos.z && normal.x == o.normal.x &&
           normal.y == o.normal.y && normal.z == o.normal.z && colour == o.colour && tex.u == o.tex.u &&
           tex.v == o.tex.v && lm.u == o.lm.u && lm.v == o.lm.v;
  }
};

// Hashes what operator== compares; -0 and +0 hash alike as they compare equal.
struct MapVertexKeyHash {
  size_t operator()(const MapVertexKey& k) const {
    const float values[] = {k.pos.x,    k.pos.y,    k.pos.z, k.normal.x, k.normal.y, k.normal.z,
                            k.tex.u,    k.tex.v,    k.lm.u,  k.lm.v};
    uint64_t h = 1469598103934665603ull ^ k.colour;
    for (float v : values) {
      uint32_t bits;
      // Adding +0 turns -0 into +0, which have different bits. Without it two equal corners could
      // land in different buckets and be stored twice.
      const float plain = v + 0.0f;
      std::memcpy(&bits, &plain, sizeof bits);
      h = (h ^ bits) * 1099511628211ull;
    }
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// A list's vertices are numbered in 16 bits: three per triangle at most.
constexpr size_t kMaxListTriangles = 0xFFFF / 3;

// Cuts a list whose triangles could need more vertices than 16-bit indices
// number into lists of the same material, page and sector that each fit.
void SplitLongList(std::vector<CTriLMap*>& lists, size_t i) {
  // At most 21845 triangles stay in each list, needing up to 65535 vertices. A list of 50000
  // becomes 21845, 21845 and 6310, each piece placed right after the one before.
  while (lists[i]->tris.size() > kMaxListTriangles) {
    CTriLMap* a = lists[i];
    auto* rest = new CTriLMap;
    rest->flags = a->flags;
    rest->Mat = a->Mat;
    rest->LMap = a->LMap;
    rest->nodo = a->nodo;
    rest->nodeName = a->nodeName;
    rest->zona = a->zona;
    // The tail has to be copied before the resize below cuts it off.
    rest->tris.assign(a->tris.begin() + kMaxListTriangles, a->tris.end());
    a->tris.resize(kMaxListTriangles);
    lists.insert(lists.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
    ++i;
  }
}

// 0.12345 becomes 0.123, so normals that differ only by rounding noise can share a vertex.
float ThreeDecimals(float v) { return std::round(v * 1000.0f) * 0.001f; }

bool HasReflectionMap(const CMaterial* m) { return m && m->obt_mapa(MAPA_ENTORNO) && m->params.reflection; }

// A list's vertices and indices from its triangles: equal corners share one
// vertex, searched from the newest backwards as the file format expects.
void BuildListVertices(CTriLMap* list) {
  const bool reflection = HasReflectionMap(list->Mat);
  const bool lightmap = !(list->flags & TRILMAP_NO_USAR_LMAP);
  // Opaque surfaces carry no alpha in their colours.
  const bool opaque = !MapMaterialIsTransparent(list->Mat);
  std::vector<MapVertexKey> keys;
  keys.reserve(list->tris.size() * 3);
  std::unordered_map<MapVertexKey, uint32_t, MapVertexKeyHash> index;
  index.reserve(list->tris.size() * 3);
  list->nTri = static_cast<int>(list->tris.size());
  list->pTri = new WORD[3 * list->tris.size()];
  for (size_t t = 0; t < list->tris.size(); ++t) {
    const MapTriangle& tri = list->tris[t];
    for (int k = 0; k < 3; ++k) {
      MapVertexKey key{tri.c[k].pos, {0, 0, 0}, opaque ? (tri.colour[k] & 0xFFFFFF) : tri.colour[k], tri.c[k].tex,
                       {0, 0}};
      // Without a reflection map the normal stays zero, so corners that differ only in their
      // normal are merged.
      if (reflection)
        key.normal = {ThreeDecimals(tri.c[k].normal.x), ThreeDecimals(tri.c[k].normal.y),
                      ThreeDecimals(tri.c[k].normal.z)};
      if (lightmap) key.lm = tri.lm[k];
      // Equal corners are never stored twice, so the one equal key found
      // is the newest one the format asks for.
      const auto [at, added] = index.try_emplace(key, static_cast<uint32_t>(keys.size()));
      if (added) keys.push_back(key);
      // SplitLongList has to run first: it keeps the numbering within what a WORD can hold.
      RenderCheck(at->second <= 0xFFFF, "vertex index < 65536");
      list->pTri[3 * t + k] = static_cast<WORD>(at->second);
    }
  }
  // The format follows from the same two flags that decided which key fields were filled, so no
  // filled field is lost.
  const int format = lightmap ? (reflection ? VERT_LTEX2N : VERT_LTEX2) : (reflection ? VERT_LTEX1N : VERT_LTEX1);
  list->Vert.SetFormat(format);
  list->Vert.Alloc(static_cast<int>(keys.size()), false);
  for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
    const MapVertexKey& k = keys[i];
    switch (format) {
    case VERT_LTEX1: *list->Vert.VertLTEX1(i) = {k.pos, k.colour, 0, k.tex}; break;
    case VERT_LTEX1N: *list->Vert.VertLTEX1N(i) = {k.pos, k.normal, k.colour, k.tex}; break;
    case VERT_LTEX2: *list->Vert.VertLTEX2(i) = {k.pos, k.colour, k.tex, k.lm}; break;
    default: *list->Vert.VertLTEX2N(i) = {k.pos, k.normal, k.colour, k.tex, k.lm}; break;
    }
  }
  // From here on nTri and pTri describe the list; tris is empty.
  list->tris.clear();
  list->tris.shrink_to_fit();
}

int PageNumber(const CTriLMap* l) { return l->LMap ? l->LMap->numero : -1; }

} // namespace

// ---- lists and pages ----

CTriLMap::CTriLMap() { Vert2.SetFormat(VERT_NULO); }

CTriLMap::~CTriLMap() {
  ReleaseBuffers();
  delete[] pTri;
}

// Releases only this list's references; a buffer shared with a sector pool lives on while others
// hold it. The offsets go back to 0 with the pointers.
void CTriLMap::ReleaseBuffers() {
  if (pVertVB) pVertVB->Release();
  if (pVertIB) pVertIB->Release();
  pVertVB = nullptr;
  pVertIB = nullptr;
  firstVertex = firstIndex = 0;
}

// The next page in the chain is left alone; FreePages walks the chain.
CLMap::~CLMap() { delete secundario; }

void CLMap::CreateMaterial(const char* path, int kind, bool multitexture, bool gamma2x) {
  CMaterial temp;
  const char* slash = std::max(std::strrchr(path, '/'), std::strrchr(path, '\\'));
  temp.Nombre.Set(slash ? slash + 1 : path);
  if (CMapaMat* map = temp.SetMapFile(MAPA_TEXTURA, path)) map->lightmap = static_cast<unsigned char>(kind);
  temp.params.lighting = 0;
  temp.params.zwrite = 0;
  // Without multitexturing the page is a pass of its own that multiplies the picture already
  // drawn. With gamma2x the product counts twice: a texel of 0.5 over 0.8 gives 0.8 instead of
  // 0.4.
  if (!multitexture) {
    temp.params.dif_alpha = 1;
    temp.params.orig = 9; // destination colour
    temp.params.dest = gamma2x ? 3 : 1;
  }
  Mat = share_material(&temp, true);
}

// ---- the map object ----

CBspMap::CBspMap(const char* mapName) : name(mapName ? mapName : "") {
  // Reads the sector count at construction, so the sectors must be loaded before the map is
  // created.
  gvR_UsePortals.value = GetSectorCount() > 0 ? 1 : 0;
}

CBspMap::~CBspMap() {
  // Has to come first, as it walks the lists and sector entries that FreeLists removes.
  ReleaseDeviceObjects();
  FreeLists();
  FreePages();
}

void CBspMap::FreeLists() {
  for (CTriLMap* l : lists) delete l;
  lists.clear();
  // The entries point to the lists just deleted, so they go too.
  sectors.clear();
}

void CBspMap::FreePages() {
  while (pages) {
    // The link is read before the page that holds it is deleted.
    CLMap* next = pages->sig;
    delete pages;
    pages = next;
  }
}

int lmap_buscar_zona_nodo(Nodo3D* node) {
  if (!node || (node->flags & NODO_NO_SECTOR)) return -1;
  return FindSectorOfNode(node);
}

// Prepares the lists in a fixed order: merge, split, sort, build vertices. Merging and splitting
// work on tris, which BuildListVertices empties, so both must be over before it.
void CBspMap::crear_buffers() {
  // Lists of one material, page and sector merge while they stay small.
  for (size_t i = 0; i < lists.size(); ++i) {
    CTriLMap* a = lists[i];
    for (size_t j = i + 1; j < lists.size();) {
      CTriLMap* b = lists[j];
      // Material, page, sector and the lightmap flag must all match, and the joined list must stay
      // below kMapMergeLimit. The result keeps the node and name of the first list.
      if (b->Mat == a->Mat && b->LMap == a->LMap && b->zona == a->zona &&
          a->tris.size() + b->tris.size() < static_cast<size_t>(kMapMergeLimit) &&
          (a->flags & TRILMAP_NO_USAR_LMAP) == (b->flags & TRILMAP_NO_USAR_LMAP)) {
        a->tris.insert(a->tris.end(), b->tris.begin(), b->tris.end());
        delete b;
        // The last list fills the gap and j stays put, so the moved list is tested too. This
        // disturbs the order, which the sort below restores.
        lists[j] = lists.back();
        lists.pop_back();
        continue;
      }
      ++j;
    }
  }
  // The pieces are inserted after i, so the loop also visits them and finds that they fit.
  for (size_t i = 0; i < lists.size(); ++i) SplitLongList(lists, i);
  std::stable_sort(lists.begin(), lists.end(), MapListBefore);
  int triangles = 0, vertices = 0;
  for (size_t i = 0; i < lists.size(); ++i) {
    CTriLMap* l = lists[i];
    CEngineLog::Detail("%4d %-40s (%p)  lmap %02d  zona %02d  tri %d", static_cast<int>(i),
                       l->Mat ? l->Mat->Nombre.Str() : "", static_cast<void*>(l->Mat), PageNumber(l), l->zona,
                       static_cast<int>(l->tris.size()));
    BuildListVertices(l);
    triangles += l->nTri;
    vertices += l->Vert.nVert();
  }
  CEngineLog::Detail("crear_buffers():   listas: %d   caras: %d   vert: %d", static_cast<int>(lists.size()),
                     triangles, vertices);
}

// Alpha-tested materials count as opaque, as does a missing one. An opacity map makes a material
// transparent only when its reflection is 0.
bool MapMaterialIsTransparent(const CMaterial* m) {
  if (!m || (m->params.atrib & MAT_ALPHA_TEST)) return false;
  return m->params.dif_alpha || (m->obt_mapa(MAPA_OPACIDAD) && m->params.reflection == 0);
}

// Sorts by sector, then opaque before transparent, lightmapped before plain, then by material and
// page number. Sector -1 comes first. Lists equal in all of these compare false both ways, and the
// stable sorts keep their order.
bool MapListBefore(const CTriLMap* a, const CTriLMap* b) {
  if (a->zona != b->zona) return a->zona < b->zona;
  const bool ta = MapMaterialIsTransparent(a->Mat), tb = MapMaterialIsTransparent(b->Mat);
  if (ta != tb) return !ta;
  const bool la = a->LMap != nullptr, lb = b->LMap != nullptr;
  if (la != lb) return la;
  if (a->Mat != b->Mat && a->Mat && b->Mat) {
    const int c = compare_materials(a->Mat, b->Mat);
    if (c != 0) return c < 0;
  }
  if (a->LMap && b->LMap) return a->LMap->numero < b->LMap->numero;
  return false;
}

void CBspMap::BuildSectorChains() {
  std::stable_sort(lists.begin(), lists.end(), MapListBefore);
  sectors.clear();
  // One entry more than there are sectors: entry 0 takes the lists with zona -1. With 3 sectors
  // there are 4 entries, and zona 2 goes to entry 3.
  sectors.resize(static_cast<size_t>(GetSectorCount()) + 1);
  CEngineLog::Detail("listas: %d", ListCount());
  CEngineLog::Detail("zonas: %d", static_cast<int>(sectors.size()));
  // Remembering the last list of each chain lets new ones be appended at the end, so the chains
  // keep the sorted order.
  std::vector<CTriLMap*> tails(sectors.size(), nullptr);
  for (CTriLMap* l : lists) {
    l->zona_sig = nullptr;
    const size_t entry = static_cast<size_t>(l->zona + 1);
    if (tails[entry]) tails[entry]->zona_sig = l;
    else sectors[entry].first = l;
    tails[entry] = l;
  }
  // Starts at 1 because entry 0 is no sector and may well be empty.
  for (size_t s = 1; s < sectors.size(); ++s)
    if (!sectors[s].first) CEngineLog::Warning("WARN: Sector without map geometry [%s]", GetSectorName(int(s) - 1));
}

// Works in two passes over the chains: the first adds up sizes and creates the pools of each
// sector, the second fills them. A list outside the chains gets no buffers.
bool CBspMap::CreateDeviceObjects(bool multitexture) {
  if (!_pd3dDevice) return false;
  for (BspSectorEntry& entry : sectors) {
    int vertices[4] = {}, triangles = 0;
    for (CTriLMap* l = entry.first; l; l = l->zona_sig) {
      const int pool = PoolOfFormat(l->Vert.obt_frmt());
      if (pool >= 0) vertices[pool] += l->Vert.nVert();
      triangles += l->nTri;
    }
    for (int p = 0; p < 4; ++p) {
      entry.vb[p].Release();
      if (vertices[p] > 0)
        entry.vb[p].Create(vertices[p], vert_format_size(kListFormats[p]), vert_format_fvf(kListFormats[p]));
    }
    entry.ib.Release();
    if (triangles > 0) entry.ib.Create(triangles);
  }
  bool ok = true;
  for (size_t s = 0; s < sectors.size(); ++s) {
    BspSectorEntry& entry = sectors[s];
    for (CTriLMap* l = entry.first; l; l = l->zona_sig) {
      l->ReleaseBuffers();
      const int pool = PoolOfFormat(l->Vert.obt_frmt());
      BufferVB* vb = pool >= 0 ? &entry.vb[pool] : nullptr;
      // A list goes into the pools only if both have been created and have room for it; otherwise
      // it gets buffers of its own below.
      if (vb && vb->pVertVB && entry.ib.pVertIB && vb->Used + l->Vert.nVert() <= vb->Total &&
          entry.ib.Used + l->nTri <= entry.ib.Total) {
        // The offsets are taken before adding. If lists of 100 and 40 vertices share a pool, the
        // second starts at vertex 100.
        l->firstVertex = vb->Used;
        l->firstIndex = entry.ib.Used;
        if (vb->Add(l->Vert.nVert(), l->Vert.Datos()) >= 0 && entry.ib.Add(l->nTri, l->pTri) >= 0) {
          l->pVertVB = vb->pVertVB;
          l->pVertIB = entry.ib.pVertIB;
          // The pool and the list each hold a reference, so they can be released in either order.
          l->pVertVB->AddRef();
          l->pVertIB->AddRef();
          continue;
        }
        // A list's own buffers start at 0, so offsets from a failed pool attempt must not remain.
        l->firstVertex = l->firstIndex = 0;
      }
      if (l->Vert.nVert() < 6 || l->nTri < 3)
        CEngineLog::Detail("EMI: List index: %d   tri: %d   vert: %d", static_cast<int>(s), l->nTri,
                           l->Vert.nVert());
      if (Render_crear_VB(&l->pVertVB, &l->Vert, !multitexture) != S_OK ||
          Render_crear_IB(&l->pVertIB, l->pTri, l->nTri, !multitexture) != S_OK) {
        CEngineLog::Error("ERROR: the map list of '%s' got no device buffers", l->nodeName.c_str());
        l->ReleaseBuffers();
        // The remaining lists are still processed; the caller learns of the failure from the
        // result.
        ok = false;
      }
    }
  }
  CMaterial grey, white;
  grey.Nombre.Set("MatVerMapas");
  grey.SetMapFile(MAPA_TEXTURA, "bmp/rgb_grey.tga");
  grey.params.lighting = 0;
  white.Nombre.Set("MatVerMalla");
  white.SetMapFile(MAPA_TEXTURA, "bmp/rgb_white.tga");
  white.params.lighting = 0;
  white.params.atrib |= MAT_DECAL;
  // Created once and reused when the device objects are built again.
  if (!MatVerMapas) MatVerMapas = share_material(&grey, true);
  if (!MatVerMalla) MatVerMalla = share_material(&white, true);
  return ok;
}

// The lists keep their vertices and indices in memory and the chains stay, so CreateDeviceObjects
// can build everything again.
void CBspMap::ReleaseDeviceObjects() {
  for (CTriLMap* l : lists) l->ReleaseBuffers();
  for (BspSectorEntry& entry : sectors) {
    for (BufferVB& vb : entry.vb) vb.Release();
    entry.ib.Release();
  }
}

std::string MapEmiPath(const char* sceneFile) {
  std::string path = sceneFile ? sceneFile : "";
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  // A dot counts as an extension only after the last separator: "maps/v1.2/town" becomes
  // "maps/v1.2/town.emi" and "maps/town.old" becomes "maps/town.emi".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path + ".emi";
}
