#pragma once

// The level's map as the renderer draws it: the floor scene's triangles
// regrouped into lists that each share one material, one lightmap page and
// one sector, packed per sector into shared static vertex and index buffers.
// The lists come from the lightmap compiler or from the lit map file (.emi)
// beside the floor scene. One map at a time, reached through gBspMap.

#include "game/engine3d/render/ListaVert.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/scene/MallaTri.h"

#include <string>
#include <vector>

class CEscena;
class CMaterial;
class CModelo;
class Nodo3D;
class Suelo;

constexpr int MAX_LISTAS = 80000;
constexpr unsigned TRILMAP_NO_USAR_LMAP = 0x1;
// Lists grow by merging while their triangle counts together stay below this.
constexpr int kMapMergeLimit = 4096;

// One triangle of a list while the lists are being built.
struct MapTriangle {
  EsquinaTri c[3];
  TexCoord lm[3];
  D3DCOLOR colour[3];
};

// A lightmap page: the lightmap material drawn over the lists that use it.
struct CLMap {
  CLMap* sig = nullptr;   // the next page of the map
  CMaterial* Mat = nullptr;
  int numero = 0;         // page number, from 1
  CLMap* secundario = nullptr; // the page of the second lightmap
  std::string texture;    // file name of the page's texture (no folder)
  // The page's lightmap material: unlit, no depth write, the texture in slot
  // 0 with the lightmap kind; blended over the scene without multitexture.
  void CreateMaterial(const char* path, int kind, bool multitexture, bool gamma2x);
  ~CLMap();
};

// One list: triangles of one material, page and sector.
struct CTriLMap {
  CTriLMap();
  ~CTriLMap();
  CTriLMap(const CTriLMap&) = delete;
  CTriLMap& operator=(const CTriLMap&) = delete;

  unsigned flags = 0;
  CMaterial* Mat = nullptr;
  CLMap* LMap = nullptr;
  Nodo3D* nodo = nullptr;
  std::string nodeName;   // of the floor-scene node the triangles came from
  int zona = -1;
  CTriLMap* zona_sig = nullptr;
  std::vector<MapTriangle> tris; // while building; empty once read from a file
  int nTri = 0;
  WORD* pTri = nullptr;   // nTri triples of vertex indices
  ListaVert Vert;
  ListaVert Vert2;        // always empty; kept in the file
  Direct3DVertexBuffer8* pVertVB = nullptr;
  Direct3DIndexBuffer8* pVertIB = nullptr;
  int firstVertex = 0, firstIndex = 0;

  void ReleaseBuffers();
};

// One sector entry: its chain of lists and its shared pools, one vertex pool
// per list vertex format.
struct BspSectorEntry {
  CTriLMap* first = nullptr;
  BufferVB vb[4];
  BufferIB ib;
};

class CBspMap {
public:
  // An empty map of the floor scene `name`.
  explicit CBspMap(const char* name);
  ~CBspMap();
  CBspMap(const CBspMap&) = delete;
  CBspMap& operator=(const CBspMap&) = delete;

  // Merges lists and builds every list's indices and vertices.
  void crear_buffers();
  // Sorts the lists and chains them by sector (sector count + 1 entries).
  void BuildSectorChains();
  bool CreateDeviceObjects(bool multitexture);
  void ReleaseDeviceObjects();

  // The lit map file. Save answers 0 or -1 (reported); Load 0, or -1 when
  // the file is missing or damaged (reported, the map left empty).
  int SaveEMI(const char* path) const;
  int LoadEMI(const char* path, const char* sceneFile);

  std::string name;
  CModelo* model = nullptr;
  std::vector<CTriLMap*> lists;
  std::vector<BspSectorEntry> sectors;
  CLMap* pages = nullptr;
  CMaterial* MatVerMapas = nullptr;
  CMaterial* MatVerMalla = nullptr;
  unsigned drawnTriangles = 0, drawnVertices = 0;

  int ListCount() const { return static_cast<int>(lists.size()); }
  void FreeLists();
  void FreePages();
};

extern CBspMap* gBspMap;

// Sector of a floor-scene node: -1 for none or a node kept out of sectors.
int lmap_buscar_zona_nodo(Nodo3D* node);
// Whether a list of material `m` is opaque in the build order.
bool MapMaterialIsTransparent(const CMaterial* m);
// The build order: sector, opaque first, with lightmap first, material, page.
bool MapListBefore(const CTriLMap* a, const CTriLMap* b);
// The map file of a floor scene: its extension replaced by ".emi".
std::string MapEmiPath(const char* sceneFile);

// The map's lighting jobs, which live above the map: the lighting dialog
// (1 OK, 0 Cancel), the lightmap compiler (fills the map's lists and pages
// from the map scene and writes them; false when it could not) and the
// statistics of the built map. The engine world hands them in.
struct MapLightingHooks {
  int (*dialog)();
  bool (*compile)(CBspMap* map, CEscena* worldScene, CEscena* mapScene, Suelo* floor);
  void (*statistics)(const CBspMap* map);
};
void SetMapLightingHooks(const MapLightingHooks* hooks);

// Level load and unload, and the map's device objects. The map is read for
// the world's floor scene and model (its file and scale) and cut against the
// world's collision floor.
void bsp_load_map(CEscena* world, CModelo* floorModel, const char* mapName, Suelo* floor);
void bsp_unload_map();
void bsp_create_device_objects();
void bsp_release_device_objects();
